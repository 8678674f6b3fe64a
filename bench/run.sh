#!/usr/bin/env bash
# Builds the program as ./setup.sh does (into build/, or VELL_BUILD_DIR) and
# runs every benchmark of bench/, then prints one summary line per figure:
# its median time and each ratio it reports against a reference measured in
# the same run (x_picture_copy: the median of the plain 800 x 580 picture
# copies interleaved with the work; x_tick: the 100 ms tick; x_frame_60hz:
# the 16.7 ms frame of a 60 Hz display; x_goal*: the goal of that figure).
# Needs the packages ./setup.sh installs.
#   bench/run.sh                 every benchmark
#   bench/run.sh REGEX           only the benchmarks whose name matches
# The raw results stay in BUILD/bench-results/*.json.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${VELL_BUILD_DIR:-build}
filter=${1:-.}
# Build jobs (VELL_BUILD_JOBS; default all cores).
jobs=${VELL_BUILD_JOBS:-$(nproc 2>/dev/null || echo 2)}
# The 60 Hz frame, in seconds, for the renderer's figures.
frame_s=0.0166667
benches=(IslandsBench ProvincesBench AiBench FilesBench NetBench RenderBench NetworkGameBench)

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${VELL_CMAKE_ARGS:-} >/dev/null
cmake --build "$build_dir" -j "$jobs"

results="$build_dir/bench-results"
mkdir -p "$results"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
ran=()
for b in "${benches[@]}"; do
  if [ ! -x "$build_dir/$b" ]; then
    echo "bench: $b is not built (Google Benchmark or Qt missing?)" >&2
    continue
  fi
  echo "== $b"
  "$build_dir/$b" --benchmark_filter="$filter" --benchmark_out="$results/$b.json" \
    --benchmark_out_format=json </dev/null
  ran+=("$b")
done
[ ${#ran[@]} -gt 0 ] || { echo "bench: nothing was run" >&2; exit 1; }

echo
echo "== Summary ($(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'))"
for b in "${ran[@]}"; do
  # Google Benchmark's JSON has one key a line; each benchmark is one object.
  awk -v bench="$b" -v frame="$frame_s" '
    function seconds(v, unit) {
      return v * (unit == "ns" ? 1e-9 : unit == "us" ? 1e-6 : unit == "ms" ? 1e-3 : 1)
    }
    function show(v) { return v >= 100 ? sprintf("%.0f", v) : v >= 1 ? sprintf("%.2f", v) : sprintf("%.3g", v) }
    function flush() {
      if (name == "" || agg == "stddev" || agg == "cv") return
      # The median of the work where the benchmark measures one (BenchReference.h).
      if (median != "") { t = median; unit = "us" } else t = name ~ /\/(real|manual)_time/ ? real : cpu
      line = sprintf("%-14s %-44s %9s %-2s", bench, name, show(t), unit)
      if (name ~ /RenderView/ && !("x_frame_60hz" in ratio))
        ratio["x_frame_60hz"] = seconds(t, unit) / frame
      for (k in ratio) line = line sprintf("  %s %s", k, show(ratio[k]))
      for (k in info) line = line sprintf("  (%s %s)", k, show(info[k]))
      print line
    }
    /^    \{/ { name = ""; agg = ""; median = ""; delete ratio; delete info; inside = 1; next }
    /^    \}/ { if (inside) flush(); inside = 0; next }
    inside {
      line = $0; gsub(/^ +|,$/, "", line)
      split(line, kv, /": /); key = kv[1]; sub(/^"/, "", key); value = kv[2]; gsub(/"/, "", value)
      if (key == "name") name = value
      else if (key == "aggregate_name") agg = value
      else if (key == "cpu_time") cpu = value + 0
      else if (key == "real_time") real = value + 0
      else if (key == "time_unit") unit = value
      else if (key == "median_us") median = value + 0
      else if (key ~ /^x_/) ratio[key] = value + 0
      else if (key ~ /^(days|steps|winner|positions|land|provinces|bytes|day|programs|headless_days|headless_ms|island_threads|copy_us|allocs_per_message)$/) info[key] = value + 0
    }
  ' "$results/$b.json"
done
echo "(times are medians of wall-clock time; copy_us is the median picture copy of the same benchmark)"
