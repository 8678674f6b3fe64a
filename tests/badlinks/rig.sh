# The bad-links rig, sourced by run.sh: network namespaces of its own joined
# by veth pairs and a bridge, delay and jitter from vde_switch and wirefilter
# between two tap devices, loss, cuts and counters from nftables. Every
# namespace, process and file it makes is its own and is removed again by
# rig_cleanup (run.sh sets the trap); every wait is bounded.
#
#   rig_init NAME SUBNET      namespaces named after NAME, addresses 10.77.SUBNET.x/24
#   rig_host N                namespace N (1..9) on the bridge, address 10.77.SUBNET.N
#   rig_delay N MS JITTER     delays both directions of host N's link
#   rig_loss N PERCENT        drops PERCENT % of host N's packets each way
#   rig_cut N / rig_heal N    drops every packet of host N (no reset) / stops
#   rig_drop_port N PORT      drops what comes in for one TCP port of host N
#   rig_run N LOG CMD...      runs CMD in host N's namespace, output to LOG (and
#                             with each line's time to LOG.t); sets RIG_PID
#   line_time LOG REGEX       the time the first line matching REGEX came
#   wait_line FILE REGEX S    waits at most S seconds for a line; prints its time
# shellcheck shell=bash

# Exit status that ctest reports as a skipped test.
RIG_SKIP=77
# Room for the rig's own commands (ip, nft) to finish.
RIG_CMD_TIMEOUT_S=10
# How often a wait looks again (seconds).
RIG_POLL_S=0.1
# Looks (RIG_POLL_S apart) for vde_switch and wirefilter to be up: 5 s.
RIG_START_POLLS=50
# A round-trip probe gives up after this (a cut link never answers).
RIG_RTT_LIMIT_S=5
# Time for the rig's processes to end after SIGTERM before SIGKILL.
RIG_TERM_GRACE_S=0.3

RIG_NAMESPACES=()
RIG_PIDS=()
RIG_GROUPS=()

rig_skip() {
  echo "SKIPPED: $*"
  exit "$RIG_SKIP"
}

rig_fail() {
  echo "FAILED: $*" >&2
  exit 1
}

rig_log() {
  printf '[%s %s] %s\n' "$(date -u +%T.%3N)" "$RIG_NAME" "$*"
}

# Skips the test, saying why, when the rig cannot be built here.
rig_check() {
  [ "$(id -u)" -eq 0 ] || rig_skip "the bad-links rig needs root (network namespaces)"
  local tool
  for tool in ip nft vde_switch wirefilter setsid timeout; do
    command -v "$tool" >/dev/null 2>&1 ||
      rig_skip "'$tool' is missing (./setup.sh test installs iproute2, nftables, vde-switch, vde-wirefilter)"
  done
  local probe="blprobe$$"
  if ! timeout "$RIG_CMD_TIMEOUT_S" ip netns add "$probe" 2>/dev/null; then
    rig_skip "network namespaces cannot be made here"
  fi
  if ! timeout "$RIG_CMD_TIMEOUT_S" ip netns exec "$probe" nft add table inet probe 2>/dev/null; then
    ip netns del "$probe" 2>/dev/null
    rig_skip "nftables does not work in a network namespace here"
  fi
  ip netns del "$probe"
}

rig_init() {
  RIG_NAME=$1
  RIG_SUBNET=$2
  RIG_DIR=$(mktemp -d "/tmp/vell-badlinks-$RIG_NAME.XXXXXX")
  RIG_PREFIX="bl$RIG_NAME$$"
  RIG_HUB="${RIG_PREFIX}hub"
  trap rig_cleanup EXIT
  trap 'exit 1' INT TERM
  rig_remove_stale
  rig_netns "$RIG_HUB"
  rig_ip -n "$RIG_HUB" link add br0 type bridge
  rig_ip -n "$RIG_HUB" link set br0 up
  rig_ip -n "$RIG_HUB" link set lo up
}

