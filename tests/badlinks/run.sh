#!/usr/bin/env bash
# The bad-links scenarios: the real programs of a build folder in network
# namespaces of their own (rig.sh), over slow, lossy and cut links.
#   run.sh SCENARIO BUILD_DIR
# SCENARIO is one of: lossy (three joined programs over 150 +- 30 ms each
# way and 2 % loss play a game to its end), long-cut (one joined program cut
# off for 90 s), short-cut (a cut of 5 s), host-cut (the host cut off under
# a joined desktop program), lobby (silent ports against the lobby's and its
# clients' limits). Exit 0 passed, 1 failed, 77 skipped (no root or tools).
set -uo pipefail

scenario=${1:-}
build=${2:-}
[ -n "$scenario" ] && [ -d "$build" ] || {
  echo "usage: run.sh SCENARIO BUILD_DIR" >&2
  exit 2
}
build=$(cd "$build" && pwd)
cd "$(dirname "$0")"
# shellcheck source=tests/badlinks/rig.sh
source ./rig.sh
server="$build/vell-server"
tool="$build/vell-tool"
for program in "$server" "$tool"; do
  [ -x "$program" ] || rig_fail "$program is not built"
done

# The game of the scenarios: three colours on island 1 (0-based; about 19
# days of the strongest computer players), computer steps of 2 ms so that
# the links, not the players, set the pace.
GAME_ISLAND=1
FAST_STEP_MS=2
# A program starts, or stops once it is told to, within this.
START_LIMIT_S=10
# The strongest computer player, for the games that should end soon.
STRONG_LEVEL=3
# The short-cut game's steps: long enough that a 5 s cut falls inside it.
SHORT_STEP_MS=20
# The host's computer steps while joined programs play slowly (the desktop
# program's own pace is 100 ms; 50 ms keeps the host-cut game moving).
HOST_STEP_MS=100
HOST_CUT_STEP_MS=50
# Delay, jitter and loss of a bad link (each way).
BAD_DELAY_MS=150
BAD_JITTER_MS=30
BAD_LOSS_PERCENT=2
# A whole game over the bad links ends within this (it takes about a
# minute; the bound leaves room for a busy 2-core machine).
LOSSY_GAME_LIMIT_S=240
# The round trip of a bad link may not exceed this: 2 x (150 + 30) ms and
# what a busy machine adds (wirefilter's timing grows with the load).
BAD_RTT_LIMIT_MS=1500
# What one link may carry for a day of three colours: three whole worlds
# (at most 7561 bytes each) and the moves and pointers of the turns come to
# a few thousand bytes; pointer updates that do not fit show here.
DAY_BYTE_BUDGET=30000

check() {
  if eval "$1"; then
    rig_log "ok: $2"
  else
    rig_fail "$2 (failed: $1)"
  fi
}

# The digest of every victory line in a file, one a line.
digests() { grep -o 'digest [0-9a-f]*' "$1" | cut -d' ' -f2; }

start_server() {
  local n=$1 log=$2
  shift 2
  rig_run "$n" "$log" "$server" --admin "$RIG_DIR/admin$n" "$@"
  SERVER_PID=$RIG_PID
  wait_line "$log" 'listening on port' "$START_LIMIT_S" >/dev/null || rig_fail "vell-server did not start"
}

