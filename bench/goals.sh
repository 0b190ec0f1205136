#!/usr/bin/env bash
# goals.sh BUILD_DIR [REPETITIONS]: runs the workloads that have a performance goal, each REPETITIONS
# times (default 5, the benchmarks of one executable interleaved), and prints for each goal the median of
# its ratio over the repetitions, the lowest and highest, and the target. Every figure is a ratio measured
# within one run: the build and save of a file against the plain write and sync of its bytes, the
# encrypted save against the clear one, 10 n against n, the peak resident size against the UTF-16 text, a
# save into the library's compound file in memory against one into a file. Figures without a target are
# measures printed beside the goals: the Save call alone of the text over the raw write (what the text's
# ratio would be if the host's building calls cost nothing), the floor of the encrypted save (the clear save
# plus the cipher alone over the file's bytes, over the clear save) and how far the encrypted save stands
# above it.
# The files go to $TXIO_BENCH_DIR, or a directory of their own in BUILD_DIR (a disk, where /tmp may be
# memory). Exits 1 when a goal is missed.
set -euo pipefail
build=$(cd "$1" && pwd)
repetitions=${2:-5}
work=$(mktemp -d "${TXIO_BENCH_DIR:-$build}/txio-goals-XXXXXX")
trap 'rm -rf "$work"' EXIT

run() {
  local bench=$1 filter=$2
  TXIO_BENCH_DIR="$work" "$build/bench/$bench" --benchmark_filter="$filter" \
    --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
    --benchmark_format=json --benchmark_out="$work/$bench.json" --benchmark_out_format=json >/dev/null 2>&1 ||
    { echo "$bench failed" >&2; exit 1; }
}

run save_bench '^BM_BuildAndSaveFile/paragraphs:100000/viaSpans:1/|^BM_EncryptedSaveFile/|^BM_PeakMemory/|^BM_MemoryAgainstFileSave/'
run table_bench '^BM_TableFile/'
run growth_bench '^BM_Grow'

/usr/bin/python3 - "$work" "$repetitions" <<'PY'
import json, os, statistics, sys
work, repetitions = sys.argv[1], sys.argv[2]
runs = {}
for name in ("save_bench", "table_bench", "growth_bench"):
    with open(os.path.join(work, name + ".json")) as f:
        for b in json.load(f)["benchmarks"]:
            if b.get("run_type") == "iteration" and not b.get("error_occurred"):
                runs.setdefault(b["run_name"], []).append(b)

# (label, benchmark, counter, target): the ratio is met at or below its target; None: a measure.
goals = [
    ("text, 100 000 paragraphs, build+save / raw write", "BM_BuildAndSaveFile/paragraphs:100000/viaSpans:1/manual_time",
     "ratio", 1.2),
    ("  the Save call alone / raw write", "BM_BuildAndSaveFile/paragraphs:100000/viaSpans:1/manual_time",
     "save_over_raw", None),
    ("encrypted save (RC4 128) / clear save", "BM_EncryptedSaveFile/paragraphs:100000/manual_time", "ratio", 1.6),
    ("  its floor: clear save + cipher alone / clear save", "BM_EncryptedSaveFile/paragraphs:100000/manual_time",
     "floor_ratio", None),
    ("  encrypted save / its floor", "BM_EncryptedSaveFile/paragraphs:100000/manual_time", "over_floor", None),
    ("save into memory (NewDocument) / save into a file", "BM_MemoryAgainstFileSave/paragraphs:100000/manual_time",
     "ratio", 1.2),
    ("table, 10 000 rows x 5 cells, build+save / raw write", "BM_TableFile/rows:10000/manual_time", "ratio", 2.5),
    ("table, 100 000 rows / 10 000 rows", "BM_TableFile/rows:10000/manual_time", "growth", 11.0),
    ("peak resident, 1 000 000 paragraphs / UTF-16 text", "BM_PeakMemory/paragraphs:1000000/manual_time",
     "peak_over_text", 1.6),
]
for name in sorted(runs):
    if name.startswith("BM_Grow"):
        label = "growth x10: " + name.split("/")[0][len("BM_Grow"):] + " from " + name.split("/")[1]
        goals.append((label, name, "ratio", 11.0))

missed = 0
print(f"{'goal':58} {'median':>7} {'low':>7} {'high':>7} {'target':>7}  (repetitions {repetitions})")
for label, name, counter, target in goals:
    values = [b[counter] for b in runs.get(name, []) if counter in b]
    if not values:
        print(f"{label:58} {'no run':>7}")
        missed += 1
        continue
    median = statistics.median(values)
    if target is None:
        print(f"{label:58} {median:7.2f} {min(values):7.2f} {max(values):7.2f} {'-':>7}")
        continue
    met = median <= target
    missed += 0 if met else 1
    print(f"{label:58} {median:7.2f} {min(values):7.2f} {max(values):7.2f} {target:7.2f}  {'met' if met else 'MISSED'}")
sys.exit(1 if missed else 0)
PY
