#!/usr/bin/env bash
# Replays one regression game of tests/regression/games.list with a built
# vell-tool and compares its complete output with the committed one
# (tests/data/regression/NAME.out); on any difference prints the first
# differing line and exits 1. With --update writes the output instead.
#   tests/regression/replay.sh VELL_TOOL NAME [--update]
set -euo pipefail

tool=${1:?usage: replay.sh VELL_TOOL NAME [--update]}
name=${2:?usage: replay.sh VELL_TOOL NAME [--update]}
update=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
expected="$here/../data/regression/$name.out"

line=$(awk -v n="$name" '$1 == n { print; exit }' "$here/games.list")
if [ -z "$line" ]; then
  echo "replay: no game '$name' in games.list" >&2
  exit 2
fi
read -r -a args <<<"${line#"$name"}"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
got="$scratch/got.out"
single=1
for a in "${args[@]}"; do [ "$a" = --games ] && single=0; done
{
  rc=0
  if [ "${args[0]}" = play ] && [ "$single" = 1 ]; then
    "$tool" "${args[@]}" --save "$scratch/final.vel" </dev/null || rc=$?
    echo "exit $rc"
    echo "== info of the final position"
    rc=0
    "$tool" info "$scratch/final.vel" </dev/null || rc=$?
  else
    "$tool" "${args[@]}" </dev/null || rc=$?
  fi
  echo "exit $rc"
} >"$got" 2>&1

if [ "$update" = --update ]; then
  mkdir -p "$(dirname "$expected")"
  cp "$got" "$expected"
  echo "replay: wrote $expected ($(wc -l <"$got") lines)"
  exit 0
fi
if [ ! -f "$expected" ]; then
  echo "replay: $expected is missing (tests/regression/update.sh writes it)" >&2
  exit 1
fi
if cmp -s "$expected" "$got"; then
  echo "replay: $name: $(wc -l <"$got") lines as expected"
  exit 0
fi
awk -v name="$name" '
  NR == FNR { want[FNR] = $0; wanted = FNR; next }
  { got[FNR] = $0; gotten = FNR }
  END {
    last = wanted > gotten ? wanted : gotten
    for (i = 1; i <= last; ++i)
      if (!(i in want) || !(i in got) || want[i] != got[i]) {
        printf "replay: %s differs first at line %d\n", name, i
        printf "  expected: %s\n", (i in want) ? want[i] : "(end of output)"
        printf "  got:      %s\n", (i in got) ? got[i] : "(end of output)"
        exit
      }
  }' "$expected" "$got" >&2
exit 1
