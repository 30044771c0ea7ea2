# shellcheck shell=bash
# The libFuzzer build (build/fuzz, clang-14) and its long runs, shared by
# scripts/fuzz-png, scripts/fuzz-modules and ./test.  Source it from bash,
# from the repository's root:
#   . scripts/lib/fuzz.sh
#
#   fuzz_build JOBS TARGET...
#       Builds the libmodplug of the fuzzing build (scripts/lib/libraries.sh,
#       target fuzz; cached outside the repository), configures build/fuzz
#       with it and builds the TARGETs (png_fuzzer, module_fuzzer) with JOBS
#       jobs.  `ctest -L fuzz` in build/fuzz then runs each a few seconds.
#
#   fuzz_limits SCRIPT ARGS...
#       Reads a long run's arguments (--runs N, --time SECONDS, --keep-going,
#       --help) into fuzz_runs, fuzz_seconds and fuzz_keep_going; --help
#       prints SCRIPT's usage and exits 0, a bad argument exits 2
#       (usage_error).
#
#   fuzz_run FUZZER CORPUS FINDINGS SEEDS...
#       Runs build/fuzz/fuzz/FUZZER until fuzz_runs inputs or fuzz_seconds,
#       whichever comes first, with ASan's leak check and UBSan's stacks;
#       with fuzz_keep_going, in libFuzzer's fork mode, which writes each
#       finding down and goes on (fuzz_runs then counts the forked jobs'
#       inputs only roughly: libFuzzer stops on the time).
#       New inputs go to the folder CORPUS (made if missing, kept between
#       runs), crashes, leaks, timeouts and running out of memory to the
#       folder FINDINGS; the SEEDS folders are read, never written.
#       libFuzzer's final figures are printed; fails, naming them, when this
#       run wrote findings (or libFuzzer failed).

. scripts/lib/common.sh
. scripts/lib/debian.sh
. scripts/lib/versions.sh
. scripts/lib/libraries.sh

fuzz_build() {
  local jobs=$1 modplug
  shift
  modplug=$(library_prefix fuzz modplug) || return 1
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  cmake -S . -B build/fuzz -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DINVITRO_FUZZ=ON -DINVITRO_BENCH=OFF -DINVITRO_WERROR=ON \
    -DINVITRO_FUZZ_MODPLUG="$modplug" >/dev/null || return 1
  cmake --build build/fuzz -j"$jobs" --target "$@"
}

fuzz_runs=10000000
fuzz_seconds=3600
fuzz_keep_going=false

fuzz_limits() {
  local script=$1
  shift
  while [ $# -gt 0 ]; do
    case "$1" in
      --help|-h) script_usage "$script"; exit 0 ;;
      --keep-going) fuzz_keep_going=true; shift ;;
      --runs|--time)
        if [ $# -lt 2 ] || ! [[ "$2" =~ ^[1-9][0-9]*$ ]]; then
          usage_error "$script" "$1 needs a positive whole number"
        fi
        if [ "$1" = --runs ]; then fuzz_runs=$2; else fuzz_seconds=$2; fi
        shift 2 ;;
      *) usage_error "$script" "unknown argument '$1'" ;;
    esac
  done
}

fuzz_run() {
  local fuzzer=$1 corpus=$2 findings=$3 mode=()
  shift 3
  mkdir -p "$corpus" "$findings"
  if $fuzz_keep_going; then
    mode=(-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
  fi
  local started status=0 found
  started=$(mktemp)
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "build/fuzz/fuzz/$fuzzer" "${mode[@]}" -runs="$fuzz_runs" -max_total_time="$fuzz_seconds" \
    -timeout=10 -rss_limit_mb=1024 -print_final_stats=1 -artifact_prefix="$findings/" \
    "$corpus" "$@" || status=$?
  found=$(find "$findings" -type f -newer "$started" | sort)
  rm -f "$started"
  if [ -n "$found" ]; then
    printf '%s: this run found:\n%s\n' "$fuzzer" "$found" >&2
    return 1
  fi
  return "$status"
}
