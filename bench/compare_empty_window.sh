#!/bin/bash
# The game beside an empty SDL window of the same size (bench/empty_window.c: 540x960, logical
# 1080x1920, accelerated renderer with vsync, clear and present at 60 fps), run in turns under
# the same display, and the ratios of their figures:
#   CPU while the menu sits idle for 10 s, and while a level (2:255) sits idle;
#   CPU while a finger drags over the board, per second and per frame run (p50);
#   start to first present; peak RSS at the first present.
#
#   bench/compare_empty_window.sh [HEXAYA] [RUNS]      (DISPLAY must name the display)
#
# HEXAYA defaults to build/app/hexaya, RUNS (pairs per figure, medians shown) to 3. The drag
# needs xdotool; without it that row is left out. Idle CPU is read from /proc around a 10 s
# window that starts 3 s after the program, every thread counted.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
hexaya=$(realpath "${1:-$here/../build/app/hexaya}")
runs=${2:-3}
if [ -z "${DISPLAY:-}" ]; then
  echo "compare_empty_window: DISPLAY is not set (start one: Xvfb :N -screen 0 1080x1920x24 &)" >&2
  exit 2
fi
[ -x "$hexaya" ] || { echo "compare_empty_window: no game at $hexaya" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/hexaya-compare-XXXXXX")
trap 'rm -rf "$work"' EXIT
empty="$work/empty_window"
# shellcheck disable=SC2046 # pkg-config prints several words on purpose
cc -O2 "$here/empty_window.c" $(pkg-config --cflags --libs sdl2) -o "$empty"

# A data folder of a later run: past the onboarding, the database made (the solver plays 1:1).
data="$work/data"
"$hexaya" --headless --solve-all --to 001001 --data-dir "$data" >/dev/null 2>"$work/solve.log" ||
  { echo "compare_empty_window: could not prepare a data folder:" >&2; tail -5 "$work/solve.log" >&2; exit 1; }

field() { sed -E "s/.*\"$1\":([-0-9.]+).*/\1/" "$2"; }
cpu_ns() {  # every thread of the process, nanoseconds
  local t=0 a _
  for f in /proc/"$1"/task/*/schedstat; do
    read -r a _ < "$f" 2>/dev/null && t=$((t + a))
  done
  echo "$t"
}
median() { sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf (b > 0 ? "%.2f" : "-"), a / b}'; }

# CPU milliseconds of the 10 s from 3 s after the start; the program runs 14 s of itself.
idle_cpu_ms() {
  "$@" >"$work/out" 2>/dev/null &
  local pid=$! a b
  sleep 3
  a=$(cpu_ns "$pid")
  sleep 10
  b=$(cpu_ns "$pid")
  wait "$pid" || true
  awk -v a="$a" -v b="$b" 'BEGIN {printf "%.1f", (b - a) / 1e6}'
}

# Milliseconds from just before the start to the first present, and the peak RSS then (kB).
first_present() {
  local t0=$EPOCHREALTIME
  "$@" >"$work/out" 2>/dev/null
  awk -v t0="$t0" -v t1="$(field first_present_epoch_ms "$work/out")" \
    -v rss="$(field first_present_peak_rss_kb "$work/out")" 'BEGIN {printf "%.1f %d\n", t1 - t0 * 1000, rss}'
}

# A finger pressed on the board that moves between two cells for 3 s: the CPU-ms per second of
# the drag (from /proc) and per frame (p50 of the frames the program ran, from its JSON line).
drag() {
  "$@" >"$work/out" 2>/dev/null &
  local pid=$! win x y i a=0 b=0 t0 t1
  sleep 2.5
  win=$(xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)
  if [ -n "$win" ]; then
    eval "$(xdotool getwindowgeometry --shell "$win")"
    # Over the first board of 2:255 with --seed 1: from cell to cell and back.
    x=$((X + WIDTH * 28 / 100)) y=$((Y + HEIGHT * 77 / 100))
    xdotool mousemove "$x" "$y" mousedown 1
    t0=$EPOCHREALTIME a=$(cpu_ns "$pid")
    for i in $(seq 60); do
      xdotool mousemove $((x + (i % 4) * WIDTH * 3 / 100)) $((y + (i % 4) * HEIGHT * 1 / 100))
      sleep 0.05
    done
    t1=$EPOCHREALTIME b=$(cpu_ns "$pid")
    xdotool mouseup 1
  fi
  wait "$pid" || true
  awk -v a="$a" -v b="$b" -v t0="${t0:-0}" -v t1="${t1:-1}" -v f="$(field cpu_ms_per_frame_p50 "$work/out")" \
    'BEGIN {printf "%.1f %s\n", (b - a) / 1e6 / (t1 - t0), f}'
}

game=("$hexaya" --data-dir "$data" --seed 1)
declare -A A B
for ((r = 0; r < runs; ++r)); do
  A[menu]+="$(idle_cpu_ms "${game[@]}" --frame-stats 14) "
  B[menu]+="$(idle_cpu_ms "$empty" --seconds 14) "
  A[level]+="$(idle_cpu_ms "${game[@]}" --level 002255 --frame-stats 14) "
  B[level]+="$(idle_cpu_ms "$empty" --seconds 14) "
  read -r ms rss < <(first_present "${game[@]}" --frame-stats 0)
  A[start]+="$ms " A[rss]+="$rss "
  read -r ms rss < <(first_present "$empty" --seconds 0)
  B[start]+="$ms " B[rss]+="$rss "
  if command -v xdotool >/dev/null; then
    read -r cpu frame < <(drag "${game[@]}" --level 002255 --frame-stats 10)
    A[dragcpu]+="$cpu " A[dragframe]+="$frame "
    read -r cpu frame < <(drag "$empty" --seconds 10)
    B[dragcpu]+="$cpu " B[dragframe]+="$frame "
  fi
done

row() {  # label key target
  [ -n "${A[$2]:-}" ] || return 0
  local a b
  a=$(tr ' ' '\n' <<<"${A[$2]}" | grep . | median)
  b=$(tr ' ' '\n' <<<"${B[$2]}" | grep . | median)
  printf '| %-44s | %10s | %10s | %6s | %-7s |\n' "$1" "$a" "$b" "$(ratio "$a" "$b")" "$3"
}
echo "hexaya beside an empty SDL window, $runs run(s) each, medians; $(nproc) cores," \
  "load average $(cut -d' ' -f1-3 /proc/loadavg)"
printf '| %-44s | %10s | %10s | %6s | %-7s |\n' figure hexaya empty ratio target
printf '|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..46})" ------------ ------------ -------- ---------
row "CPU-ms while the menu sits idle, 10 s" menu "<= 0.1"
row "CPU-ms while a level (2:255) sits idle, 10 s" level "<= 0.1"
row "CPU-ms per second, finger dragging" dragcpu "<= 1.5"
row "CPU-ms per frame run, finger dragging (p50)" dragframe "<= 1.5"
row "start to first present, ms" start "<= 1.5"
row "peak RSS at first present, kB" rss "<= 1.3"