# Namespaces of an earlier run of this scenario that was killed before it
# could clean up (its shell is gone): their processes, then themselves.
rig_remove_stale() {
  local ns pid owner
  for ns in $(ip netns list 2>/dev/null | cut -d' ' -f1 | grep -E "^bl$RIG_NAME[0-9]+(hub|h[0-9])\$"); do
    owner=${ns#"bl$RIG_NAME"}
    owner=${owner%%[hu]*}
    [ "$owner" = "$$" ] && continue
    kill -0 "$owner" 2>/dev/null && continue
    for pid in $(ip netns pids "$ns" 2>/dev/null); do kill -KILL "$pid" 2>/dev/null; done
    ip netns del "$ns" 2>/dev/null
  done
}

# A namespace that the cleanup removes.
rig_netns() {
  timeout "$RIG_CMD_TIMEOUT_S" ip netns add "$1" || rig_fail "cannot make namespace $1"
  RIG_NAMESPACES+=("$1")
}

rig_ip() {
  timeout "$RIG_CMD_TIMEOUT_S" ip "$@" || rig_fail "ip $*"
}

rig_ns() { echo "${RIG_PREFIX}h$1"; }
rig_addr() { echo "10.77.$RIG_SUBNET.$1"; }

rig_nft() {
  local ns=$1
  shift
  timeout "$RIG_CMD_TIMEOUT_S" ip netns exec "$ns" nft "$@" || rig_fail "nft $* in $ns"
}

rig_host() {
  local n=$1 ns
  ns=$(rig_ns "$n")
  rig_netns "$ns"
  rig_ip -n "$RIG_HUB" link add "v$n" type veth peer name eth0 netns "$ns"
  rig_ip -n "$RIG_HUB" link set "v$n" master br0
  rig_ip -n "$RIG_HUB" link set "v$n" up
  rig_ip -n "$ns" link set lo up
  rig_ip -n "$ns" addr add "$(rig_addr "$n")/24" dev eth0
  rig_ip -n "$ns" link set eth0 up
  # Counters of what crosses the link, a chain for loss and one for cuts.
  rig_nft "$ns" -f - <<EOF
table inet rig {
  counter rx {}
  counter tx {}
  chain cut {}
  chain loss {}
  chain input {
    type filter hook input priority 0; policy accept;
    iif lo accept
    counter name rx
    jump cut
    jump loss
  }
  chain output {
    type filter hook output priority 0; policy accept;
    oif lo accept
    counter name tx
    jump cut
    jump loss
  }
}
EOF
}

# Static ARP entries between every two hosts, so that a lossy or cut link
# never waits on address resolution.
rig_static_arp() {
  local a b mac
  for a in "$@"; do
    mac=$(ip -n "$(rig_ns "$a")" -o link show eth0 | grep -o 'link/ether [0-9a-f:]*' | cut -d' ' -f2)
    for b in "$@"; do
      [ "$a" = "$b" ] && continue
      rig_ip -n "$(rig_ns "$b")" neigh replace "$(rig_addr "$a")" lladdr "$mac" dev eth0 nud permanent
    done
  done
}

# Host n's link leaves br0 for a bridge of its own with tap A; tap B is on
# br0; vde_switch (a hub on A) and wirefilter (between the switch and B)
# carry every frame with the delay, both ways.
rig_delay() {
  local n=$1 ms=$2 jitter=$3
  local sock="$RIG_DIR/sw$n"
  rig_ip -n "$RIG_HUB" link add "br$n" type bridge
  rig_ip -n "$RIG_HUB" link set "br$n" up
  rig_ip -n "$RIG_HUB" link set "v$n" nomaster
  rig_ip -n "$RIG_HUB" link set "v$n" master "br$n"
  rig_ip -n "$RIG_HUB" tuntap add dev "ta$n" mode tap
  rig_ip -n "$RIG_HUB" tuntap add dev "tb$n" mode tap
  rig_ip -n "$RIG_HUB" link set "ta$n" master "br$n"
  rig_ip -n "$RIG_HUB" link set "tb$n" master br0
  rig_ip -n "$RIG_HUB" link set "ta$n" up
  rig_ip -n "$RIG_HUB" link set "tb$n" up
  ip netns exec "$RIG_HUB" vde_switch --daemon --hub --tap "ta$n" --sock "$sock" \
    --pidfile "$sock.pid" </dev/null >"$RIG_DIR/vde$n.log" 2>&1 || rig_fail "vde_switch for host $n"
  local k
  for ((k = 0; k < RIG_START_POLLS; k++)); do
    [ -s "$sock.pid" ] && [ -e "$sock/ctl" ] && break
    sleep "$RIG_POLL_S"
  done
  [ -s "$sock.pid" ] || rig_fail "vde_switch for host $n wrote no pid"
  RIG_PIDS+=("$(cat "$sock.pid")")
  # The filter in a session of its own: its group is ended at cleanup.
  ip netns exec "$RIG_HUB" setsid -f sh -c \
    "echo \$\$ >'$RIG_DIR/wf$n.pgid'; sleep infinity | wirefilter -v '$sock:tap://tb$n' -d $ms+$jitter" \
    </dev/null >"$RIG_DIR/wirefilter$n.log" 2>&1
  for ((k = 0; k < RIG_START_POLLS; k++)); do
    [ -s "$RIG_DIR/wf$n.pgid" ] && break
    sleep "$RIG_POLL_S"
  done
  [ -s "$RIG_DIR/wf$n.pgid" ] || rig_fail "wirefilter for host $n did not start"
  RIG_GROUPS+=("$(cat "$RIG_DIR/wf$n.pgid")")
}

rig_loss() {
  local n=$1 percent=$2
  rig_nft "$(rig_ns "$n")" add rule inet rig loss numgen random mod 100 "<" "$percent" drop
}

# Drops what comes in for one TCP port of host n: connecting to it gets no answer at all.
rig_drop_port() { rig_nft "$(rig_ns "$1")" add rule inet rig cut tcp dport "$2" drop; }
rig_cut() { rig_nft "$(rig_ns "$1")" add rule inet rig cut drop; }
rig_heal() { rig_nft "$(rig_ns "$1")" flush chain inet rig cut; }

# "packets P bytes B" of host n's counter rx or tx.
rig_counter() {
  rig_nft "$(rig_ns "$1")" list counter inet rig "$2" | grep -o 'packets [0-9]* bytes [0-9]*'
}

# Round trip from host a to host b in milliseconds (ping is not needed: a
# TCP connect to a closed port answers with a reset, one round trip).
rig_rtt_ms() {
  local a=$1 b=$2 t0 t1
  t0=$EPOCHREALTIME
  timeout "$RIG_RTT_LIMIT_S" ip netns exec "$(rig_ns "$a")" bash -c "exec 3<>/dev/tcp/$(rig_addr "$b")/9" 2>/dev/null
  t1=$EPOCHREALTIME
  echo $(((${t1/./} - ${t0/./}) / 1000))
}

# Copies lines to FILE as they come and, each with the time it came
# (seconds since the epoch), to FILE.t.
rig_stamp() {
  local line
  while IFS= read -r line; do
    printf '%s %s\n' "$EPOCHREALTIME" "$line" >>"$1.t"
    printf '%s\n' "$line" >>"$1"
  done
}

rig_run() {
  local n=$1 log=$2
  shift 2
  : >"$log"
  ip netns exec "$(rig_ns "$n")" "$@" </dev/null > >(rig_stamp "$log") 2>&1 &
  RIG_PID=$!
  RIG_PIDS+=("$RIG_PID")
}

# The time the first line of a rig_run log matching REGEX came, or nothing.
line_time() {
  [ -f "$1.t" ] || return 0
  awk -v re="$2" '{ t = $1; sub(/^[^ ]* /, ""); if ($0 ~ re) { print t; exit } }' "$1.t"
}

# Waits until FILE has a line matching REGEX, at most S seconds; prints the
# time it was seen (seconds since the epoch) and returns 0, or returns 1.
wait_line() {
  local file=$1 regex=$2 seconds=$3 end
  end=$((${EPOCHREALTIME/./} + seconds * 1000000))
  while ((${EPOCHREALTIME/./} < end)); do
    if [ -f "$file" ] && grep -Eq -- "$regex" "$file"; then
      echo "$EPOCHREALTIME"
      return 0
    fi
    sleep "$RIG_POLL_S"
  done
  return 1
}

# Waits at most S seconds for process PID to end; returns its status, or 124.
wait_pid() {
  local pid=$1 seconds=$2 end
  end=$((${EPOCHREALTIME/./} + seconds * 1000000))
  while kill -0 "$pid" 2>/dev/null && ((${EPOCHREALTIME/./} < end)); do
    sleep "$RIG_POLL_S"
  done
  if kill -0 "$pid" 2>/dev/null; then return 124; fi
  wait "$pid"
}

# Seconds since the epoch of a log line's UTC time stamp (vell-server's).
stamp_of() {
  date -u -d "$(cut -d' ' -f1 <<<"$1" | sed 's/T/ /; s/Z$//')" +%s.%N
}

# a - b in whole milliseconds, for two times in seconds with fractions.
ms_between() {
  awk -v a="$1" -v b="$2" 'BEGIN { printf "%d", (a - b) * 1000 }'
}

rig_cleanup() {
  local status=$? pid ns
  trap - EXIT INT TERM
  disown -a 2>/dev/null # their ends are not news
  for pid in "${RIG_PIDS[@]}"; do kill -TERM "$pid" 2>/dev/null; done
  for pid in "${RIG_GROUPS[@]}"; do kill -TERM -- "-$pid" 2>/dev/null; done
  sleep "$RIG_TERM_GRACE_S"
  for pid in "${RIG_PIDS[@]}"; do kill -KILL "$pid" 2>/dev/null; done
  for pid in "${RIG_GROUPS[@]}"; do kill -KILL -- "-$pid" 2>/dev/null; done
  # Whatever still runs inside the rig's own namespaces is the rig's.
  for ns in "${RIG_NAMESPACES[@]}"; do
    for pid in $(ip netns pids "$ns" 2>/dev/null); do kill -KILL "$pid" 2>/dev/null; done
  done
  for ns in "${RIG_NAMESPACES[@]}"; do ip netns del "$ns" 2>/dev/null; done
  if [ "$status" -ne 0 ] && [ "$status" -ne "$RIG_SKIP" ] && [ -n "${RIG_DIR:-}" ]; then
    echo "--- logs of $RIG_NAME ($RIG_DIR) ---"
    local f
    for f in "$RIG_DIR"/*.log; do
      [ -f "$f" ] || continue
      echo "--- $(basename "$f") (last 40 lines)"
      tail -n 40 "$f"
    done
  fi
  [ -n "${RIG_DIR:-}" ] && rm -rf "$RIG_DIR"
  exit "$status"
}
