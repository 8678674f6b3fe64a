#!/usr/bin/env bash
# The idle permanent server: CPU time and resident memory of vell-server
# waiting with nobody connected, then with one joined program that watches
# (no game starts: the server wants two players), each for SECONDS seconds
# (default 60). Goals: CPU about 0, resident memory at most 30 MB. Reads
# /proc, so Linux only; uses the programs of build/ (or VELL_BUILD_DIR),
# which bench/run.sh or ./setup.sh build. Talks only to 127.0.0.1.
#   bench/idle_server.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${VELL_BUILD_DIR:-build}
seconds=${1:-60}
for exe in vell-server vell-tool; do
  [ -x "$build_dir/$exe" ] || { echo "idle_server: $build_dir/$exe is not built" >&2; exit 1; }
done
work=$(mktemp -d)
server_pid="" client_pid=""
cleanup() {
  [ -n "$client_pid" ] && kill "$client_pid" 2>/dev/null || true
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$build_dir/vell-server" --port 0 --min-players 2 --admin "$work/admin.sock" \
  --bans "$work/bans.txt" 2>"$work/server.log" &
server_pid=$!
for _ in $(seq 50); do
  grep -q "listening on port" "$work/server.log" && break
  sleep 0.1
done
port=$(grep -o "listening on port [0-9]*" "$work/server.log" | grep -o "[0-9]*$")
[ -n "$port" ] || { echo "idle_server: the server did not start" >&2; cat "$work/server.log" >&2; exit 1; }

ticks=$(getconf CLK_TCK)
# utime + stime of the server, in clock ticks (fields 14 and 15 of stat,
# counted after the command name, which may hold spaces).
cpu_ticks() { sed 's/^.*) //' "/proc/$server_pid/stat" | awk '{print $12 + $13}'; }
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$server_pid/status"; }
peak_kb() { awk '/^VmHWM:/ {print $2}' "/proc/$server_pid/status"; }

measure() {
  local label=$1 before after
  before=$(cpu_ticks)
  sleep "$seconds"
  after=$(cpu_ticks)
  awk -v l="$label" -v t="$((after - before))" -v hz="$ticks" -v s="$seconds" \
      -v rss="$(rss_kb)" -v peak="$(peak_kb)" 'BEGIN {
    cpu = t / hz
    printf "%-34s cpu %.3f s in %d s (%.4f%% of one core)  rss %.1f MB  peak rss %.1f MB\n",
           l, cpu, s, 100 * cpu / s, rss / 1024, peak / 1024
  }'
}

measure "idle, nobody connected"
"$build_dir/vell-tool" join "127.0.0.1:$port" --name Watcher >/dev/null 2>&1 &
client_pid=$!
for _ in $(seq 50); do
  grep -q "joined 1 Watcher" "$work/server.log" && break
  sleep 0.1
done
measure "idle, one program connected"
