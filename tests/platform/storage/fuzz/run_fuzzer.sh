#!/usr/bin/env bash
# run_fuzzer.sh SOURCE_DIR WORK_DIR [SECONDS]: builds the compound-file fuzz target with clang++ (libFuzzer
# and AddressSanitizer) over the storage layer's sources and runs it for a bounded time, starting from the
# regression corpus and a few valid files. A fault leaves its input in WORK_DIR/crashes and fails; copy it
# to tests/platform/storage/corpus/ once mended.
set -euo pipefail
src=$1
work=$2
seconds=${3:-60}
if ! command -v clang++ >/dev/null 2>&1; then
  echo "SKIPPED: clang++ is not installed, the fuzz target cannot be built"
  exit 0
fi
mkdir -p "$work/obj" "$work/crashes" "$work/corpus"
flags=(-std=c++17 -O1 -g -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
       -I"$src" -I"$src/platform/include")
sources=("$src"/platform/storage/*.cpp "$src"/platform/win/global_memory.cpp "$src"/platform/win/last_error.cpp
         "$src"/platform/win/bstr.cpp "$src"/platform/win/code_page.cpp "$src"/platform/win/variant.cpp
         "$src"/tests/platform/storage/storage_walk.cpp)
# Task memory comes from the platform's own source once it exists there.
for f in "$src"/platform/win/task_memory*.cpp "$src"/platform/win/com_memory*.cpp; do
  [ -e "$f" ] && sources+=("$f")
done
# An object is built again when its source or any header of the layer is newer than it.
newest_header=$(ls -t "$src"/platform/storage/*.h "$src"/platform/binary/*.h | head -1)
objs=()
for f in "${sources[@]}"; do
  o="$work/obj/$(echo "$f" | sed 's|/|_|g').o"
  if [ ! -e "$o" ] || [ "$f" -nt "$o" ] || [ "$newest_header" -nt "$o" ]; then clang++ "${flags[@]}" -c "$f" -o "$o"; fi
  objs+=("$o")
done
clang++ "${flags[@]}" -fsanitize=fuzzer "$src/tests/platform/storage/fuzz/compound_file_fuzzer.cpp" "${objs[@]}" \
  -o "$work/compound_file_fuzzer"
cp -f "$src"/tests/platform/storage/fuzz/seeds/* "$work/corpus/" 2>/dev/null || true
find "$src/tests/platform/storage/corpus" -type f ! -name '.*' -exec cp -f {} "$work/corpus/" \;
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
"$work/compound_file_fuzzer" -max_total_time="$seconds" -rss_limit_mb=1024 -malloc_limit_mb=512 -timeout=10 \
  -max_len=65536 -artifact_prefix="$work/crashes/" -print_final_stats=1 "$work/corpus"
