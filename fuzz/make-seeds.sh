#!/usr/bin/env bash
# Writes the seed corpus of the fuzz targets into fuzz/corpus/<target>/ from
# files the program itself makes: saved games from `vell-tool play --save`,
# map, options and score files, a game with a person and a network player,
# and the byte streams of the network host's target from make_seeds
# (fuzz/SeedWriter.cpp), the shipped language files, the headers of
# generated sounds, the theme files the build generates, and lobby requests. Needs a normal build (VELL_BUILD_DIR,
# default build/) with the desktop code, for vell-tool and the themes.
#   fuzz/make-seeds.sh
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${VELL_BUILD_DIR:-build}
fuzz_dir=${VELL_FUZZ_BUILD_DIR:-build-fuzz}
corpus=fuzz/corpus
jobs=$(nproc 2>/dev/null || echo 2)

cmake --build "$build_dir" -j "$jobs" --target vell-tool
if cmake --build "$build_dir" --target help | grep -q '^vell_assets:'; then
  cmake --build "$build_dir" -j "$jobs" --target vell_assets
fi
fuzz/run.sh --build-only
"$fuzz_dir/make_seeds" "$corpus"

tool="$build_dir/vell-tool"
# name and arguments of each saved game
games=(
  "two-colours-level0-won   --island 5 --colours 2 --level 0 --mode balanced --seed 1"
  "six-colours-level3-day4  --island 41 --colours 6 --level 3 --mode quota --seed 3 --max-days 4"
  "four-mixed-levels-day12  --island 300 --colours 4 --levels 0,1,2,3 --mode balanced --seed 9 --max-days 12"
)
for entry in "${games[@]}"; do
  read -r name args <<<"$entry"
  # shellcheck disable=SC2086
  "$tool" play $args --save "$corpus/saved_game/$name.vel" >/dev/null
  cp "$corpus/saved_game/$name.vel" "$corpus/current_game/$name.dat"
done

mkdir -p "$corpus/language" "$corpus/language_file" "$corpus/old_high_scores" \
  "$corpus/wave_length" "$corpus/theme"
cp data/Languages/*.txt "$corpus/language/"
cp data/Languages/*.txt "$corpus/language_file/"
cp "$corpus"/high_scores/*.dat "$corpus/old_high_scores/"
# The wave reader reads only chunk headers: the first bytes of two generated
# sounds (one of them with a "data" chunk cut short) are seeds enough.
head -c 64 "$build_dir/Connect.wav" >"$corpus/wave_length/Connect-head.wav"
head -c 44 "$build_dir/Tick.wav" >"$corpus/wave_length/Tick-headers.wav"
# The lobby's requests as the game's clients and browsers send them.
mkdir -p "$corpus/lobby_request"
lobby_path=/cgi-bin/VellLobby.cgi
printf 'GET %s?action=list HTTP/1.1\r\nHost: lobby\r\nUser-Agent: Vell/1.0\r\n\r\n' "$lobby_path" \
  >"$corpus/lobby_request/list"
printf 'GET %s?action=add&name=Ada%%27s%%20game%%20%%C3%%A9&version=105&permanent=no&port=4877 HTTP/1.1\r\nHost: lobby\r\n\r\n' \
  "$lobby_path" >"$corpus/lobby_request/add"
printf 'GET %s?action=players&players=Ada%%2C%%20Bea HTTP/1.0\r\nConnection: keep-alive\r\n\r\n' \
  "$lobby_path" >"$corpus/lobby_request/players"
printf '\r\nGET http://lobby%s?action=day&day=12 HTTP/1.1\r\nX-Forwarded-For: 10.0.0.1, 127.0.0.1\r\n\r\nGET / HTTP/1.1\r\n' \
  "$lobby_path" >"$corpus/lobby_request/day-pipelined"
printf 'POST %s HTTP/1.1\r\nContent-Length: 4\r\n\r\nbody' "$lobby_path" >"$corpus/lobby_request/post"
printf '##Software error\xc2\x85 \xff name' >"$corpus/lobby_request/name-only"
themes=("$build_dir"/Themes/*.skn)
if [ -e "${themes[0]}" ]; then
  cp "${themes[@]}" "$corpus/theme/"
else
  echo "make-seeds: no theme files in $build_dir/Themes (built with the desktop code)" >&2
  exit 1
fi
ls -l "$corpus"/*
