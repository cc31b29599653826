#!/usr/bin/env bash
# Stillstep's one build script: setup, build, run, test, bench.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake g++ pkg-config libsdl2-dev libepoxy-dev libstb-dev libbullet-dev
  libsqlite3-dev sqlite3 libfreetype-dev libfontconfig-dev fonts-dejavu-core
  nlohmann-json3-dev libglm-dev libgtest-dev libgmock-dev libbenchmark-dev
  libgl1-mesa-dri libegl1 libgles2 xvfb xauth clang-14)

BUILD_DIR=${STILLSTEP_BUILD_DIR:-build}
JOBS=${STILLSTEP_JOBS:-$(nproc 2>/dev/null || echo 2)}

missing_packages() {
  local p
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
  done
}

cmd_setup() {
  local missing
  missing=$(missing_packages)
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
  cmd_build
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

cmd_bench() {
  cmd_setup
  configure Release build-release
  cmake --build build-release -j"$JOBS"
  local b
  for b in build-release/bench/bench_*; do
    [ -x "$b" ] && "$b" "$@"
  done
}

case "${1:-}" in
  setup) shift; cmd_setup "$@" ;;
  build) shift; cmd_build "$@" ;;
  run) shift; cmd_run "$@" ;;
  test) shift; cmd_test "$@" ;;
  test-clang) shift; cmd_test_clang "$@" ;;
  bench) shift; cmd_bench "$@" ;;
  *) echo "usage: ./do setup|build|run [game args]|test [ctest args]|test-clang [ctest args]|bench [benchmark args]" >&2; exit 2 ;;
esac
