#!/usr/bin/env bash
# Builds SDL2, Bullet, FreeType and SQLite with emcc from Debian's source
# packages, once, into a cache: $1/prefix (headers, static libraries, CMake
# files). Emscripten's own ports download from the internet, which does not
# work here, so the libraries come from the same Debian release as the native
# build. A stamp records the sources and the flags: a second run with the same
# stamp does nothing.
#
# Usage: web/build_libs.sh CACHE_DIR   (./do web calls it; needs emscripten,
# dpkg-dev and tcl, which ./do setup installs)
set -euo pipefail

cache=$(mkdir -p "$1" && cd "$1" && pwd)
jobs=${STILLSTEP_JOBS:-$(nproc 2>/dev/null || echo 2)}
here=$(cd "$(dirname "$0")" && pwd)
prefix=$cache/prefix
src=$cache/src
packages=(libsdl2 bullet freetype sqlite3)
flags="-O2"

stamp_text() {
  echo "script $(sha256sum "$here/build_libs.sh" | cut -d' ' -f1)"
  echo "emcc $(emcc --version 2>/dev/null | head -1)"
  echo "flags $flags"
  local p
  for p in "${packages[@]}"; do
    echo "$p $(apt-cache showsrc --only-source "$p" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -1)"
  done
}

# Source packages need deb-src entries for the suites the machine installs from.
ensure_source_list() {
  apt-cache showsrc --only-source libsdl2 2>/dev/null | grep -q '^Version:' && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  (
    flock 9
    if ! apt-cache showsrc --only-source libsdl2 2>/dev/null | grep -q '^Version:'; then
      local list=/etc/apt/sources.list.d/debian.sources
      if [ -f "$list" ]; then
        sed 's/^Types: deb$/Types: deb-src/' "$list" | $sudo tee /etc/apt/sources.list.d/stillstep-src.sources >/dev/null
      elif [ -f /etc/apt/sources.list ]; then
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $sudo tee /etc/apt/sources.list.d/stillstep-src.list >/dev/null
      else
        echo "web libraries: no Debian source list to copy" >&2
        exit 1
      fi
      $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq >/dev/null
    fi
  ) 9>"${TMPDIR:-/tmp}/stillstep-apt.lock"
}

ensure_source_list
want=$(stamp_text)
if [ -f "$cache/stamp" ] && [ "$(cat "$cache/stamp")" = "$want" ] && [ -f "$prefix/lib/libsqlite3.a" ]; then
  exit 0
fi

echo "web libraries: building SDL2, Bullet, FreeType and SQLite with emcc into $cache" >&2
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
rm -rf "$prefix" "$src" "$cache/stamp"
mkdir -p "$prefix" "$src"
cd "$src"
apt-get source --download-only -qq "${packages[@]}" >/dev/null 2>&1 ||
  apt-get source --download-only "${packages[@]}"

unpack() {  # package name -> unpacked folder on stdout
  local dsc
  dsc=$(ls "$src/$1"_*.dsc | head -1)
  dpkg-source -x --skip-patches "$dsc" "$src/$1" >"$src/$1.unpack.log" 2>&1
  echo "$src/$1"
}

cmake_lib() {  # source folder, then CMake options
  echo "web libraries: $(basename "$1") ($(date +%T))" >&2
  local dir=$1
  shift
  emcmake cmake -S "$dir" -B "$dir/build-em" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" "$@" >"$dir/configure.log" 2>&1 ||
    { tail -30 "$dir/configure.log" >&2; return 1; }
  cmake --build "$dir/build-em" -j"$jobs" >"$dir/build.log" 2>&1 || { tail -30 "$dir/build.log" >&2; return 1; }
  cmake --install "$dir/build-em" >/dev/null
}

sdl=$(unpack libsdl2)
cmake_lib "$sdl" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF

bullet=$(unpack bullet)
cmake_lib "$bullet" -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
  -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DINSTALL_LIBS=ON \
  -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF

freetype=$(unpack freetype)
cmake_lib "$freetype" -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_ZLIB=ON

# Debian's SQLite source has no amalgamation: make it with the host's tools, then compile it with emcc.
sqlite=$(unpack sqlite3)
mkdir -p "$sqlite/host"
(cd "$sqlite/host" && ../configure >configure.log 2>&1 && make sqlite3.c >make.log 2>&1) ||
  { tail -30 "$sqlite/host/"*.log >&2; exit 1; }
emcc $flags -c "$sqlite/host/sqlite3.c" -o "$sqlite/host/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION
emar rcs "$prefix/lib/libsqlite3.a" "$sqlite/host/sqlite3.o"
mkdir -p "$prefix/include"
cp "$sqlite/host/sqlite3.h" "$prefix/include/"

# The sources are no longer needed; the installed prefix is the cache.
rm -rf "$src"
echo "$want" >"$cache/stamp"
echo "web libraries: done" >&2