# ---- 1: three joined programs over slow, lossy links ----
scenario_lossy() {
  rig_init lossy 1
  local n
  for n in 1 2 3 4; do rig_host "$n"; done
  rig_static_arp 1 2 3 4
  for n in 2 3 4; do
    rig_delay "$n" "$BAD_DELAY_MS" "$BAD_JITTER_MS"
    rig_loss "$n" "$BAD_LOSS_PERCENT"
  done
  local rtt
  rtt=$(rig_rtt_ms 2 1)
  rig_log "round trip host 2 to host 1: $rtt ms"
  check "[ $rtt -ge $((2 * (BAD_DELAY_MS - BAD_JITTER_MS))) ] && [ $rtt -le $BAD_RTT_LIMIT_MS ]" \
    "the link delays ($rtt ms a round trip)"

  start_server 1 "$RIG_DIR/server.log" --colours 3 --min-players 3 --start-after 1 --games 1 \
    --step-ms "$FAST_STEP_MS" --island "$GAME_ISLAND"
  local pids=() start
  start=$EPOCHREALTIME
  for n in 2 3 4; do
    rig_run "$n" "$RIG_DIR/join$n.log" "$tool" join "$(rig_addr 1)" --name "Player$n" --games 1 \
      --step-ms "$FAST_STEP_MS" --traffic
    pids+=("$RIG_PID")
  done
  for n in 0 1 2; do
    wait_pid "${pids[$n]}" "$LOSSY_GAME_LIMIT_S"
    check "[ $? -eq 0 ]" "joined program $((n + 2)) played the game to its end"
  done
  rig_log "the game took $(ms_between "$EPOCHREALTIME" "$start") ms"
  wait_pid "$SERVER_PID" "$START_LIMIT_S"
  check "[ $? -eq 0 ]" "the server stopped after its game"
  local want
  want=$(digests "$RIG_DIR/server.log")
  check "[ -n '$want' ]" "the server saw a victory"
  for n in 2 3 4; do
    check "[ \"\$(digests $RIG_DIR/join$n.log)\" = '$want' ]" "program $n has the board digest $want"
  done
  check "! grep -Eq 'closed|taken over|left' '$RIG_DIR/server.log'" "nobody was dropped"
  # What each link carried, per day of the game (one turn of each colour).
  local days line counter msgs bytes holdings sent=0 got=0
  days=$(grep -o 'game over on day [0-9]*' "$RIG_DIR/server.log" | grep -o '[0-9]*$')
  check "[ -n '$days' ] && [ $days -gt 0 ]" "the game lasted $days days"
  for n in 2 3 4; do
    line=$(grep '^traffic' "$RIG_DIR/join$n.log")
    counter="in $(rig_counter "$n" rx), out $(rig_counter "$n" tx)"
    rig_log "program $n: $line; on the wire $counter"
    read -r msgs bytes holdings < <(awk '{print $3, $5, $7}' <<<"$line")
    got=$((got + holdings))
    sent=$((sent + $(awk '{print $16}' <<<"$line")))
    rig_log "program $n: a day brought $((msgs / days)) messages and $((bytes / days)) bytes from the host, a turn $((msgs / days / 3)) and $((bytes / days / 3))"
    check "[ $((bytes / days)) -le $DAY_BYTE_BUDGET ]" "program $n's link carried at most $DAY_BYTE_BUDGET bytes a day"
  done
  # Each holding a mover sent reaches the two others, or is replaced there
  # by a newer one when their link backs up.
  rig_log "holding messages: $sent sent, $got received, $((2 * sent - got)) coalesced on the way"
  check "[ $got -le $((2 * sent)) ] && [ $got -gt 0 ]" "no holding message was made up or all lost"
}

# The host's limits for a silent link (src/platform/TcpTransport.h): keepalive
# after 30 s idle with 3 probes 10 s apart, and unacknowledged output given
# up after 60 s; the rig allows a tick and a busy machine on top.
HOST_NOTICE_LIMIT_S=75
# The long cut of scenario long-cut, and the short one of short-cut.
LONG_CUT_S=90
SHORT_CUT_S=5
# Slow players for the cut scenarios, so that the game outlasts the cut:
# the weakest computer at 300 ms a step.
SLOW_LEVEL=0
SLOW_STEP_MS=300
# How often a program joining again may land on its colour's own turn (it
# then only watches, and leaves to try again).
REJOIN_TRIES=6
# Waits of a few events: a game starting, a turn passing, an answer.
EVENT_LIMIT_S=30

