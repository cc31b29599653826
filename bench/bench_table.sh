#!/usr/bin/env bash
# Runs every benchmark of a Release build, then measures the game as a
# player meets it, and prints the figures the game is held to as one table:
#   bench_table.sh BUILD_DIR [benchmark args...]
# With STILLSTEP_BENCH_BASELINE=OTHER_BUILD_DIR the same figures of another
# build (main before a change) come in a column of their own, with the ratio.
#
# Without a display the rendering benchmarks and the windowed runs use SDL's
# offscreen driver (Mesa's EGL); under xvfb-run the windowed runs are made a
# second time in a virtual X display. Start-up and memory are measured against
# build/bench/empty_window: an SDL2 window with a GL 3.3 context that clears
# once and quits. Two floors sit between the two, run by the game's own
# executable with one frame of the content in bench/floor/: "clear" is a
# camera that only clears (the engine's start-up: libraries, save file, font,
# sound device, shaders compiled); "title" is the least that draws what the
# title's first visible frame needs (a lit, shadowed cube on a road, the sky,
# a panel and a text), so over "clear" it is the driver building and running
# those pipelines. Headless figures are CPU time (the held frame in the
# thread's own time, autoplay in the process's), which a busy machine
# disturbs less than the clock; drawing and start-up are wall time. Shared
# machines are noisy: read the ratios, measured side by side in one run.
set -uo pipefail
build=$(cd "$1" && pwd); shift
floors=$(cd "$(dirname "$0")" && pwd)/floor
base=${STILLSTEP_BENCH_BASELINE:-}
[ -n "$base" ] && base=$(cd "$base" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then export SDL_VIDEODRIVER=offscreen; fi
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work}

# 1. Every Google Benchmark program, as before, keeping a CSV of each.
run_benchmarks() {  # DIR TAG
  local b
  for b in "$1"/bench/bench_*; do
    [ -x "$b" ] || continue
    "$b" --benchmark_out="$work/$2.$(basename "$b").csv" --benchmark_out_format=csv "${@:3}"
  done
}
run_benchmarks "$build" new "$@"
[ -n "$base" ] && run_benchmarks "$base" old --benchmark_filter='Stage30'
# The drawn frame again with Mesa's rasterizer on the calling thread: its CPU
# time is then all the work of the frame, which other programs on a busy
# machine disturb far less than the clock.
one_core() {  # DIR TAG
  [ -x "$1/bench/bench_game_render" ] || return 0
  LP_NUM_THREADS=0 "$1/bench/bench_game_render" --benchmark_filter='Stage30' \
    --benchmark_out="$work/$2.render_one_core.csv" --benchmark_out_format=csv >/dev/null
}
one_core "$build" new
[ -n "$base" ] && one_core "$base" old

