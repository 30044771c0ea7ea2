#!/usr/bin/env bash
# Every script under scripts/ answers --help with its usage on stdout and
# status 0, and a bad argument with a message on stderr and status 2, before
# it starts any work.
set -uo pipefail
root=$1
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

# SCRIPT ARGS... that must be refused, beside the unknown option every
# script refuses.
bad_values=(
  "build-windows --build-dir"
  "fuzz-png --runs 0"
  "fuzz-modules --time 0"
  "serve-web --port 70000"
  "test-windows cmake-arg-without-D"
)

scripts=()
for script in "$root"/scripts/*; do
  [ -f "$script" ] && [ -x "$script" ] && scripts+=("$(basename "$script")")
done
[ ${#scripts[@]} -gt 0 ] || fail "no scripts found in $root/scripts"

out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
for name in "${scripts[@]}"; do
  status=0
  "$root/scripts/$name" --help >"$out" 2>"$err" </dev/null || status=$?
  [ "$status" -eq 0 ] || fail "$name --help: status $status, stderr: $(head -c 300 "$err")"
  # "usage: scripts/NAME ..." (bash) or "usage: NAME ..." (argparse).
  grep -Eq "^usage: (scripts/)?$name( |\$)" <(head -n 1 "$out") ||
    fail "$name --help: first line is '$(head -n 1 "$out")', not its usage line"
done

cases=()
for name in "${scripts[@]}"; do cases+=("$name --no-such-option"); done
cases+=("${bad_values[@]}")
for case in "${cases[@]}"; do
  read -r -a words <<<"$case"
  status=0
  "$root/scripts/${words[0]}" "${words[@]:1}" >"$out" 2>"$err" </dev/null || status=$?
  [ "$status" -eq 2 ] || fail "$case: status $status, not 2"
  [ -s "$err" ] || fail "$case: no message on stderr"
  [ ! -s "$out" ] || fail "$case: wrote to stdout: $(head -c 300 "$out")"
done
exit $failed