# Hosts 1 (the server) and 2..4 (joined A, B, C) on plain links; C (host 4)
# joins with identity C_NET_ID. Sets C_PID and C_COLOUR.
C_NET_ID=424242
three_players() {
  local step=$1 level=$2 n
  shift 2
  for n in 1 2 3 4; do rig_host "$n"; done
  rig_static_arp 1 2 3 4
  start_server 1 "$RIG_DIR/server.log" --colours 3 --min-players 3 --start-after 1 \
    --island "$GAME_ISLAND" --level "$level" "$@"
  for n in 2 3; do
    rig_run "$n" "$RIG_DIR/join$n.log" "$tool" join "$(rig_addr 1)" --name "Player$n" \
      --step-ms "$step" --level "$level"
  done
  rig_run 4 "$RIG_DIR/join4.log" "$tool" join "$(rig_addr 1)" --name Player4 --step-ms "$step" \
    --level "$level" --net-id "$C_NET_ID"
  C_PID=$RIG_PID
  wait_line "$RIG_DIR/server.log" 'game started' "$EVENT_LIMIT_S" >/dev/null ||
    rig_fail "the game did not start"
  wait_line "$RIG_DIR/join4.log" '^setup colour' "$EVENT_LIMIT_S" >/dev/null ||
    rig_fail "program 4 got no colour"
  C_COLOUR=$(grep -o '^setup colour [0-9]' "$RIG_DIR/join4.log" | tail -n 1 | cut -d' ' -f3)
  rig_log "the game runs; program 4 plays colour $C_COLOUR"
}

turns_in() { grep -c '^turn colour' "$1"; }