# A column of a benchmark's CSV row ("-" if missing).
csv() {  # FILE BENCHMARK COLUMN
  [ -f "$1" ] || { echo -; return; }
  awk -F, -v want="$2" -v col="$3" '
    /^name,/ { for (i = 1; i <= NF; ++i) { h = $i; gsub(/"/, "", h); idx[h] = i }; next }
    idx["name"] { n = $1; gsub(/"/, "", n); if (n == want && (col in idx) && $idx[col] != "") { print $idx[col]; found = 1; exit } }
    END { if (!found) print "-" }' "$1"
}

# 2. Whole runs of the game: launch to exit, peak memory.
launch() { "$build/bench/launch_stats" "$@" 2>/dev/null || echo "- - - -"; }
game_runs() {  # TAG EXE: autoplay, then windowed start and memory
  local exe=$2 d="$work/data.$1"
  read -r _ _ _ cpu <<<"$(launch 1 "$exe" --headless --autoplay --seed 1 --frames 20000 --data-dir "$d.auto")"
  echo "$cpu" >"$work/$1.autoplay"
  windowed "$1" "$exe" offscreen
}
windowed() {  # TAG EXE SUFFIX: the title's first visible frame is the second
  local d="$work/data.$1.$3"
  launch 1 "$2" --data-dir "$d" --frames 2 >/dev/null  # the save file exists from here on
  launch 5 "$2" --data-dir "$d" --frames 2 >"$work/$1.start.$3"
  launch 1 "$2" --data-dir "$d" --frames 240 >"$work/$1.memory.$3"
}
# The floors: one frame each, the first visible one.
floor_runs() {  # SUFFIX
  local f
  for f in clear title; do
    launch 1 "$build/stillstep" --resources "$floors/$f" --data-dir "$work/data.$f.$1" --frames 1 >/dev/null
    launch 5 "$build/stillstep" --resources "$floors/$f" --data-dir "$work/data.$f.$1" --frames 1 >"$work/$f.start.$1"
  done
}
empty_runs() {  # SUFFIX: the reference's start and memory come from the same runs
  launch 5 "$build/bench/empty_window" >"$work/empty.start.$1"
  cp "$work/empty.start.$1" "$work/empty.memory.$1"
}
empty_runs offscreen
floor_runs offscreen
game_runs new "$build/stillstep"
[ -n "$base" ] && game_runs old "$base/stillstep"
if command -v xvfb-run >/dev/null; then
  # One virtual display for all of them, so each pays the same for it. The
  # functions above go along as text, the folders as the environment.
  export build work floors base
  xvfb-run -a -s "-screen 0 1280x1024x24" env -u SDL_VIDEODRIVER bash -c "$(declare -f launch windowed floor_runs empty_runs)"'
    empty_runs xvfb
    floor_runs xvfb
    windowed new "$build/stillstep" xvfb
    if [ -n "$base" ]; then windowed old "$base/stillstep" xvfb; fi'
fi

# 3. The table.
field() { [ -f "$1" ] && awk -v n="$2" '{ print $n }' "$1" || echo -; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "-" || b == "-" || b == 0) print "-"; else printf "%.2f", a / b }'; }
per_obstacle() {  # TAG
  local f="$work/$1.bench_stage.csv"
  local a b na nb
  a=$(csv "$f" BM_Stage30HeldFrame/keep:100/iterations:6000 median_us)
  b=$(csv "$f" BM_Stage30HeldFrame/keep:25/iterations:6000 median_us)
  na=$(csv "$f" BM_Stage30HeldFrame/keep:100/iterations:6000 obstacles)
  nb=$(csv "$f" BM_Stage30HeldFrame/keep:25/iterations:6000 obstacles)
  awk -v a="$a" -v b="$b" -v na="$na" -v nb="$nb" 'BEGIN {
    if (a == "-" || b == "-" || na == nb) print "-"; else printf "%.3f", (a - b) / (na - nb) }'
}
row() {  # NAME NEW OLD AIM
  printf '%-46s %12s %12s %8s   %s\n' "$1" "$2" "$3" "$(ratio "$2" "$3")" "$4"
}
stage() { csv "$work/$1.bench_stage.csv" BM_Stage30HeldFrame/keep:100/iterations:6000 "$2"; }
old_stage() {  # the column of an older bench_stage, if it had one
  local v
  v=$(stage old "$1")
  [ "$v" = - ] && [ "$1" = median_us ] && v=$(csv "$work/old.bench_stage.csv" \
    BM_Stage30HeldFrame/iterations:3000/repeats:3_median cpu_time)
  echo "$v"
}
auto_us() { awk -v ms="$(cat "$work/$1.autoplay" 2>/dev/null || echo -)" 'BEGIN {
  if (ms == "-" || ms == "") print "-"; else printf "%.1f", ms * 1000 / 20000 }'; }
render() { csv "$work/$1.bench_game_render.csv" BM_Stage30RenderFrame/iterations:200 "$2"; }
render_one_core() { csv "$work/$1.render_one_core.csv" BM_Stage30RenderFrame/iterations:200 cpu_time; }

echo
echo "Stillstep figures ($(date -u +%F\ %H:%MZ), $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg))"
printf '%-46s %12s %12s %8s   %s\n' "figure" "this build" "baseline" "ratio" "aim"
row "stage 30 held frame, median (us)" "$(stage new median_us)" "$(old_stage median_us)" "<= 15"
row "stage 30 held frame, p99 (us)" "$(stage new p99_us)" "$(old_stage p99_us)" "<= 30"
row "stage 30 held frame, cost per obstacle (us)" "$(per_obstacle new)" "$(per_obstacle old)" "<= 0.2"
row "headless autoplay, CPU per frame (us)" "$(auto_us new)" "$(auto_us old)" "baseline / 4"
row "stage 30 frame drawn at 540x960, median (ms)" "$(render new median_ms)" "$(render old median_ms)" "<= 8"
row "  its work, rasterized on one core (CPU ms)" "$(render_one_core new)" "$(render_one_core old)" ""
for where in offscreen xvfb; do
  [ -f "$work/empty.start.$where" ] || continue
  e=$(field "$work/empty.start.$where" 1)
  em=$(field "$work/empty.memory.$where" 3)
  n=$(field "$work/new.start.$where" 1)
  o=$(field "$work/old.start.$where" 1)
  row "empty window, start to exit ($where, ms)" "$e" "$e" ""
  for f in clear title; do
    v=$(field "$work/$f.start.$where" 1)
    row "  floor \"$f\", start to exit ($where, ms)" "$v" - ""
    row "    over the empty window ($where)" "$(ratio "$v" "$e")" - ""
  done
  row "start to first title frame ($where, ms)" "$n" "$o" ""
  row "  the same over the empty window ($where)" "$(ratio "$n" "$e")" "$(ratio "$o" "$e")" "<= 1.5"
  t=$(field "$work/title.start.$where" 1)
  row "  the same over the floor \"title\" ($where)" "$(ratio "$n" "$t")" "$(ratio "$o" "$t")" ""
  nm=$(field "$work/new.memory.$where" 3)
  om=$(field "$work/old.memory.$where" 3)
  row "empty window, peak memory ($where, KiB)" "$em" "$em" ""
  for f in clear title; do
    v=$(field "$work/$f.start.$where" 3)
    row "  floor \"$f\", peak memory ($where, KiB)" "$v" - ""
    row "    over the empty window ($where)" "$(ratio "$v" "$em")" - ""
  done
  row "peak memory in a window ($where, KiB)" "$nm" "$om" ""
  row "  the same over the empty window ($where)" "$(ratio "$nm" "$em")" "$(ratio "$om" "$em")" "<= 1.3"
  t=$(field "$work/title.start.$where" 3)
  row "  the same over the floor \"title\" ($where)" "$(ratio "$nm" "$t")" "$(ratio "$om" "$t")" ""
done
