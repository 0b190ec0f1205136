#!/usr/bin/env bash
# Sets up the machine, checks that the sources follow .clang-format, and builds and tests the library in
# every configuration the project supports. Every build treats warnings as errors. This is what CI runs.
#
#   RelWithDebInfo   as the project's developers build it: the library, the sample host, the benchmarks and
#                    every test, the readers' tests and the bounded fuzz runs among them. The fuzz targets
#                    are built with clang in a tree of their own before the tests run.
#   ThreadSanitizer  the library and the concurrency tests only: documents built and saved on several
#                    threads at once, and the platform's services called from several threads.
#   Release          as users and packagers usually build it, where the optimiser is most aggressive: the
#                    library and the byte checks (ctest label bytes: the saved documents and structures,
#                    the codecs' published answers, the library's exports), which prove that the optimiser
#                    keeps the bytes. Every other test has run on the same code above.
#   ASan+UBSan       a Debug build with AddressSanitizer and UndefinedBehaviorSanitizer (leaks fail the
#                    run): every test but the fuzz runs (their targets have both sanitizers already).
#   in-process server  the earlier interfaces and File Information Block, the class factory and its
#                    registration, and a host that activates it (Release): every test but the fuzz runs.
#
# The readers' verdicts are kept in one record for all the builds (TXIO_READER_RECORD,
# tests/interop/interop.h): a document whose bytes a reader has read already, in this build or an earlier
# one of this run, gets that reader's output again without a new start of the reader; any other document
# meets the reader. At its end the script prints how long each phase took and how often each build found
# a reader's output in the record.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

phases=()
phase_name=""
phase_start=0
clock() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }
# phase NAME command...: runs the command as the phase NAME and keeps how long it took.
phase() {
  phase_name=$1
  shift
  echo "== $phase_name"
  phase_start=$SECONDS
  "$@"
  phases+=("$(printf '%-32s %8s' "$phase_name" "$(clock $((SECONDS - phase_start)))")")
  phase_name=""
}
report() {
  local status=$?
  echo
  echo "Phases (on $jobs cores):"
  local line
  for line in "${phases[@]}"; do echo "  $line"; done
  if [ -n "$phase_name" ]; then
    printf '  %-32s %8s  FAILED\n' "$phase_name" "$(clock $((SECONDS - phase_start)))"
  fi
  printf '  %-32s %8s\n' "total" "$(clock "$SECONDS")"
  if [ -f "$TXIO_READER_RECORD/uses.log" ]; then
    echo "Reader outputs found in the record (hits) and run (misses), by build:"
    awk -F'\t' '{ n = split($1, p, "/build/"); split(p[n], b, "/"); k = b[1]; seen[k] = 1
                   if ($3 == "hit") hit[k]++; else miss[k]++ }
      END { for (k in seen) printf "  %-32s %5d hits %5d misses\n", k, hit[k], miss[k] }' "$TXIO_READER_RECORD/uses.log"
  fi
  exit $status
}
export TXIO_READER_RECORD="$top/build/reader-record"
rm -rf "$TXIO_READER_RECORD"
mkdir -p "$TXIO_READER_RECORD"
trap report EXIT

run_tests() {
  local dir=$1
  shift
  (cd "$dir" && ctest --output-on-failure -j"$jobs" "$@")
}

phase "setup" bash "$top/scripts/setup.sh"
# The style check comes before the builds, so that a source that differs from .clang-format fails in seconds.
phase "style" bash "$top/scripts/format.sh" --check

rwdi="$top/build/relwithdebinfo"
phase "RelWithDebInfo build" bash "$top/scripts/build.sh" "$rwdi" -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The one clang tree of every fuzz target (the tests' TXIO_FUZZ_TREE), so that each bounded run only fuzzes.
phase "fuzz targets build (clang)" bash "$top/tests/fuzz/build_fuzzers.sh" "$top" "$rwdi/fuzz-clang"
phase "RelWithDebInfo tests" run_tests "$rwdi"

tsan="$top/build/tsan"
phase "ThreadSanitizer build" bash "$top/scripts/build.sh" "$tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTXIO_TSAN=ON \
  -DTXIO_BUILD_BENCH=OFF -DTXIO_BUILD_EXAMPLES=OFF -- writer_concurrent_saves_test platform_concurrent_services_test
tsan_tests() {
  export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
  "$tsan/tests/writer/writer_concurrent_saves_test"
  "$tsan/tests/platform/win/platform_concurrent_services_test"
  unset TSAN_OPTIONS
}
phase "ThreadSanitizer tests" tsan_tests

release="$top/build/release"
phase "Release build (byte checks)" bash "$top/scripts/build.sh" "$release" -DCMAKE_BUILD_TYPE=Release -- txio_byte_checks
phase "Release byte checks" run_tests "$release" -L bytes

sanitize="$top/build/sanitize"
phase "ASan+UBSan build" bash "$top/scripts/build.sh" "$sanitize" -DCMAKE_BUILD_TYPE=Debug -DTXIO_SANITIZE=ON \
  -DTXIO_BUILD_BENCH=OFF
sanitize_tests() {
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  run_tests "$sanitize" -LE fuzz
  unset ASAN_OPTIONS UBSAN_OPTIONS
}
phase "ASan+UBSan tests" sanitize_tests

# The in-process server configuration's documents differ from the standard ones (nFib 191, the shorter
# File Information Block), so every reader reads them anew: antiword takes nFib 191 for a Word older than
# Word 6 and refuses the file on that alone, so here it reads a copy with nFib 192 (tests/interop/interop.h);
# the goldens are the standard files with the earlier FIB.
inproc="$top/build/inproc-server"
phase "in-process server build" bash "$top/scripts/build.sh" "$inproc" -DCMAKE_BUILD_TYPE=Release \
  -DTXIO_INPROC_SERVER=ON -DTXIO_BUILD_BENCH=OFF
phase "in-process server tests" run_tests "$inproc" -LE fuzz