# ---- 2: one joined program cut off for 90 s ----
scenario_long_cut() {
  rig_init longcut 2
  three_players "$SLOW_STEP_MS" "$SLOW_LEVEL" --step-ms "$HOST_STEP_MS"
  wait_line "$RIG_DIR/join4.log" "^turn colour $C_COLOUR" "$EVENT_LIMIT_S" >/dev/null ||
    rig_fail "program 4's colour never came to move"
  local cut seen heal ms before
  rig_cut 4
  cut=$EPOCHREALTIME
  rig_log "program 4 cut off (packets dropped both ways, no reset)"
  seen=$(wait_line "$RIG_DIR/server.log" "taken over colour $C_COLOUR" "$HOST_NOTICE_LIMIT_S") ||
    rig_fail "the host did not take colour $C_COLOUR over within $HOST_NOTICE_LIMIT_S s"
  seen=$(stamp_of "$(grep "taken over colour $C_COLOUR" "$RIG_DIR/server.log" | head -n 1)")
  ms=$(ms_between "$seen" "$cut")
  rig_log "the host took colour $C_COLOUR over after $ms ms: $(grep -E 'closed|left|taken over' "$RIG_DIR/server.log" | cut -d' ' -f2- | paste -sd ';')"
  check "[ $ms -le $((HOST_NOTICE_LIMIT_S * 1000)) ]" "the host noticed within $HOST_NOTICE_LIMIT_S s"
  before=$(turns_in "$RIG_DIR/join2.log")
  wait_line "$RIG_DIR/join2.log" "^turn colour" 1 >/dev/null
  local k
  for ((k = 0; k < EVENT_LIMIT_S * 10; k++)); do
    [ "$(turns_in "$RIG_DIR/join2.log")" -gt $((before + 2)) ] && break
    sleep "$RIG_POLL_S"
  done
  check "[ $(turns_in "$RIG_DIR/join2.log") -gt $((before + 2)) ]" "the other players go on"
  # The rest of the cut, then the link comes back. The cut-off program
  # finds out by its own limits (the same as the host's) or, when the link
  # comes back first, from the host's reset of the old connection.
  while (($(ms_between "$EPOCHREALTIME" "$cut") < LONG_CUT_S * 1000)); do sleep "$RIG_POLL_S"; done
  rig_heal 4
  heal=$EPOCHREALTIME
  rig_log "program 4's link is back after $(ms_between "$heal" "$cut") ms"
  wait_line "$RIG_DIR/join4.log" '^closed by the host' "$EVENT_LIMIT_S" >/dev/null ||
    rig_fail "program 4 was not told that its link to the host is gone"
  local told
  told=$(line_time "$RIG_DIR/join4.log" '^closed by the host')
  if (($(ms_between "$told" "$heal") < 0)); then
    rig_log "program 4 was told its host is gone $(ms_between "$told" "$cut") ms into the cut"
  else
    rig_log "program 4 was told its host is gone $(ms_between "$told" "$heal") ms after the link came back"
  fi
  check "[ $(ms_between "$told" "$cut") -le $((HOST_NOTICE_LIMIT_S * 1000)) ] || [ $(ms_between "$told" "$heal") -le $((EVENT_LIMIT_S * 1000)) ]" \
    "program 4 was told within its limits or soon after the link came back"
  wait_pid "$C_PID" "$EVENT_LIMIT_S"
  check "[ $? -eq 0 ]" "program 4 was told and ended (status 0)"
  check "! grep -q 'victory' '$RIG_DIR/server.log'" "the game still runs"
  # Joining again with the same identity gives the colour back.
  local try log got=""
  for ((try = 1; try <= REJOIN_TRIES; try++)); do
    log="$RIG_DIR/rejoin$try.log"
    rig_run 4 "$log" "$tool" join "$(rig_addr 1)" --name Player4 --step-ms "$SLOW_STEP_MS" \
      --level "$SLOW_LEVEL" --net-id "$C_NET_ID"
    wait_line "$log" '^setup (colour|watching)' "$EVENT_LIMIT_S" >/dev/null ||
      rig_fail "joining again got no answer"
    got=$(grep -Eo '^setup (colour [0-9]|watching)' "$log" | head -n 1)
    rig_log "joining again (try $try): $got"
    [ "$got" = "setup colour $C_COLOUR" ] && break
    kill -TERM "$RIG_PID" 2>/dev/null
    wait_pid "$RIG_PID" "$START_LIMIT_S"
    sleep 1 # the colour's turn moves on meanwhile
  done
  check "[ '$got' = 'setup colour $C_COLOUR' ]" "joining again with its identity gives colour $C_COLOUR back"
  wait_line "$log" "^turn colour $C_COLOUR \(ours\)" "$EVENT_LIMIT_S" >/dev/null
  check "[ \$? -eq 0 ]" "program 4 plays its colour again"
}

# ---- 3: a cut of 5 s ----
scenario_short_cut() {
  rig_init shortcut 3
  three_players "$SHORT_STEP_MS" "$STRONG_LEVEL" --step-ms "$SHORT_STEP_MS" --games 1
  wait_line "$RIG_DIR/join4.log" "^turn colour" "$EVENT_LIMIT_S" >/dev/null
  rig_cut 4
  rig_log "program 4 cut off for $SHORT_CUT_S s"
  sleep "$SHORT_CUT_S"
  rig_heal 4
  check "! grep -q 'victory' '$RIG_DIR/server.log'" "the cut fell within the game"
  wait_pid "$SERVER_PID" "$LOSSY_GAME_LIMIT_S"
  check "[ $? -eq 0 ]" "the game went on to its end"
  local want n
  want=$(digests "$RIG_DIR/server.log")
  check "[ -n '$want' ]" "the server saw a victory"
  for n in 2 3 4; do
    wait_line "$RIG_DIR/join$n.log" 'victory' "$START_LIMIT_S" >/dev/null
    check "[ \"\$(digests $RIG_DIR/join$n.log | head -n 1)\" = '$want' ]" \
      "program $n has the board digest $want"
  done
  check "! grep -Eq 'closed|taken over|left' '$RIG_DIR/server.log'" "nobody was dropped or taken over"
}

