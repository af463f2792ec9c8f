#!/bin/sh
# Runs the fuzz targets built in BUILD (default build-fuzz) for SECONDS each (default 60),
# PARALLEL at a time (default 3), one worker each.
#
#   fuzz/run.sh [-b BUILD] [-s SECONDS] [-p PARALLEL] [TARGET...]
#
# Each target first runs its kept crashes (fuzz/regressions/<target>) once each: one that
# crashes again fails the run at once. It then fuzzes from its committed seeds
# (fuzz/corpus/<target>) and the inputs earlier runs found (BUILD/fuzz-corpus/<target>, where
# new ones go; the committed files are never touched).
# A crash, a hang (one input over 10 s), a broken promise or memory past 2 GB stops the target;
# its input is left in BUILD/fuzz-findings/<target>/ and the run fails. Executions per target are
# printed at the end.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=build-fuzz
seconds=60
parallel=3
while getopts b:s:p: opt; do
  case $opt in
    b) build=$OPTARG ;;
    s) seconds=$OPTARG ;;
    p) parallel=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
targets=${*:-$(ls "$here/corpus")}
build=$(cd "$build" && pwd)
logs="$build/fuzz-logs"
mkdir -p "$logs"

run_one() {
  t=$1
  bin="$build/fuzz/fuzz_$t"
  if [ ! -x "$bin" ]; then
    echo "fuzz: $bin is not built (make fuzz builds it)" >"$logs/$t.log"
    return 1
  fi
  case $t in
    http_answer) dict=http.dict ;;
    aya_text) dict=aya.dict ;;
    recitation_clip) dict=ogg.dict ;;
    *) dict=json.dict ;;
  esac
  mkdir -p "$build/fuzz-corpus/$t" "$build/fuzz-findings/$t"
  : >"$logs/$t.log"
  # The kept crashes first, each run once as it is (as a corpus they would raise the input size
  # the fuzzer works with to theirs).
  regressions=$(find "$here/regressions/$t" -type f ! -name '.*' | sort)
  if [ -n "$regressions" ]; then
    # shellcheck disable=SC2086
    LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
      "$bin" -timeout=10 -rss_limit_mb=2048 $regressions >>"$logs/$t.log" 2>&1 || return 1
  fi
  # The game's log goes nowhere; libFuzzer's own lines stay.
  LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -dict="$here/$dict" -artifact_prefix="$build/fuzz-findings/$t/" \
    "$build/fuzz-corpus/$t" "$here/corpus/$t" >>"$logs/$t.log" 2>&1
}

failed=""
running=0
pids=""
for t in $targets; do
  ( run_one "$t" && echo ok >"$logs/$t.status" || echo failed >"$logs/$t.status" ) &
  pids="$pids $!"
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait $(echo "$pids" | awk '{print $1}')
    pids=$(echo "$pids" | awk '{$1=""; print}')
    running=$((running - 1))
  fi
done
wait

printf '%-20s %12s %10s  %s\n' target executions "per sec" result
for t in $targets; do
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logs/$t.log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$logs/$t.log" | tail -1)
  status=$(cat "$logs/$t.status" 2>/dev/null || echo failed)
  printf '%-20s %12s %10s  %s\n' "$t" "${runs:-?}" "${rate:-?}" "$status"
  if [ "$status" != ok ]; then
    failed="$failed $t"
    echo "  log: $logs/$t.log"
    grep -E "ERROR|SUMMARY|broken promise|Test unit written" "$logs/$t.log" | head -5 | sed 's/^/  /'
  fi
done
if [ -n "$failed" ]; then
  echo "fuzz: findings in:$failed (inputs in $build/fuzz-findings/<target>/)" >&2
  exit 1
fi
