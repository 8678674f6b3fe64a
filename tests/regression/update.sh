#!/usr/bin/env bash
# Writes the expected output of every regression game of games.list into
# tests/data/regression/ with a built vell-tool (default build/vell-tool).
# Run it only after a deliberate change of the games' course, and review the
# difference before committing it.
#   tests/regression/update.sh [VELL_TOOL]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tool=${1:-$here/../../build/vell-tool}
[ -x "$tool" ] || { echo "update: no vell-tool at $tool (build first)" >&2; exit 1; }
awk '!/^#/ && NF { print $1 }' "$here/games.list" | while read -r name; do
  "$here/replay.sh" "$tool" "$name" --update
done