# ---- 4: the host cut off under a joined desktop program ----
# The desktop program is told within its own link limits, the same as the
# host's (keepalive after 30 s idle, 3 probes 10 s apart; unacknowledged
# output 60 s), with room for a busy machine.
DESKTOP_NOTICE_LIMIT_S=75
scenario_host_cut() {
  rig_init hostcut 4
  local desktop="$build/badlinks_desktop" n
  [ -x "$desktop" ] || rig_fail "$desktop is not built"
  for n in 1 2; do rig_host "$n"; done
  rig_static_arp 1 2
  start_server 1 "$RIG_DIR/server.log" --colours 3 --min-players 2 --start-after 1 \
    --island "$GAME_ISLAND" --level "$SLOW_LEVEL" --step-ms "$HOST_CUT_STEP_MS" --time-limit 0
  # A second player on the host's own machine, so that the game starts and
  # goes on there when the host is cut off.
  rig_run 1 "$RIG_DIR/join1.log" "$tool" join 127.0.0.1 --name Local --step-ms "$SLOW_STEP_MS" \
    --level "$SLOW_LEVEL"
  rig_run 2 "$RIG_DIR/desktop.log" "$desktop" join "$(rig_addr 1)" $((DESKTOP_NOTICE_LIMIT_S + EVENT_LIMIT_S))
  local desk=$RIG_PID
  wait_line "$RIG_DIR/desktop.log" 'playing colour' "$EVENT_LIMIT_S" >/dev/null ||
    rig_fail "the desktop program got no colour in a running game"
  rig_log "desktop: $(grep 'playing colour' "$RIG_DIR/desktop.log" | cut -d' ' -f2-)"
  local cut told ms
  rig_cut 1
  cut=$EPOCHREALTIME
  rig_log "the host is cut off (packets dropped both ways, no reset)"
  told=$(wait_line "$RIG_DIR/desktop.log" 'told host gone|failed' "$((DESKTOP_NOTICE_LIMIT_S + 5))") ||
    rig_fail "the desktop program was not told within $DESKTOP_NOTICE_LIMIT_S s"
  ms=$(ms_between "$told" "$cut")
  rig_log "desktop: $(grep -E 'told host gone|failed' "$RIG_DIR/desktop.log" | head -n 1 | cut -d' ' -f2-) (after $ms ms)"
  check "[ $ms -le $((DESKTOP_NOTICE_LIMIT_S * 1000)) ]" "the player was told within $DESKTOP_NOTICE_LIMIT_S s"
  wait_pid "$desk" "$EVENT_LIMIT_S"
  local status=$?
  rig_log "desktop: $(grep -E '^[0-9]+ offline' "$RIG_DIR/desktop.log" | cut -d' ' -f2- | paste -sd ';')"
  check "[ $status -eq 0 ]" "the board stays playable offline"
  check "grep -q 'taken over' '$RIG_DIR/server.log'" "the host handed the lost colour to the computer"
}

