#!/usr/bin/env bash
# The kill test: the game plays level after level on one data folder and is killed (SIGKILL) at a
# random moment, COUNT times; each run goes on where the last one stopped. After every kill the
# checker reads the folder: the store file and its record parse, the record holds at least the
# last save the game reported, the progress database passes its integrity check and holds every
# win the game reported as booked.
#
#   tests/crash/kill_test.sh [--kind KIND] COUNT [HEXAYA]
#
# KIND says what else happens to the folder, so that the kills land where recovery runs:
#   plain          nothing (the default)
#   broken-store   before most runs prefs.json is cut off at a random byte: the kills land while
#                  the game keeps the broken file aside and recovers from the last good copy
#   prefs-removed  before most runs prefs.json is removed: the game must recover from the last
#                  good copy, not start as a first play
#   first-fill     before every run the progress database is removed and its first fill slowed
#                  down ($HEXAYA_FILL_PAUSE_MS per sura, default 3): the kills land inside it
#   full-disk      the folder is a small tmpfs (needs root and a private mount namespace) whose
#                  free space is set anew before every run, often to nothing: saves and bookings
#                  fail, are kept and retried; what was reported must still be there
# "Most runs" is $KILL_DAMAGE_PERCENT (default 75) of those where a last good copy exists.
#
# HEXAYA defaults to build/app/hexaya; the checker is taken from $HEXAYA_CRASH_CHECK or beside
# the game's build (tests/crash_check). Delays are drawn from $KILL_MIN_MS..$KILL_MAX_MS
# (defaults by kind, 20..400 for plain); $KILL_SEED makes the draw repeatable. The data folder is
# removed at the end unless a violation was found or $KILL_KEEP is set. Exit status: 0 when all
# held, 1 on any violation, 2 on bad use, 77 when the kind cannot run here (no tmpfs).
set -u

usage() {
  echo "usage: $0 [--kind plain|broken-store|prefs-removed|first-fill|full-disk] COUNT [HEXAYA]" >&2
  exit 2
}

KIND=plain
if [ "${1:-}" = "--kind" ]; then
  [ $# -ge 2 ] || usage
  KIND=$2
  shift 2
fi
case $KIND in plain | broken-store | prefs-removed | first-fill | full-disk) ;; *) usage ;; esac
[ $# -ge 1 ] && [ $# -le 2 ] || usage
COUNT=$1
case $COUNT in '' | *[!0-9]*) usage ;; esac
[ "$COUNT" -ge 1 ] || usage

here=$(cd "$(dirname "$0")" && pwd)
HEXAYA=${2:-$here/../../build/app/hexaya}
HEXAYA=$(cd "$(dirname "$HEXAYA")" && pwd)/$(basename "$HEXAYA")
CHECK=${HEXAYA_CRASH_CHECK:-$(dirname "$HEXAYA")/../tests/crash_check}
[ -x "$HEXAYA" ] || { echo "kill test: no game at $HEXAYA" >&2; exit 2; }
[ -x "$CHECK" ] || { echo "kill test: no checker at $CHECK" >&2; exit 2; }

# A full disk needs a tmpfs of its own: the test runs again inside a private mount namespace,
# where the mount goes away with it.
if [ "$KIND" = full-disk ] && [ -z "${KILL_IN_NAMESPACE:-}" ]; then
  if [ "$(id -u)" -ne 0 ] || ! unshare -m --propagation private true 2>/dev/null; then
    echo "kill test: full-disk needs root and a private mount namespace; skipped" >&2
    exit 77
  fi
  KILL_IN_NAMESPACE=1 HEXAYA_CRASH_CHECK=$CHECK exec unshare -m --propagation private \
    bash "$0" --kind "$KIND" "$COUNT" "$HEXAYA"
fi

case $KIND in
  broken-store | prefs-removed) default_min=10 default_max=300 ;;
  first-fill) default_min=10 default_max=600 ;;
  *) default_min=20 default_max=400 ;;
esac
MIN_MS=${KILL_MIN_MS:-$default_min}
MAX_MS=${KILL_MAX_MS:-$default_max}
DAMAGE_PERCENT=${KILL_DAMAGE_PERCENT:-75}
[ "$MIN_MS" -le "$MAX_MS" ] 2>/dev/null || { echo "kill test: bad delay range" >&2; exit 2; }
[ -n "${KILL_SEED:-}" ] && RANDOM=$KILL_SEED

work=$(mktemp -d "${TMPDIR:-/tmp}/hexaya-kill-XXXXXX") || exit 2
data=$work/data
state=$work/reports.json
out=$work/run.out
err=$work/run.err
broken=$work/broken  # every text prefs.json was broken with
mkdir -p "$data" "$broken"
# The game's log goes to the work folder, not to the user's.
export XDG_STATE_HOME=$work/state
[ "$KIND" = first-fill ] && export HEXAYA_FILL_PAUSE_MS=${HEXAYA_FILL_PAUSE_MS:-3}

mounted=
if [ "$KIND" = full-disk ]; then
  # Big enough for the write-ahead log to reach its checkpoint; the filler leaves little room.
  if ! mount -t tmpfs -o "size=${KILL_DISK_KB:-8192}k" tmpfs "$data"; then
    echo "kill test: no tmpfs can be mounted here; full-disk skipped" >&2
    rm -rf "$work"
    exit 77
  fi
  mounted=1
fi

finish_folder() {
  [ -n "$mounted" ] && umount "$data" 2>/dev/null
  mounted=
}

