#!/usr/bin/env bash
# Sets up a Debian machine for Vell, builds it, then plays or tests.
#   ./setup.sh play   install what is missing, build, start the game
#   ./setup.sh test   install what is missing, build, run every test; then the
#                     core tests again built with AddressSanitizer and
#                     UndefinedBehaviorSanitizer (build-asan/), and each fuzz
#                     target for VELL_FUZZ_SECONDS seconds (default 20)
#   ./setup.sh package  install what is missing, build, make the Debian
#                     packages with CPack into build/ (build/*.deb), and
#                     check them with lintian, the desktop entry with
#                     desktop-file-validate and the metainfo with appstreamcli
set -euo pipefail
cd "$(dirname "$0")"

mode=${1:-play}
build_dir=${VELL_BUILD_DIR:-build}
packages=(g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev clang-format
          qt6-base-dev qt6-multimedia-dev qt6-translations-l10n libgl-dev fonts-liberation)
packages+=(libqt6sql6-sqlite libqt6sql6-psql postgresql nginx-light)  # the lobby service and its tests
# The test mode also builds the fuzz targets with clang and libFuzzer.
if [ "$mode" = test ]; then
  packages+=(clang libclang-rt-dev)
fi
# The package mode: dpkg-shlibdeps for the dependencies, and the checkers.
if [ "$mode" = package ]; then
  packages+=(dpkg-dev file lintian appstream desktop-file-utils)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  if [ -z "$(ls -A /var/lib/apt/lists 2>/dev/null | grep -v -e lock -e partial)" ] || ! apt-cache show "${missing[0]}" >/dev/null 2>&1; then
    $sudo apt-get update
  fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}" </dev/null
fi

jobs=$(nproc 2>/dev/null || echo 2)
# The test mode treats every warning as an error, the desktop code's included.
werror=OFF
[ "$mode" = test ] && werror=ON
# The packages install under /usr, and their units name the programs there.
prefix=()
[ "$mode" = package ] && prefix=(-DCMAKE_INSTALL_PREFIX=/usr)
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELL_WERROR=$werror "${prefix[@]}" ${VELL_CMAKE_ARGS:-}
cmake --build "$build_dir" -j "$jobs"

case "$mode" in
  play)
    if [ -x "$build_dir/vell" ]; then
      exec "$build_dir/vell"
    fi
    echo "The desktop window is not built yet: watching a headless computer game instead."
    exec "$build_dir/vell-tool" play --island 0 --colours 4 --level 3 --mode balanced --seed 1
    ;;
  test)
    export QT_QPA_PLATFORM=offscreen
    asan_dir=${VELL_ASAN_BUILD_DIR:-build-asan}
    failed=()
    passed_total=0 failed_total=0
    test_start=$SECONDS
    # Every folder with C++ sources of the project.
    source_folders=(src tests tools bench fuzz)
    stage() { echo; echo "== $1 ($(date +%T))"; }
    # Runs ctest in a build folder and adds its counts to the totals.
    run_ctest() {
      local log rc
      log=$(mktemp)
      (cd "$1" && ctest --output-on-failure -j "$jobs" -LE long) 2>&1 | tee "$log"
      rc=${PIPESTATUS[0]}
      local line total bad
      line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
      if [ -n "$line" ]; then
        bad=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$line")
        total=$(sed -E 's/.* tests failed out of ([0-9]+).*/\1/' <<<"$line")
        passed_total=$((passed_total + total - bad))
        failed_total=$((failed_total + bad))
      fi
      rm -f "$log"
      return "$rc"
    }

    # The sources are listed from the folders that hold them, without git
    # (a source tarball has no .git); a stage that cannot run says why.
    stage "formatting (clang-format --dry-run --Werror)"
    mapfile -d '' sources < <(find "${source_folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) \
                                -print0 2>/dev/null | sort -z)
    if ! command -v clang-format >/dev/null; then
      echo "formatting: cannot run: clang-format is not installed (Debian package clang-format)" >&2
      failed+=("formatting")
    elif [ ${#sources[@]} -eq 0 ]; then
      echo "formatting: cannot run: no .cpp or .h file in ${source_folders[*]}" >&2
      failed+=("formatting")
    elif printf '%s\0' "${sources[@]}" | xargs -0 clang-format --dry-run --Werror; then
      echo "formatting: all ${#sources[@]} source files are formatted"
    else
      echo "formatting: the files named above differ from .clang-format (clang-format -i fixes them)" >&2
      failed+=("formatting")
    fi

    stage "tests"
    run_ctest "$build_dir" || failed+=("tests")

    stage "tests with AddressSanitizer and UndefinedBehaviorSanitizer"
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    if cmake -S . -B "$asan_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELL_UI=OFF \
         -DVELL_BENCH=OFF -DVELL_SANITIZE=ON -DVELL_WERROR=ON &&
       cmake --build "$asan_dir" -j "$jobs"; then
      run_ctest "$asan_dir" || failed+=("sanitizer tests")
    else
      failed+=("sanitizer build")
    fi

    stage "fuzz targets, ${VELL_FUZZ_SECONDS:-20} s each"
    fuzz/run.sh all "${VELL_FUZZ_SECONDS:-20}" || failed+=("fuzzing")

    echo
    if [ ${#failed[@]} -gt 0 ]; then
      echo "./setup.sh test: FAILED: ${failed[*]} (after $((SECONDS - test_start)) s)" >&2
      echo "$passed_total passed, $failed_total failed"
      exit 1
    fi
    echo "./setup.sh test: every stage passed in $((SECONDS - test_start)) s"
    echo "$passed_total passed, $failed_total failed"
    ;;
  package)
    rm -f "$build_dir"/*.deb
    (cd "$build_dir" && cpack -G DEB)
    echo
    echo "== checks"
    status=0
    desktop-file-validate resources/vell.desktop || status=1
    for m in "$build_dir"/*.metainfo.xml; do
      # The screenshots' web address is not fetched here (--no-net).
      appstreamcli validate --no-net "$m" || status=1
    done
    # Errors fail; warnings are printed (README.md, "Packages", explains those left).
    lintian --fail-on error --tag-display-limit 0 "$build_dir"/*.deb || status=1
    echo
    ls -l "$build_dir"/*.deb
    exit $status
    ;;
  *)
    echo "usage: ./setup.sh play|test|package" >&2
    exit 2
    ;;
esac
