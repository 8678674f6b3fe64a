#!/usr/bin/env bash
# Builds the fuzz targets (a clang++ project of its own, in build-fuzz/) and
# runs one of them, or all, for a fixed time.
#   fuzz/run.sh TARGET SECONDS   run one target
#   fuzz/run.sh all SECONDS      run every target, one after the other
#   fuzz/run.sh --build-only     only configure and build
#   fuzz/run.sh --list           print the target names
# Targets: saved_game current_game map_file options high_scores language
# language_file old_high_scores wave_length net_host theme lobby_request.
# Each run starts from the committed seeds (fuzz/corpus/TARGET) and the
# inputs of past findings (fuzz/regressions/TARGET); new inputs are kept in
# build-fuzz/corpus/TARGET, and a crashing input goes to
# build-fuzz/artifacts/TARGET/. Exits non-zero on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."

fuzz_dir=${VELL_FUZZ_BUILD_DIR:-build-fuzz}
cxx=${VELL_FUZZ_CXX:-clang++}
targets=(saved_game current_game map_file options high_scores language language_file
         old_high_scores wave_length net_host theme lobby_request)

# Longest input of each target: a little above the largest file of its format.
max_len() {
  case "$1" in
    saved_game|current_game) echo 65536 ;;   # a game file is at most 56716 bytes
    map_file|high_scores|old_high_scores|theme) echo 8192 ;; # 3372, 3744 and about 900 bytes
    options) echo 2048 ;;                    # 836 bytes
    language|language_file) echo 81920 ;;    # past the 65536-byte text pool and the 64 KB chunk
    wave_length) echo 4096 ;;                # only the chunk headers are read
    net_host) echo 32768 ;;                  # a few whole worlds (at most 7569 bytes each)
    lobby_request) echo 16384 ;;             # past the longest request head (12290 bytes)
  esac
}

build() {
  if [ ! -f "$fuzz_dir/build.ninja" ]; then
    cmake -S fuzz -B "$fuzz_dir" -G Ninja -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_COMPILER="$cxx" \
      ${VELL_FUZZ_CMAKE_ARGS:-} >/dev/null
  fi
  cmake --build "$fuzz_dir" -j "$(nproc 2>/dev/null || echo 2)"
}

run_one() {
  local target=$1 seconds=$2
  if [ ! -x "$fuzz_dir/$target" ]; then
    echo "fuzz: target '$target' is not built (see fuzz/CMakeLists.txt)" >&2
    return 1
  fi
  local work="$fuzz_dir/corpus/$target" artifacts="$fuzz_dir/artifacts/$target/"
  mkdir -p "$work" "$artifacts"
  local inputs=("$work")
  [ -d "fuzz/corpus/$target" ] && inputs+=("fuzz/corpus/$target")
  [ -d "fuzz/regressions/$target" ] && inputs+=("fuzz/regressions/$target")
  echo "== fuzz $target for ${seconds} s"
  local rc=0
  "$fuzz_dir/$target" -max_total_time="$seconds" -max_len="$(max_len "$target")" \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts" \
    "${inputs[@]}" </dev/null >"$fuzz_dir/$target.log" 2>&1 || rc=$?
  grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|stat::peak_rss_mb)' "$fuzz_dir/$target.log" || true
  if [ "$rc" -ne 0 ]; then
    echo "fuzz: $target FAILED (exit $rc); log $fuzz_dir/$target.log, input in $artifacts" >&2
    tail -n 40 "$fuzz_dir/$target.log" >&2
  fi
  return "$rc"
}

case "${1:-}" in
  --build-only) build; exit 0 ;;
  --list) printf '%s\n' "${targets[@]}"; exit 0 ;;
  "") sed -n '2,12p' "$0" >&2; exit 2 ;;
esac
target=$1
seconds=${2:-}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "usage: fuzz/run.sh TARGET|all SECONDS" >&2
  exit 2
fi
build
if [ "$target" = all ]; then
  failed=()
  for t in "${targets[@]}"; do
    run_one "$t" "$seconds" || failed+=("$t")
  done
  if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz: findings in: ${failed[*]}" >&2
    exit 1
  fi
  echo "fuzz: ${#targets[@]} targets ran ${seconds} s each without a finding"
  exit 0
fi
case " ${targets[*]} " in
  *" $target "*) run_one "$target" "$seconds" ;;
  *) echo "fuzz: unknown target '$target' (fuzz/run.sh --list)" >&2; exit 2 ;;
esac
