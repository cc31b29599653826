#!/usr/bin/env bash
# Stillstep's one build script: setup, build, run, test, bench.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake g++ pkg-config libsdl2-dev libepoxy-dev libstb-dev libbullet-dev
  libsqlite3-dev sqlite3 libfreetype-dev libfontconfig-dev fonts-dejavu-core
  nlohmann-json3-dev libglm-dev libgtest-dev libgmock-dev libbenchmark-dev
  libgl1-mesa-dri libegl1 libgles2 xvfb xauth clang-14
  dpkg-dev desktop-file-utils)

# The browser build's extras: emcc, a browser for its tests, Debian's source
# tools (the libraries are built from source packages), tcl for SQLite's
# amalgamation, fonttools to cut the font down to the characters we show.
WEB_PACKAGES=(emscripten chromium dpkg-dev tcl fonttools)

BUILD_DIR=${STILLSTEP_BUILD_DIR:-build}
WEB_DIR=${STILLSTEP_WEB_DIR:-build-web}
JOBS=${STILLSTEP_JOBS:-$(nproc 2>/dev/null || echo 2)}

missing_packages() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
  done
}

install_packages() {
  local missing
  missing=$(missing_packages "$@")
  [ -z "$missing" ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "setup: installing $(echo $missing | wc -w) packages" >&2
  # One installer at a time: builds started side by side would otherwise fail on apt's lock.
  (
    flock 9
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq >/dev/null
    # shellcheck disable=SC2086
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing >/dev/null
  ) 9>"${TMPDIR:-/tmp}/stillstep-apt.lock"
}

cmd_setup() {
  install_packages "${PACKAGES[@]}"
}

# Node and npm may come with the machine rather than from Debian; Debian's
# packages are installed only when the commands are missing.
setup_web() {
  cmd_setup
  local extra=()
  command -v node >/dev/null || extra+=(nodejs)
  command -v npm >/dev/null || extra+=(npm)
  install_packages "${WEB_PACKAGES[@]}" "${extra[@]}"
}

# configure TYPE DIR [cmake options]
configure() {
  local type=$1 dir=$2
  shift 2
  local werror=OFF
  [ "${CI:-}" = "true" ] && werror=ON
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$type" -DSTILLSTEP_WERROR="$werror" "$@" >/dev/null
}

cmd_build() {
  cmd_setup
  configure "${BUILD_TYPE:-RelWithDebInfo}" "$BUILD_DIR"
  cmake --build "$BUILD_DIR" -j"$JOBS"
}

cmd_run() {
  cmd_setup
  configure Release build-release
  cmake --build build-release -j"$JOBS" --target stillstep
  exec ./build-release/stillstep "$@"
}

cmd_test() {
  cmd_web
  cmd_setup
  configure "${BUILD_TYPE:-RelWithDebInfo}" "$BUILD_DIR" -DSTILLSTEP_WEB_DIR="$PWD/$WEB_DIR"
  cmake --build "$BUILD_DIR" -j"$JOBS"
  ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$JOBS" "$@"
  cmd_test_clang "$@"
}

# The same project built by Clang 14 into its own folder, so code only GCC accepts
# shows at once. It skips the benchmarks and the tests that draw in a window
# (they would double its time and test the GL driver, not the compiler).
cmd_test_clang() {
  cmd_setup
  local dir="${BUILD_DIR}-clang"
  configure Release "$dir" -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DSTILLSTEP_BENCHMARKS=OFF
  cmake --build "$dir" -j"$JOBS"
  ctest --test-dir "$dir" --output-on-failure -j"$JOBS" -LE display "$@"
}

# The browser build in $WEB_DIR: the emcc-built libraries (cached in
# $WEB_DIR/libs), the program, its data and page, and the test tools of web/.
cmd_web() {
  setup_web
  export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
  web/build_libs.sh "$WEB_DIR/libs"
  local werror=OFF
  [ "${CI:-}" = "true" ] && werror=ON
  emcmake cmake -S . -B "$WEB_DIR" -DCMAKE_BUILD_TYPE=Release -DSTILLSTEP_WERROR="$werror" \
    -DSTILLSTEP_WEB_LIBS="$PWD/$WEB_DIR/libs/prefix" >/dev/null
  cmake --build "$WEB_DIR" -j"$JOBS"
  # The browser tests' tools (playwright-core drives Debian's chromium).
  if [ ! -f web/node_modules/.package-lock.json ] || ! cmp -s web/package-lock.json web/node_modules/.stamp-lock; then
    (cd web && npm ci --no-audit --no-fund --loglevel=error >/dev/null && cp package-lock.json node_modules/.stamp-lock)
  fi
}

cmd_web_serve() {
  local port=${1:-8080}
  [ -f "$WEB_DIR/stillstep.wasm" ] || cmd_web
  exec node web/serve.mjs "$WEB_DIR" "$port" "${STILLSTEP_SERVE_HOST:-127.0.0.1}"
}

# The Debian package of a Release build: build-release/stillstep_<version>_<arch>.deb.
cmd_package() {
  cmd_setup
  configure Release build-release
  cmake --build build-release -j"$JOBS" --target stillstep stillstep_icon
  (cd build-release && cpack -G DEB >/dev/null)
  ls build-release/stillstep_*.deb
}

cmd_bench() {
  cmd_setup
  configure Release build-release
  cmake --build build-release -j"$JOBS"
  # Every benchmark, then the figures as one table (see bench/bench_table.sh).
  bench/bench_table.sh build-release "$@"
}

# Fuzzing with clang's libFuzzer, AddressSanitizer and UBSan: every target of
# fuzz/ for SECONDS each (default 60), side by side. Seeds come from
# fuzz/corpus/<target>/ (never written); new inputs go to build-fuzz/corpus/,
# crashes to build-fuzz/crashes/<target>/.
cmd_fuzz() {
  local seconds=${1:-60}
  PACKAGES+=(libclang-rt-14-dev)
  cmd_setup
  configure RelWithDebInfo build-fuzz -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DSTILLSTEP_FUZZ=ON -DSTILLSTEP_BENCHMARKS=OFF
  cmake --build build-fuzz -j"$JOBS"
  local t pids=()
  local targets=(stage_table resources input_script command_line store_open)
  for t in "${targets[@]}"; do
    mkdir -p "build-fuzz/corpus/$t" "build-fuzz/crashes/$t"
    SDL_VIDEODRIVER=dummy "build-fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="build-fuzz/crashes/$t/" "build-fuzz/corpus/$t" "fuzz/corpus/$t" \
      >"build-fuzz/$t.log" 2>&1 &
    pids+=($!)
  done
  local status=0 i=0
  for t in "${targets[@]}"; do
    wait "${pids[$i]}" || status=1
    i=$((i + 1))
    printf '%-14s %12s executions  %s crash file(s)\n' "$t" \
      "$(sed -n 's/^stat::number_of_executed_units: *//p' "build-fuzz/$t.log" | tail -1)" \
      "$(find "build-fuzz/crashes/$t" -type f | wc -l)"
  done
  [ $status -eq 0 ] || echo "fuzz: a target failed; see build-fuzz/<target>.log and build-fuzz/crashes/" >&2
  return $status
}

case "${1:-}" in
  setup) shift; cmd_setup "$@" ;;
  build) shift; cmd_build "$@" ;;
  run) shift; cmd_run "$@" ;;
  test) shift; cmd_test "$@" ;;
  test-clang) shift; cmd_test_clang "$@" ;;
  package) shift; cmd_package "$@" ;;
  bench) shift; cmd_bench "$@" ;;
  fuzz) shift; cmd_fuzz "$@" ;;
  web) shift; cmd_web "$@" ;;
  web-serve) shift; cmd_web_serve "$@" ;;
  *) echo "usage: ./do setup|build|run [game args]|test [ctest args]|test-clang [ctest args]|package|bench [benchmark args]|fuzz [seconds]|web|web-serve [PORT]" >&2; exit 2 ;;
esac
