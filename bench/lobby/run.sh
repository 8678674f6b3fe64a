#!/usr/bin/env bash
# The lobby's list benchmark: requests per second and 99th-percentile
# latency of GET /cgi-bin/VellLobby.cgi?action=list with 64 and with 1000
# listed games, on SQLite and on PostgreSQL, with 1 and with 50 concurrent
# clients on loopback; beside each figure nginx serving a static file of the
# same size (the list reply itself) in the same run, and the ratio of the two;
# then the same with 1000 games while adds.py adds 1000 games a second
# (ADDS_PER_SECOND), which changes the list all the time.
# Uses wrk (installed here if missing), Debian's postgresql and nginx, and
# builds vell-lobby into build/ (or VELL_BUILD_DIR).
#   bench/lobby/run.sh [SECONDS]     each measurement runs SECONDS (default 10)
#   VELL_LOBBY_BIN=PATH              runs that vell-lobby instead of building one
#   LOBBY_BENCH_DATABASES=sqlite     only these databases (default sqlite postgresql)
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir=${VELL_BUILD_DIR:-build}
seconds=${1:-10}
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
command -v wrk >/dev/null || $sudo apt-get -o DPkg::Lock::Timeout=600 install -y wrk >/dev/null
if [ -n "${VELL_LOBBY_BIN:-}" ]; then
  lobby_bin=$VELL_LOBBY_BIN # another build of the lobby, to compare
else
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${VELL_CMAKE_ARGS:-} >/dev/null
  cmake --build "$build_dir" -j "$(nproc)" --target vell-lobby >/dev/null
  lobby_bin=$(pwd)/$build_dir/vell-lobby
fi

work=$(mktemp -d)
chmod 755 "$work"
pids=()
pg_bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
as_pg=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [ -f "$work/pg/data/postmaster.pid" ]; then
    "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$work/pg/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

# A throwaway PostgreSQL on a Unix socket (as nobody when run as root).
mkdir -p "$work/pg/data" "$work/pg/socket"
if [ "$(id -u)" -eq 0 ]; then
  chown nobody "$work/pg/data" "$work/pg/socket"
  as_pg=(runuser -u nobody --)
fi
"${as_pg[@]}" "$pg_bin/initdb" -D "$work/pg/data" -U lobby --auth=trust -E UTF8 --locale=C --no-sync >/dev/null
"${as_pg[@]}" "$pg_bin/pg_ctl" -D "$work/pg/data" -l "$work/pg/socket/log" -w \
  -o "-k $work/pg/socket -c listen_addresses=" start >/dev/null

# nginx with one worker (the lobby is one thread) serving $work/www.
mkdir -p "$work/www"
nginx_port=$(free_port)
cat >"$work/nginx.conf" <<CONF
daemon off; master_process off; worker_processes 1;
pid $work/nginx.pid; error_log $work/nginx-error.log warn;
events { worker_connections 1024; }
http {
  access_log off;
  client_body_temp_path $work/body; proxy_temp_path $work/proxy; fastcgi_temp_path $work/fastcgi;
  uwsgi_temp_path $work/uwsgi; scgi_temp_path $work/scgi;
  default_type text/plain;
  server { listen 127.0.0.1:$nginx_port; root $work/www; }
}
CONF
nginx -p "$work" -c "$work/nginx.conf" -e "$work/nginx-error.log" & pids+=($!)

# "requests/s p99_ms" of one wrk run.
measure() {
  local url=$1 connections=$2 threads=1 out
  [ "$connections" -gt 1 ] && threads=4
  out=$(wrk -t"$threads" -c"$connections" -d"${seconds}s" --latency "$url")
  if grep -q "Non-2xx" <<<"$out"; then echo "bench: non-2xx answers from $url" >&2; exit 1; fi
  local rps p99
  rps=$(awk '/^Requests\/sec:/ {print $2}' <<<"$out")
  p99=$(awk '$1 == "99%" {v=$2; if (v ~ /us$/) {sub(/us$/,"",v); v/=1000} else if (v ~ /ms$/) {sub(/ms$/,"",v)} else if (v ~ /s$/) {sub(/s$/,"",v); v*=1000}; print v}' <<<"$out")
  echo "$rps $p99"
}

# Adds a second during the last measurements of each database.
adds_per_second=${ADDS_PER_SECOND:-1000}

printf '%-10s %11s %7s | %12s %9s | %12s %9s | %6s %6s\n' database games clients \
  "lobby req/s" "p99 ms" "nginx req/s" "p99 ms" "x rate" "x p99"
for db in ${LOBBY_BENCH_DATABASES:-sqlite postgresql}; do
  for games in 64 1000; do
    port=$(free_port)
    if [ "$db" = sqlite ]; then
      url="sqlite:$work/lobby-$games.sqlite"
    else
      dbname="bench$games"
      "$pg_bin/createdb" -h "$work/pg/socket" -U lobby "$dbname"
      url="postgresql://lobby@/$dbname?host=$work/pg/socket"
    fi
    # The load generator's 50 connections come from 127.0.0.1, named a
    # trusted proxy so that they are not held to the per-address cap, as
    # nginx's are in production; rate limit and port check off.
    "$lobby_bin" --listen "127.0.0.1:$port" --database "$url" --trusted-proxy 127.0.0.1 \
      --rate-limit 0 --no-reachability-check 2>"$work/lobby-$db-$games.log" & lobby_pid=$!
    pids+=($lobby_pid)
    for _ in $(seq 100); do grep -q "listening on" "$work/lobby-$db-$games.log" && break; sleep 0.05; done
    python3 bench/lobby/fill.py "$port" "$games"
    list="http://127.0.0.1:$port/cgi-bin/VellLobby.cgi?action=list"
    curl -s "$list" >"$work/www/list-$db-$games.txt"
    report() { # label clients lobby_rps lobby_p99 nginx_rps nginx_p99
      printf '%-10s %11s %7s | %12s %9s | %12s %9s | %6.2f %6.2f\n' "$db" "$1" "$2" "$3" "$4" "$5" "$6" \
        "$(awk -v a="$3" -v b="$5" 'BEGIN {print a / b}')" \
        "$(awk -v a="$4" -v b="$6" 'BEGIN {print a / b}')"
    }
    for clients in 1 50; do
      read -r lobby_rps lobby_p99 < <(measure "$list" "$clients")
      read -r nginx_rps nginx_p99 < <(measure "http://127.0.0.1:$nginx_port/list-$db-$games.txt" "$clients")
      report "$games" "$clients" "$lobby_rps" "$lobby_p99" "$nginx_rps" "$nginx_p99"
    done
    if [ "$games" = 1000 ]; then
      # The list while games are added all the time (each add makes the
      # list change); nginx serves the same static reply as before.
      for clients in 1 50; do
        python3 bench/lobby/adds.py "$port" "$games" "$adds_per_second" "$seconds" >"$work/adds" &
        adds_pid=$!
        read -r lobby_rps lobby_p99 < <(measure "$list" "$clients")
        wait "$adds_pid"
        read -r nginx_rps nginx_p99 < <(measure "http://127.0.0.1:$nginx_port/list-$db-$games.txt" "$clients")
        report "$games+$(cat "$work/adds")/s" "$clients" "$lobby_rps" "$lobby_p99" "$nginx_rps" "$nginx_p99"
      done
    fi
    echo "           (list reply: $(wc -c <"$work/www/list-$db-$games.txt") bytes)"
    kill "$lobby_pid"
    wait "$lobby_pid" 2>/dev/null || true
  done
done
