#!/usr/bin/env bash
# Builds the Debian package of a build folder, unpacks it into a scratch root and
# plays from there: the installed program, started from another folder, must find
# its content, play a stored report case byte for byte and draw in a window. Also
# checks what the package holds and needs, and that a program without its content
# says so.
#   check_package.sh CPACK BUILD_DIR
set -euo pipefail
cpack=$1 build=$2
here=$(cd "$(dirname "$0")" && pwd)
reports=$here/../reports
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package: $*"; exit 1; }

"$cpack" --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || {
  tail -20 "$work/cpack.log"; fail "cpack failed"; }
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}

# What it needs: the libraries it links (found by dpkg-shlibdeps) and what it opens at run time.
depends=$(dpkg-deb -f "$deb" Depends)
for p in libsdl2-2.0-0 libbullet3.24 libsqlite3-0 libfreetype6 libfontconfig1 libepoxy0 libgl1 fonts-dejavu-core; do
  [[ ", $depends," == *", $p "* || ", $depends," == *", $p,"* ]] || fail "Depends lacks $p: $depends"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
for f in usr/bin/stillstep usr/share/stillstep/Scene/BuildList.json \
         usr/share/applications/stillstep.desktop usr/share/icons/hicolor/256x256/apps/stillstep.png; do
  [ -f "$root/$f" ] || fail "the package has no $f"
done
[ -x "$root/usr/bin/stillstep" ] || fail "usr/bin/stillstep is not executable"
desktop-file-validate "$root/usr/share/applications/stillstep.desktop" || fail "the desktop entry is not valid"
# The icon is a PNG of 256 x 256 (signature, then the IHDR width and height).
header=$(od -An -tx1 -N24 "$root/usr/share/icons/hicolor/256x256/apps/stillstep.png" | tr -d ' \n')
[ "${header:0:16}" = 89504e470d0a1a0a ] || fail "the icon is not a PNG"
[ "${header:32:16}" = 0000010000000100 ] || fail "the icon is not 256 x 256 (IHDR ${header:32:16})"

# Play a stored report case from another working folder, with nothing of the build in reach.
case=hold-1
args=$(awk -v n="$case" '$1 == n { $1 = ""; print }' "$reports/cases.txt")
[ -n "$args" ] || fail "no case $case in cases.txt"
mkdir -p "$work/elsewhere"
# shellcheck disable=SC2086
(cd "$work/elsewhere" && "$root/usr/bin/stillstep" --headless --data-dir "$work/data" --report "$work/$case.json" $args \
   2>"$work/play.log") || { tail -5 "$work/play.log"; fail "the installed game exited with an error"; }
cmp -s "$work/$case.json" "$reports/$case.json" || {
  diff "$reports/$case.json" "$work/$case.json" | head -20 || true
  fail "the installed game's report differs from tests/reports/$case.json"; }

# And in a window (under a virtual display): the frame it captures is the game's size.
(cd "$work/elsewhere" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24" \
   "$root/usr/bin/stillstep" --frames 40 --screenshot "30:$work/shot.png" --data-dir "$work/window-data" \
   >"$work/window.log" 2>&1) || { tail -5 "$work/window.log"; fail "the installed game failed in a window"; }
[ -f "$work/shot.png" ] || { tail -5 "$work/window.log"; fail "the installed game drew no frame"; }
shot=$(od -An -tx1 -j16 -N8 "$work/shot.png" | tr -d ' \n')
[ "$shot" = 0000021c000003c0 ] || fail "the installed game's frame is not 540 x 960 (IHDR $shot)"

# The program alone, without its content: a clear error naming where it looked.
mkdir -p "$work/lone"
cp "$root/usr/bin/stillstep" "$work/lone/"
if "$work/lone/stillstep" --headless --frames 1 --data-dir "$work/lone-data" >"$work/lone.log" 2>&1; then
  fail "the program started without any content"
fi
grep -q "no content folder found (looked in $work/lone/resources, $work/share/stillstep); give one with --resources DIR" \
  "$work/lone.log" || { cat "$work/lone.log"; fail "the missing content is not reported clearly"; }
# --resources still wins over the content found next to the program.
(cd "$work/elsewhere" && "$work/lone/stillstep" --headless --frames 60 --data-dir "$work/lone-data" \
   --resources "$root/usr/share/stillstep" >"$work/given.log" 2>&1) || { tail -5 "$work/given.log"; fail "--resources was not used"; }
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes; Depends: $depends"
