#!/usr/bin/env bash
# run_fuzzer.sh FUZZERS WORK_DIR SECONDS TARGET SEEDS...: runs the fuzz target FUZZERS/TARGET, which
# build_fuzzers.sh built, for a bounded time from the seed directories, with inputs of at most
# TXIO_FUZZ_MAX_LEN bytes (4096 unless set) and the further libFuzzer flags of TXIO_FUZZ_FLAGS. A crash, a
# leak, a sanitizer report or a broken rule not known to be open fails the run and leaves its input in
# WORK_DIR/crashes; replay an API sequence with api_sequence_replay and add a case to
# tests/fuzz/findings_test.cpp, or put another target's input into its corpus.
set -euo pipefail
fuzzers=$1
work=$2
seconds=$3
target=$4
shift 4
max_len=${TXIO_FUZZ_MAX_LEN:-4096}
if ! command -v clang++ >/dev/null 2>&1; then
  echo "SKIPPED: clang++ is not installed, the fuzz target cannot be built"
  exit 0
fi
exe="$fuzzers/$target"
if [ ! -x "$exe" ]; then
  echo "no fuzz target $exe: build_fuzzers.sh (the test fuzz_targets) builds it" >&2
  exit 1
fi
corpus="$work/corpus-$target"
mkdir -p "$work/crashes" "$corpus"
for seeds in "$@"; do
  find "$seeds" -type f ! -name '.*' -exec cp -f {} "$corpus/" \;
done
# The shared sanitizer runtime must be the first library of the process.
export LD_PRELOAD="$(clang++ -print-file-name=libclang_rt.asan-x86_64.so)"
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# shellcheck disable=SC2086
"$exe" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=60 -max_len="$max_len" ${TXIO_FUZZ_FLAGS:-} \
  -artifact_prefix="$work/crashes/" -print_final_stats=1 "$corpus"
