#!/usr/bin/env bash
# The engine's modules in layers, bottom first: a file of engine/ may include
# its own module and modules of lower layers only, and nothing outside
# engine/ (the game sits on top of the engine, never under it). Prints every
# include that breaks this and fails; a new module folder fails until it is
# given a layer here.
#   check_layers.sh [ROOT]         checks ROOT/engine (default: this checkout)
#   check_layers.sh --self-test    shows the check fails on an upward include
set -euo pipefail

layer_of() {
  case "$1" in
    core) echo 0 ;;
    scene) echo 1 ;;
    input | store | physics | render | audio) echo 2 ;;
    ui) echo 3 ;;         # draws through render, reads input
    animation) echo 4 ;;  # animates UI graphics and figures' meshes
    services) echo 5 ;;   # platform stand-ins with their own views
    app) echo 6 ;;        # settings, registration, the window and the frame loop
    testing) echo 7 ;;    # the headless harness drives the app
    *) echo "" ;;
  esac
}

check() {
  local root=$1 status=0 file module target line mine theirs
  while IFS= read -r file; do
    module=${file#engine/}
    module=${module%%/*}
    mine=$(layer_of "$module")
    if [ -z "$mine" ]; then
      echo "$file: module engine/$module has no layer in check_layers.sh"
      status=1
      continue
    fi
    while IFS= read -r line; do
      target=${line#*\"}
      target=${target%%\"*}
      case "$target" in
        engine/*/*) ;;
        *)
          echo "$file: includes \"$target\", which is not part of the engine"
          status=1
          continue
          ;;
      esac
      target=${target#engine/}
      target=${target%%/*}
      [ "$target" = "$module" ] && continue
      theirs=$(layer_of "$target")
      if [ -z "$theirs" ] || [ "$theirs" -ge "$mine" ]; then
        echo "$file: engine/$module includes engine/$target, which is not below it"
        status=1
      fi
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$root/$file" || true)
  done < <(cd "$root" && find engine -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
  return $status
}

self_test() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/engine/core" "$work/engine/scene" "$work/engine/app"
  printf '#include "engine/core/log.h"\n' >"$work/engine/scene/scene.cpp"
  printf '#include "engine/scene/scene.h"\n#include "engine/core/log.h"\n' >"$work/engine/app/engine.cpp"
  check "$work" >/dev/null || { echo "self-test: a tree with only downward includes was refused"; exit 1; }
  local bad
  for bad in '#include "engine/app/engine.h"' '#include "engine/scene/scene.h"' \
             '#include "director/game_main.h"'; do
    printf '%s\n' "$bad" >"$work/engine/core/log.cpp"
    if check "$work" >/dev/null; then
      echo "self-test: engine/core with $bad was not refused"
      exit 1
    fi
  done
  printf '\n' >"$work/engine/core/log.cpp"
  mkdir -p "$work/engine/telepathy" && printf '\n' >"$work/engine/telepathy/link.cpp"
  if check "$work" >/dev/null; then
    echo "self-test: a module with no layer was not refused"
    exit 1
  fi
  echo "self-test: upward, sideways and outside includes and unknown modules are refused"
}

if [ "${1:-}" = "--self-test" ]; then
  self_test
else
  root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
  check "$root" && echo "engine layers: no include points upward"
fi