pid=
# Interrupted: the game in flight goes too, and the folder unless asked to keep it.
interrupted() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  if [ -n "${KILL_KEEP:-}" ]; then
    [ -n "$mounted" ] && cp -r "$data" "$work/data-at-interrupt" 2>/dev/null
    finish_folder
    echo "kill test: data folder kept in $work" >&2
  else
    finish_folder
    rm -rf "$work"
  fi
  exit 130
}
trap interrupted INT TERM HUP

# Sets the tmpfs's free space to a random few KB (often none) with a filler file.
set_free_space() {
  local filler=$data/filler avail have want
  have=$(stat -c %s "$filler" 2>/dev/null || echo 0)
  avail=$(df --output=avail -B1 "$data" | tail -n 1 | tr -d ' ')
  want=$(((RANDOM % 4 == 0 ? 0 : RANDOM % 96) * 1024))
  local size=$((have + avail - want))
  [ "$size" -lt 0 ] && size=0
  rm -f "$filler"
  [ "$size" -gt 0 ] && fallocate -l "$size" "$filler" 2>/dev/null
}

kills=0 finished=0 saves=0 bookings=0 violations=0 runs_without_save=0 damaged=0 write_errors=0
started=$(date +%s)

for ((i = 1; i <= COUNT; i++)); do
  check_args=()
  damage=0
  if [ -f "$data/saved_state_last_good.json" ] && [ $((RANDOM % 100)) -lt "$DAMAGE_PERCENT" ]; then
    damage=1
  fi
  case $KIND in
    broken-store)
      last=$(ls "$broken" | sort -n | tail -n 1)
      if [ -n "$last" ] && cmp -s "$data/prefs.json" "$broken/$last"; then
        # Still broken from a run killed before its first save: it recovers this time.
        check_args+=(--store-damaged --broken "$broken/$last")
        damaged=$((damaged + 1))
      elif [ "$damage" -eq 1 ] && [ -f "$data/prefs.json" ]; then
        size=$(stat -c %s "$data/prefs.json")
        cut=$((size > 2 ? (RANDOM * 32768 + RANDOM) % (size - 1) : 0))
        head -c "$cut" "$data/prefs.json" >"$broken/$i"
        cp "$broken/$i" "$data/prefs.json"
        check_args+=(--store-damaged --broken "$broken/$i")
        damaged=$((damaged + 1))
      fi
      check_args+=(--broken-dir "$broken")
      ;;
    prefs-removed)
      if [ -f "$data/saved_state_last_good.json" ] && [ ! -f "$data/prefs.json" ]; then
        # Still gone: the run before was killed before its first save; it recovers this time.
        check_args+=(--store-damaged)
        damaged=$((damaged + 1))
      elif [ "$damage" -eq 1 ] && [ -f "$data/prefs.json" ]; then
        rm -f "$data/prefs.json"
        check_args+=(--store-damaged)
        damaged=$((damaged + 1))
      fi
      ;;
    first-fill)
      rm -f "$data/qr_Database" "$data/qr_Database-wal" "$data/qr_Database-shm"
      check_args+=(--db-removed)
      damaged=$((damaged + 1))
      ;;
    full-disk)
      set_free_space
      damaged=$((damaged + 1))
      ;;
  esac

  delay_ms=$((MIN_MS + RANDOM % (MAX_MS - MIN_MS + 1)))
  "$HEXAYA" --headless --solve-all --report-saves --data-dir "$data" >"$out" 2>"$err" &
  pid=$!
  sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  status=$?
  pid=
  # 137: killed by us. 0: the run reached the end of the Quran first, which is fine too; so is
  # 1 on a full disk, when the summary counts what could not be saved.
  if [ "$status" -eq 137 ]; then
    kills=$((kills + 1))
  elif [ "$status" -eq 0 ] || { [ "$KIND" = full-disk ] && [ "$status" -eq 1 ] &&
    grep -q '"save_errors":[1-9]' "$out"; }; then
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
  grep -q 'not written to disk\|booking the win of .* failed' "$err" && write_errors=$((write_errors + 1))

  # The checker needs room on the disk to open the database (the next run fills it up again).
  [ "$KIND" = full-disk ] && rm -f "$data/filler"
  if ! "$CHECK" --data-dir "$data" --run-output "$out" --state "$state" "${check_args[@]}" \
    2>"$work/check.err"; then
    violations=$((violations + 1))
    echo "run $i (killed after ${delay_ms} ms, $run_saves saves and $run_bookings bookings" \
      "reported):" >&2
    cat "$work/check.err" >&2
    cp -r "$data" "$work/data-after-run-$i" 2>/dev/null
    cp "$err" "$work/log-of-run-$i" 2>/dev/null
  fi
done

elapsed=$(($(date +%s) - started))
progress=$(grep -o '"last_saved":{[^}]*}' "$state" 2>/dev/null | sed 's/"last_saved"://')
ayat=$(grep -o '"[0-9]\{6\}":' "$state" 2>/dev/null | wc -l)
echo "kill test ($KIND): $COUNT runs in ${elapsed} s: $kills killed, $finished finished on their" \
  "own; $damaged with the folder damaged first; $write_errors with a save or booking failed;" \
  "$saves saves and $bookings win bookings" \
  "reported ($ayat ayat now booked); $runs_without_save runs killed before their first save;" \
  "last save ${progress:-none}; $violations violations"

if [ "$violations" -ne 0 ] || [ -n "${KILL_KEEP:-}" ]; then
  [ -n "$mounted" ] && cp -r "$data" "$work/data-at-end" 2>/dev/null
  finish_folder
  echo "kill test: data folder kept in $work" >&2
else
  finish_folder
  rm -rf "$work"
fi
[ "$violations" -eq 0 ]
