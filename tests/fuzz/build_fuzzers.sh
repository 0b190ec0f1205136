#!/usr/bin/env bash
# build_fuzzers.sh SOURCE_DIR TREE: configures TREE as the fuzz targets' build (clang, libFuzzer, and
# AddressSanitizer with UndefinedBehaviorSanitizer over the whole library) unless it is one already, and
# builds every fuzz target there at once (txio_fuzz_targets, into TREE/fuzzers), for run_fuzzer.sh to run.
# The build's output goes to TREE/build.log, and to stdout when the build fails.
set -euo pipefail
src=$1
tree=$2
if ! command -v clang++ >/dev/null 2>&1; then
  echo "SKIPPED: clang++ is not installed, the fuzz targets cannot be built"
  exit 0
fi
mkdir -p "$tree"
if [ ! -f "$tree/CMakeCache.txt" ]; then
  # The shared sanitizer runtime, since the library and the platform layer are shared objects. Warnings
  # are not errors here (TXIO_WERROR stays off): another compiler's warnings never stop a run.
  san="-fsanitize=address,undefined -shared-libsan"
  if ! cmake -S "$src" -B "$tree" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=Debug -DTXIO_SANITIZE=ON -DTXIO_BUILD_FUZZERS=ON -DTXIO_BUILD_BENCH=OFF \
    -DTXIO_BUILD_EXAMPLES=OFF "-DCMAKE_C_FLAGS=-O1 -fsanitize=fuzzer-no-link" \
    "-DCMAKE_CXX_FLAGS=-O1 -fsanitize=fuzzer-no-link" "-DCMAKE_EXE_LINKER_FLAGS=$san" \
    "-DCMAKE_SHARED_LINKER_FLAGS=$san" >"$tree/configure.log" 2>&1; then
    cat "$tree/configure.log"
    rm -f "$tree/CMakeCache.txt"
    exit 1
  fi
fi
if ! cmake --build "$tree" --target txio_fuzz_targets -j"$(nproc)" >"$tree/build.log" 2>&1; then
  cat "$tree/build.log"
  exit 1
fi
echo "fuzz targets built in $tree/fuzzers"
