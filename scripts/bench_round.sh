#!/usr/bin/env bash
# Runs the benchmarks behind docs/benchmarks.md's top tables and writes the
# tables with scripts/bench_report.py. Run it on a quiet machine:
#   scripts/bench_round.sh [build-dir] [output.md]
# QN_BENCH_REPETITIONS sets the repetitions (5; 1 to try the script out).
# The build directory is configured as a Release benchmark build if it is
# not one yet. One-thread runs are pinned to processor 1, four-thread runs
# to processors 0-3, so that a run's threads do not wander.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
out=${2:-docs/benchmarks.md}
programs=(parallel_bench process_bench barcode_bench apf_bench auto_align_bench cad_render_bench
          parcentrality_bench live_overlay_bench tool_shape_bench stage_map_bench excel_workbook_bench)
bash scripts/deps.sh --bench
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQN_BENCH=ON -DQN_TESTS=OFF
fi
cmake --build "$build" --target "${programs[@]}"
build=$(realpath "$build")
# The programs that link the whole application need a Qt platform, not a display.
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
results=$(mktemp -d)
run() {  # run NAME CPUS PROGRAM [ARGS...]
  local name=$1 cpus=$2 prog=$3
  shift 3
  echo "== $name (processors $cpus, load $(cut -d' ' -f1-3 /proc/loadavg))"
  # In the results' folder: some programs leave their inputs where they run.
  (cd "$results" && taskset -c "$cpus" "$build/bin/$prog" --benchmark_enable_random_interleaving=true \
    --benchmark_out="$name.json" --benchmark_out_format=json "$@" >/dev/null)
}
repeat=(--benchmark_repetitions=${QN_BENCH_REPETITIONS:-5})
run parallel 0-3 parallel_bench "${repeat[@]}"
# The four-thread goal asks for three runs: two more of its kernels and streams.
for n in 2 3; do
  run "parallel$n" 0-3 parallel_bench "${repeat[@]}" \
    --benchmark_filter='(Nxr|Stream)(DeadPixels|BilinearCorrection|BlobLabelling)/'
done
run process 1 process_bench "${repeat[@]}" --benchmark_filter='NxrFastMedian3x3|CvMedian3x3/1'
run barcode 1 barcode_bench "${repeat[@]}" --benchmark_filter='Code39Textured'
run apf 1 apf_bench "${repeat[@]}" --benchmark_filter='BM_(Ours|OursEntity|OpenCvProfiles|OpenCvRemapProfiles)/'
run auto_align 1 auto_align_bench "${repeat[@]}"
run cad_render 1 cad_render_bench "${repeat[@]}"
run parcentrality 1 parcentrality_bench "${repeat[@]}" --benchmark_filter='decimation:1|MatchTemplate'
run live_overlay 1 live_overlay_bench "${repeat[@]}"
run tool_shape 1 tool_shape_bench "${repeat[@]}" --benchmark_filter='MaterialSolid|OpenCvBand'
run stage_map 1 stage_map_bench "${repeat[@]}" --benchmark_filter='Corrections'
run workbook 1,2 excel_workbook_bench "${repeat[@]}"
python3 scripts/bench_report.py "$results"/parallel.json "$results"/parallel2.json "$results"/parallel3.json \
  "$results"/{process,barcode,apf,auto_align,cad_render,parcentrality,live_overlay,tool_shape,stage_map,workbook}.json "$out"
echo "results kept in $results"
