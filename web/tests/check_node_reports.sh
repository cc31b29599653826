#!/usr/bin/env bash
# Plays one seeded autoplay run headless both natively and as the web build
# under node, and compares the two JSON reports byte for byte: the browser
# build plays exactly the same game.
#   check_node_reports.sh NATIVE_EXE NODE_JS RESOURCES [game args...]
set -euo pipefail
native=$1 nodejs=$2 resources=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$native" --headless --data-dir "$work/native" --report "$work/native.json" "$@" 2>"$work/native.log" ||
  { echo "native run failed:"; tail -5 "$work/native.log"; exit 1; }
node --no-experimental-fetch "$nodejs" --headless --resources "$resources" --data-dir "$work/web" \
  --report "$work/web.json" "$@" 2>"$work/web.log" ||
  { echo "web run under node failed:"; tail -5 "$work/web.log"; exit 1; }
if ! cmp -s "$work/native.json" "$work/web.json"; then
  echo "the web build's report differs from the native one ($*):"
  diff "$work/native.json" "$work/web.json" | head -20 || true
  exit 1
fi
echo "same report natively and under node ($*): $(grep -c '"stage"' "$work/web.json") runs"
