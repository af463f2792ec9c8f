#!/usr/bin/env bash
# The kill test: the game plays level after level on one data folder and is killed (SIGKILL) at a
# random moment, COUNT times; each run goes on where the last one stopped. After every kill the
# checker reads the folder: the store file and its record parse, the record holds at least the
# last save the game reported, the progress database passes its integrity check and holds every
# win the game reported as booked.
#
#   tests/crash/kill_test.sh COUNT [HEXAYA]
#
# HEXAYA defaults to build/app/hexaya; the checker is taken from $HEXAYA_CRASH_CHECK or beside
# the game's build (tests/crash_check). Delays are drawn from $KILL_MIN_MS..$KILL_MAX_MS
# (default 20..400); $KILL_SEED makes the draw repeatable. The data folder is removed at the end
# unless a violation was found or $KILL_KEEP is set. Exit status: 0 when all held, 1 on any
# violation, 2 on bad use.
set -u

usage() {
  echo "usage: $0 COUNT [HEXAYA]" >&2
  exit 2
}

[ $# -ge 1 ] && [ $# -le 2 ] || usage
COUNT=$1
case $COUNT in '' | *[!0-9]*) usage ;; esac
[ "$COUNT" -ge 1 ] || usage

here=$(cd "$(dirname "$0")" && pwd)
HEXAYA=${2:-$here/../../build/app/hexaya}
CHECK=${HEXAYA_CRASH_CHECK:-$(dirname "$HEXAYA")/../tests/crash_check}
MIN_MS=${KILL_MIN_MS:-20}
MAX_MS=${KILL_MAX_MS:-400}
[ -x "$HEXAYA" ] || { echo "kill test: no game at $HEXAYA" >&2; exit 2; }
[ -x "$CHECK" ] || { echo "kill test: no checker at $CHECK" >&2; exit 2; }
[ "$MIN_MS" -le "$MAX_MS" ] 2>/dev/null || { echo "kill test: bad delay range" >&2; exit 2; }
[ -n "${KILL_SEED:-}" ] && RANDOM=$KILL_SEED

work=$(mktemp -d "${TMPDIR:-/tmp}/hexaya-kill-XXXXXX") || exit 2
data=$work/data
state=$work/reports.json
out=$work/run.out
err=$work/run.err
# The game's log goes to the work folder, not to the user's.
export XDG_STATE_HOME=$work/state

pid=
# Interrupted: the game in flight goes too, and the folder unless asked to keep it.
interrupted() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  if [ -n "${KILL_KEEP:-}" ]; then echo "kill test: data folder kept in $work" >&2; else rm -rf "$work"; fi
  exit 130
}
trap interrupted INT TERM HUP

kills=0 finished=0 saves=0 bookings=0 violations=0 runs_without_save=0
started=$(date +%s)

for ((i = 1; i <= COUNT; i++)); do
  delay_ms=$((MIN_MS + RANDOM % (MAX_MS - MIN_MS + 1)))
  "$HEXAYA" --headless --solve-all --report-saves --data-dir "$data" >"$out" 2>"$err" &
  pid=$!
  sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  status=$?
  # 137: killed by us. 0: the run reached the end of the Quran first, which is fine too.
  if [ "$status" -eq 137 ]; then
    kills=$((kills + 1))
  elif [ "$status" -eq 0 ]; then
    finished=$((finished + 1))
  else
    violations=$((violations + 1))
    echo "run $i: the game exited with status $status on its own; last lines of its log:" >&2
    tail -n 5 "$err" >&2
  fi

  run_saves=$(grep -c '^{"saved":' "$out")
  run_bookings=$(grep -c '^{"booked":' "$out")
  saves=$((saves + run_saves))
  bookings=$((bookings + run_bookings))
  [ "$run_saves" -eq 0 ] && runs_without_save=$((runs_without_save + 1))

  if ! "$CHECK" --data-dir "$data" --run-output "$out" --state "$state" 2>"$work/check.err"; then
    violations=$((violations + 1))
    echo "run $i (killed after ${delay_ms} ms, $run_saves saves and $run_bookings bookings" \
      "reported):" >&2
    cat "$work/check.err" >&2
    cp -r "$data" "$work/data-after-run-$i" 2>/dev/null
  fi
done

elapsed=$(($(date +%s) - started))
progress=$(grep -o '"last_saved":{[^}]*}' "$state" 2>/dev/null | sed 's/"last_saved"://')
ayat=$(grep -o '"[0-9]\{6\}":' "$state" 2>/dev/null | wc -l)
echo "kill test: $COUNT runs in ${elapsed} s: $kills killed, $finished finished on their own;" \
  "$saves saves and $bookings win bookings reported ($ayat ayat);" \
  "$runs_without_save runs killed before their first save; last save ${progress:-none};" \
  "$violations violations"

if [ "$violations" -ne 0 ] || [ -n "${KILL_KEEP:-}" ]; then
  echo "kill test: data folder kept in $work" >&2
else
  rm -rf "$work"
fi
[ "$violations" -eq 0 ]
