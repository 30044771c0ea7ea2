#!/usr/bin/env bash
# The build cache and the Debian sources of scripts/lib/debian.sh, with stub
# recipes and stub downloads, under a temporary XDG_CACHE_HOME: a build whose
# configure step fails fails as a whole and leaves nothing cached, even where
# the caller's set -e would not hold; a build that works is cached once; a
# pinned source version that cannot be had is refused with --exact.
set -uo pipefail
root=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CACHE_HOME=$scratch/cache
. "$root/scripts/lib/debian.sh"
. "$root/scripts/lib/libraries.sh"
build=$XDG_CACHE_HOME/invitro/build
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

# The recipes get their prefix, then a folder of the test's own where they
# leave what they did.

# A configure step that fails, then steps that would work and install.
configure_fails() {
  quiet "$1/build.log" sh -c 'echo "checking for a working compiler... no"; exit 1'
  touch "$2/built"
  mkdir -p "$1/lib"
  touch "$1/lib/libstub.a"
}
# The same inside a subshell, as the recipes build in their scratch folder.
configure_fails_in_subshell() {
  (
    cd "$1"
    quiet "$1/build.log" false
    touch "$2/built"
  )
  touch "$2/installed"
}
works() {
  echo run >>"$2/runs"
  mkdir -p "$1/lib"
  touch "$1/lib/libstub.a"
}

# The real recipe for libmodplug, on a stub source whose configure writes a
# Makefile that would build and install, and then fails.
stub_source=$scratch/stub-src
mkdir -p "$stub_source"
cat >"$stub_source/configure" <<'SH'
#!/bin/sh
printf 'all:\n\ttouch built\ninstall:\n\tmkdir -p lib && touch lib/libmodplug.a\n' >Makefile
echo "configure: error: no C compiler" >&2
exit 1
SH
chmod +x "$stub_source/configure"

# KEY RECIPE ARGS...: each must fail and leave no trace in the cache.
failing=(
  "configure-fails configure_fails $scratch/configure-fails"
  "configure-fails-in-subshell configure_fails_in_subshell $scratch/configure-fails-in-subshell"
  "modplug-stub-source _library_recipe linux modplug $stub_source $root"
)
for case in "${failing[@]}"; do
  read -r -a words <<<"$case"
  key=${words[0]}
  [ "${words[1]}" = _library_recipe ] || mkdir -p "${words[2]}"
  # Called where the caller's set -e is off: in a condition.
  set -e
  if printed=$(cached_build "${words[@]}" 2>"$scratch/$key.err"); then
    fail "$key: cached_build succeeded and printed '$printed'"
  fi
  set +e
  [ ! -e "$build/$key" ] || fail "$key: the failed build left $build/$key"
  [ -z "$(find "$scratch/$key" -name built 2>/dev/null)" ] || fail "$key: steps after the failed one ran"
  [ ! -e "$scratch/$key/installed" ] || fail "$key: steps after the failed subshell ran"
  grep -q "building $key failed" "$scratch/$key.err" || fail "$key: cached_build did not say which build failed"
done
grep -q "no C compiler" "$scratch/modplug-stub-source.err" ||
  fail "modplug-stub-source: the failing step's log was not shown"

# A build that works is made once and then reused.
mkdir -p "$scratch/works"
first=$(cached_build works works "$scratch/works" 2>/dev/null) || fail "works: the first build failed"
second=$(cached_build works works "$scratch/works" 2>/dev/null) || fail "works: the second call failed"
[ "$first" = "$build/works" ] && [ "$second" = "$first" ] || fail "works: printed '$first' then '$second'"
[ -f "$build/works/lib/libstub.a" ] || fail "works: nothing installed in the cache"
[ "$(wc -l <"$scratch/works/runs")" -eq 1 ] || fail "works: the recipe ran $(wc -l <"$scratch/works/runs") times"

# debian_source when the pinned version cannot be downloaded and bookworm
# lists another: the downloads are stubs.
_debian_apt_ready() { :; }
_debian_apt() { :; }
_debian_bookworm_version() { echo 1.0-1; }
_debian_unpack() {
  [ "$3" = 1.0-1 ] || return 1
  mkdir -p "$1/src"
  touch "$1/.unpacked"
}
# FLAGS|STATUS|DIRECTORY PRINTED
sources=(
  "|0|$XDG_CACHE_HOME/invitro/src/stub_1.0-1/src"
  "--exact|1|"
)
for case in "${sources[@]}"; do
  IFS='|' read -r flags want_status want_dir <<<"$case"
  rm -rf "$XDG_CACHE_HOME/invitro/src"
  status=0
  dir=$(debian_source $flags stub 1.0-2 2>"$scratch/source.err") || status=$?
  [ "$status" -eq "$want_status" ] || fail "debian_source $flags: status $status, not $want_status"
  [ "$dir" = "$want_dir" ] || fail "debian_source $flags: printed '$dir', not '$want_dir'"
  grep -q "could not download stub 1.0-2" "$scratch/source.err" ||
    fail "debian_source $flags: did not say the pinned version failed"
done
exit $failed
