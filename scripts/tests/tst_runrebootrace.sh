#!/usr/bin/env bash
# A reboot request (SIGUSR1) that comes together with the end of a killed program restarts the
# instrument every time: the run command never hangs in its stop. The run command is this
# checkout's, with stand-in programs (sleep) instead of the instrument's so that a reboot takes a
# moment and the race comes round many times: up to 600 rounds (75 s at most), one program killed
# or all four, the kills and the request sent at once. Then SIGTERM stops it as usual.
#   bash scripts/tests/tst_runrebootrace.sh
set -euo pipefail
checkout="$(cd "$(dirname "$0")/../.." && pwd)"
. "$checkout/scripts/usage.sh" "" "$@"
work="$(mktemp -d)"
run_pid=""
trap 'stop_run_command_and_clean' EXIT
source "$checkout/scripts/tests/runcommand.sh"

# The run command finds its snippets next to itself: links to this checkout's command and a
# snippet folder of the stand-ins.
top="$work/instrument"
mkdir -p "$top/scripts/run.d"
ln -s "$checkout/scripts/run-instrument.sh" "$checkout/scripts/usage.sh" "$top/scripts/"
cat >"$top/scripts/run.d/10-standins.sh" <<'EOF'
for _standin in 1 2 3 4; do start_program sleep "100000$_standin"; done
EOF
start_run_command "$work/build"

standins() { sed -n 's/^instrument: started sleep (pid \([0-9]*\).*/\1/p' "$work/run.log" | tail -n 4; }
reboots() { grep -c '^instrument: rebooted' "$work/run.log" || true; }
rounds=0
start=$SECONDS
while [ "$rounds" -lt 600 ] && [ $((SECONDS - start)) -lt 75 ]; do
  rounds=$((rounds + 1))
  before="$(reboots)"
  mapfile -t pids < <(standins)
  [ "${#pids[@]}" = 4 ] || fail "round $rounds: ${#pids[@]} stand-ins started"
  if [ $((rounds % 2)) = 0 ]; then
    kill -KILL "${pids[@]}"; kill -USR1 "$run_pid"
  else
    kill -KILL "${pids[$((rounds / 2 % 4))]}"; kill -USR1 "$run_pid"
  fi
  # The deadline is on the clock: a reboot of four stand-ins takes well under a second.
  deadline=$((SECONDS + 20))
  until [ "$(reboots)" -gt "$before" ]; do
    kill -0 "$run_pid" 2>/dev/null || fail "round $rounds: the run command ended"
    [ "$SECONDS" -lt "$deadline" ] || fail "round $rounds: no reboot within 20 s of the request (last line: $(tail -n 1 "$work/run.log"))"
    sleep 0.01
  done
done
echo "$rounds reboots in $((SECONDS - start)) s"
mapfile -t last < <(standins)
kill -TERM "$run_pid"
deadline=$((SECONDS + 20))
while kill -0 "$run_pid" 2>/dev/null; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the run command did not stop on SIGTERM"
  sleep 0.05
done
wait "$run_pid" 2>/dev/null || true
run_pid=""
grep -q '^instrument: stopped' "$work/run.log" || fail "the stop was not reported"
# (by the root in its environment: a stand-in's number may be another process's by now)
left=" $(instrument_pids | tr '\n' ' ') "
for pid in "${last[@]}"; do
  if [[ "$left" == *" $pid "* ]]; then fail "stand-in $pid still runs after the stop"; fi
done
echo "PASS"
