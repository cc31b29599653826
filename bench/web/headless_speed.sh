#!/usr/bin/env bash
# Speed of the web build headless under node against the native build on the
# same seeded autoplay run: the best of N runs each (CPU seconds, user+sys).
#   bench/web/headless_speed.sh NATIVE_EXE NODE_JS [RUNS] [game args...]
# Default run: --autoplay=hold --seed 1 --frames 20000. Needs /usr/bin/time
# (Debian's time).
set -euo pipefail
native=$1 nodejs=$2
runs=${3:-3}
shift $(($# >= 3 ? 3 : $#))
args=("$@")
[ ${#args[@]} -eq 0 ] && args=(--autoplay=hold --seed 1 --frames 20000)
resources=$(cd "$(dirname "$0")/../../resources" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

best() {  # command... -> best CPU seconds over the runs
  local best="" i t
  for ((i = 0; i < runs; ++i)); do
    rm -rf "$work/data"
    # time's own line comes last on standard error, after the game's log.
    /usr/bin/time -f '%U %S' "$@" --data-dir "$work/data" >/dev/null 2>"$work/err"
    t=$(tail -1 "$work/err" | awk '{print $1 + $2}')
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN{exit !(a < b)}'; then best=$t; fi
  done
  echo "$best"
}

n=$(best "$native" --headless "${args[@]}")
w=$(best node --no-experimental-fetch "$nodejs" --headless --resources "$resources" "${args[@]}")
echo "native: ${n} s, web under node: ${w} s, ratio $(awk -v a="$w" -v b="$n" 'BEGIN{printf "%.2f", a / b}') (${args[*]})"
