#!/usr/bin/env bash
# The trial of HTTP libraries for vell-lobby: builds the smallest lobby-like
# server on each candidate Debian ships (Qt HttpServer 6.4, cpp-httplib 0.11),
# runs hostile.py against them and against vell-lobby side by side on
# loopback, and writes the reports to results/. Installs the candidates'
# packages (they are not needed otherwise).
#   bench/lobby/http-trial/trial.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../../build}
work=$(mktemp -d)
trap 'kill ${pids:-} 2>/dev/null || true; rm -rf "$work"' EXIT
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get -o DPkg::Lock::Timeout=600 install -y qt6-httpserver-dev libcpp-httplib-dev >/dev/null
q=/usr/include/x86_64-linux-gnu/qt6
g++ -std=c++20 -O2 -fPIC "$here/QtHttpServerProbe.cpp" -o "$work/qths" -I$q -I$q/QtCore -I$q/QtNetwork \
  -I$q/QtHttpServer -lQt6HttpServer -lQt6Network -lQt6Core
g++ -std=c++20 -O2 "$here/HttplibProbe.cpp" -o "$work/httplib" -lcpp-httplib -lpthread
ulimit -n 8192
"$work/qths" 18081 2>/dev/null & p1=$!
"$work/httplib" 18082 2>/dev/null & p2=$!
"$build/vell-lobby" --listen 127.0.0.1:18083 --database "sqlite:$work/trial.sqlite" --rate-limit 0 2>/dev/null & p3=$!
pids="$p1 $p2 $p3"
sleep 1
mkdir -p "$here/results"
python3 "$here/hostile.py" 18081 $p1 >"$here/results/qt-httpserver-6.4.txt" 2>&1 & t1=$!
python3 "$here/hostile.py" 18082 $p2 >"$here/results/cpp-httplib-0.11.txt" 2>&1 & t2=$!
python3 "$here/hostile.py" 18083 $p3 >"$here/results/vell-lobby.txt" 2>&1 & t3=$!
wait $t1 $t2 $t3
for f in qt-httpserver-6.4 cpp-httplib-0.11 vell-lobby; do
  echo "== $f"
  cat "$here/results/$f.txt"
done