# ---- 5: silent ports against the lobby's and its clients' limits ----
# The lobby's check of a new game's port gives up after 3 s
# (REACHABILITY_TIMEOUT_MS); a lobby request of the game after 10 s
# (LOBBY_TIMEOUT_MS). Each may take a little longer on a busy machine, and
# Qt's coarse timers may end up to 5 % early.
REACH_LIMIT_MS=3000
LOBBY_CLIENT_LIMIT_MS=10000
LIMIT_SLACK_MS=2000
# The earliest a limit of ms milliseconds may end: 5 % and a poll early.
earliest() { echo $(($1 * 95 / 100 - 200)); }
scenario_lobby() {
  rig_init lobby 5
  local lobby="$build/vell-lobby" desktop="$build/badlinks_desktop" n
  [ -x "$lobby" ] && [ -x "$desktop" ] || rig_fail "vell-lobby or badlinks_desktop is not built"
  # 1 the lobby, 2 a game host whose port drops silently, 3 a desktop
  # program, 4 an address where a lobby drops every packet.
  for n in 1 2 3 4; do rig_host "$n"; done
  rig_static_arp 1 2 3 4
  rig_drop_port 2 4873
  rig_cut 4
  local url="http://$(rig_addr 1):4880/cgi-bin/VellLobby.cgi"
  mkdir -p "$RIG_DIR/desk"
  echo "http://$(rig_addr 4):4880/cgi-bin/VellLobby.cgi" >"$RIG_DIR/desk/Lobby.txt"
  rig_run 3 "$RIG_DIR/desktop.log" "$desktop" lobby "$RIG_DIR/desk" "$EVENT_LIMIT_S"
  local desk=$RIG_PID
  rig_run 1 "$RIG_DIR/lobby.log" "$lobby" --listen "$(rig_addr 1):4880" \
    --database "sqlite:$RIG_DIR/lobby.sqlite"
  local k
  # The lobby is up once it answers a list.
  for ((k = 0; k < START_LIMIT_S * 10; k++)); do
    timeout "$START_LIMIT_S" ip netns exec "$(rig_ns 2)" curl -s -m 1 -o /dev/null "$url?action=list" && break
    sleep "$RIG_POLL_S"
  done
  # The add of a host whose port drops silently.
  local answer t0 t1 ms
  t0=$EPOCHREALTIME
  answer=$(timeout "$EVENT_LIMIT_S" ip netns exec "$(rig_ns 2)" curl -s -m "$EVENT_LIMIT_S" \
    "$url?action=add&name=Silent&version=105&permanent=no")
  t1=$EPOCHREALTIME
  ms=$(ms_between "$t1" "$t0")
  rig_log "add from a host whose port drops silently: '$answer' after $ms ms"
  check "[ '${answer:0:3}' = '###' ]" "the add gets the ### answer"
  check "[ $ms -ge $(earliest $REACH_LIMIT_MS) ] && [ $ms -le $((REACH_LIMIT_MS + LIMIT_SLACK_MS)) ]" \
    "the lobby's 3 s limit holds"
  # The real server there: the lobby refuses it and it runs unlisted.
  start_server 2 "$RIG_DIR/server.log" --public --lobby "$url"
  wait_line "$RIG_DIR/server.log" 'runs unlisted' "$EVENT_LIMIT_S" >/dev/null
  check "[ \$? -eq 0 ]" "vell-server, refused by the lobby, runs unlisted"
  rig_log "server: $(grep -E 'lobby' "$RIG_DIR/server.log" | cut -d' ' -f2- | paste -sd ';')"
  # The desktop program facing a lobby that drops every packet.
  wait_pid "$desk" "$EVENT_LIMIT_S"
  local status=$? opened gave
  rig_log "desktop: $(cut -d' ' -f2- "$RIG_DIR/desktop.log" | paste -sd ';')"
  opened=$(grep ' dialog open' "$RIG_DIR/desktop.log" | cut -d' ' -f1)
  gave=$(grep ' list gave up' "$RIG_DIR/desktop.log" | cut -d' ' -f1)
  check "[ -n '$gave' ]" "the Network Game dialog's list gave up"
  ms=$((gave - opened))
  check "[ $ms -ge $(earliest $LOBBY_CLIENT_LIMIT_MS) ] && [ $ms -le $((LOBBY_CLIENT_LIMIT_MS + LIMIT_SLACK_MS)) ]" \
    "the lobby client gave up after its 10 s ($ms ms)"
  check "[ $status -eq 0 ]" "the Network Game dialog stays usable"
}

case "$scenario" in
  lossy | long-cut | short-cut | host-cut | lobby) ;;
  *)
    echo "run.sh: unknown scenario '$scenario'" >&2
    exit 2
    ;;
esac
rig_check
"scenario_${scenario//-/_}"
rig_log "passed"
