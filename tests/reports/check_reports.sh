#!/usr/bin/env bash
# Plays every case of cases.txt headless and compares its JSON report, byte for
# byte, with the stored one: any change to what happens in play shows here.
# With --update it stores the new reports instead (only after a deliberate change
# of the rules or the autoplayer). A case name plays only that case.
#   check_reports.sh EXE [--update] [NAME]
set -euo pipefail
exe=$1; shift
update=""
if [ "${1:-}" = "--update" ]; then update=--update; shift; fi
only=${1:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
while read -r name args; do
  case "$name" in ''|'#'*) continue ;; esac
  [ -n "$only" ] && [ "$only" != "$name" ] && continue
  # shellcheck disable=SC2086
  "$exe" --headless --data-dir "$work/$name" --report "$work/$name.json" $args 2>"$work/$name.log" || {
    echo "$name: the game exited with $?"; tail -5 "$work/$name.log"; status=1; continue; }
  if [ "$update" = "--update" ]; then
    cp "$work/$name.json" "$here/$name.json"
  elif ! cmp -s "$work/$name.json" "$here/$name.json"; then
    echo "$name: report differs from tests/reports/$name.json"
    diff "$here/$name.json" "$work/$name.json" | head -20 || true
    status=1
  fi
done < "$here/cases.txt"
exit $status
