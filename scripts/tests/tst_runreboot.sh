#!/usr/bin/env bash
# A reboot of the simulated instrument restarts it as the real one restarts: every program comes
# back (a new system process and home screen) on the same bus with the root kept, so a project
# made before is there and the instrument's clock (set 12 hours away from the PC's) keeps its time
# while the PC's clock is untouched; a program that had ended before the reboot keeps none of it
# from happening. Switching off (power-management mode 2) stops every program and ends the run
# command. INSTR_RUN_KEEP_ROOT=1 carries the root to the next run.
#   bash scripts/tests/tst_runreboot.sh            (INSTR_BUILD_DIR: the build, default build/)
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
. "$top/scripts/usage.sh" "" "$@"
build="${INSTR_BUILD_DIR:-$top/build}"
work="$(mktemp -d)"
run_pid=""
cleanup() {
  if [ -n "$run_pid" ]; then kill -TERM "$run_pid" 2>/dev/null || true; wait "$run_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
source "$top/scripts/tests/runcommand.sh"
I=com.norv.wyx.MeasApplInterface

start_run() {
  start_run_command "$build" "$@"
  bus="$(sed -n 's/^instrument: session bus  //p' "$work/run.log" | head -n 1)"
}
stop_run() {
  kill -TERM "$run_pid"
  wait "$run_pid" 2>/dev/null || true
  run_pid=""
}
system_call() { busctl --address="$bus" call com.norv.wyx.app.system "$@"; }
command() {
  local header="$1"; shift
  local p=("$@" "" "" "" "")
  system_call /MEAS_APPL_OBJ $I executeRemoteCommand sssss "$header" "${p[0]}" "${p[1]}" "${p[2]}" "${p[3]}"
}
system_pid() {
  busctl --address="$bus" call org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus \
    GetConnectionUnixProcessID s com.norv.wyx.app.system 2>/dev/null | cut -d' ' -f2
}
wait_running() {
  # The deadline is on the clock: a round of the loop takes no fixed time.
  local deadline=$((SECONDS + 60)) answer=""
  while [ "$SECONDS" -lt "$deadline" ]; do
    answer="$(system_call /MEAS_APPL_OBJ $I getMeasApplicationStatus 2>&1)" || true
    [ "$answer" = 's "Running"' ] && return 0
    sleep 0.1
  done
  fail "the system process on $bus is not running (its status: $answer)"
}
has_project() { system_call /PROJ_LIST $I getAllKeys 2>/dev/null | grep -q "\"$1\""; }
lobby_pids() { sed -n 's/^instrument: started GuiLobby (pid \([0-9]*\).*/\1/p' "$work/run.log"; }

start_run
wait_running
[ "$(command :PROJ:CREA Kept)" = 's ""' ] || fail "project not made"
has_project Kept || fail "project not listed"
pc_before="$(date +%s)"
ahead=$(( pc_before + 12 * 3600 ))
h=$(date -d "@$ahead" +%-H); m=$(date -d "@$ahead" +%-M); s=$(date -d "@$ahead" +%-S)
[ "$(command :SYST:TIME "$h" "$m" "$s")" = 's ""' ] || fail ":SYST:TIME refused"
before="$(system_pid)"
[ -n "$before" ] || fail "no system process"
# A program that ends by itself (here the device description service, the last one started) is
# reported, and the instrument goes on, through the reboot too.
devinfod_pid="$(sed -n 's/^instrument: started devinfod (pid \([0-9]*\).*/\1/p' "$work/run.log" | head -n 1)"
[ -n "$devinfod_pid" ] || fail "devinfod was not started"
kill -KILL "$devinfod_pid"
for ((i = 0; i < 600; i++)); do
  grep -q '^instrument: devinfod ended' "$work/run.log" && break
  sleep 0.1
done
grep -q '^instrument: devinfod ended' "$work/run.log" || fail "the end of devinfod was not reported"
# Reboot (what Language -> Yes, a good update and an import end with).
command :RBT >/dev/null 2>&1 || true
for ((i = 0; i < 1200; i++)); do
  grep -q '^instrument: rebooted' "$work/run.log" && break
  sleep 0.1
done
grep -q '^instrument: rebooted' "$work/run.log" || fail "the instrument did not restart"
wait_running
after="$(system_pid)"
[ -n "$after" ] && [ "$after" != "$before" ] || fail "the system process was not started again ($before, $after)"
[ "$(lobby_pids | wc -l)" = 2 ] || fail "the home screen was not started again"
kill -0 "$(lobby_pids | tail -n 1)" 2>/dev/null || fail "the new home screen does not run"
has_project Kept || fail "the project is gone after the reboot"
seconds_of_day() { local t="$1"; echo $(( 10#${t:0:2} * 3600 + 10#${t:3:2} * 60 + 10#${t:6:2} )); }
shown="$(command ':SYST:TIME?' | tr -d 's "' | tr ',' ':')"
want="$(date -d "@$(( $(date +%s) + 12 * 3600 ))" +%H:%M:%S)"
apart=$(( ( $(seconds_of_day "$shown") - $(seconds_of_day "$want") + 86400 ) % 86400 ))
[ "$apart" -lt 120 ] || [ "$apart" -gt $(( 86400 - 120 )) ] || fail "the instrument's clock shows $shown after the reboot, not about $want"
[ $(( $(date +%s) - pc_before )) -lt 600 ] || fail "the PC's clock moved"
grep -q '^date --set ' "$work/root/var/log/systemtools.log" || fail "date stand-in not used"
kill -0 "$run_pid" 2>/dev/null || fail "the run command ended after the reboot"
[ "$(sed -n 's/^instrument: started devinfod (pid \([0-9]*\).*/\1/p' "$work/run.log" | wc -l)" = 2 ] \
  || fail "devinfod was not started again by the reboot"

# Switching off: the home screen reports itself ready for power-off; the system process ends the
# applications and switches off with the power-management mode 2 (its default): nothing of the
# instrument is left, the run command ends.
# (not waited for: the system process answers only when the power-off is done)
busctl --address="$bus" --expect-reply=no call com.norv.wyx.app.system /POW_OFF_RDY_GUI $I setValue b true \
  || fail "power-off not requested"
# The system process asks each application to end (one after another, up to 3 s each), waits up
# to 30 s for those that stay, flushes and waits a second before it switches off: the deadline is
# that bound with room, on the clock (a round of the loop takes no fixed time).
off_asked=$SECONDS
while [ $((SECONDS - off_asked)) -lt 150 ] && kill -0 "$run_pid" 2>/dev/null; do sleep 0.1; done
if kill -0 "$run_pid" 2>/dev/null; then
  echo "--- what the system process did for the switch-off:"
  grep -a -e 'Continue power off\|reboot exit status' "$work/root/var/log/MeasSYSTEM.log" | tail -n 4 || true
  echo "--- applications still on the bus:"
  busctl --address="$bus" list --no-legend 2>/dev/null | awk '$1 ~ /^com[.]norv[.]wyx[.]app[.]/ {print $1}' || true
  fail "the run command did not end within 150 s of the switch-off"
fi
echo "switched off in $((SECONDS - off_asked)) s"
wait "$run_pid" 2>/dev/null || true
run_pid=""
grep -q '^instrument: switched off' "$work/run.log" || fail "switch-off not reported"
# Nothing of the instrument is left: no process names its root. (A process number alone proves
# nothing here: the numbers of the programs stopped by the reboot may belong to others by now.)
left="$(instrument_pids | tr '\n' ' ')"
[ -z "${left// /}" ] || fail "processes $left still run after switch-off"
grep -q '^reboot' "$work/root/var/log/systemtools.log" || fail "reboot stand-in not used"

# The next run with the root kept still has the project; without, the root is new.
start_run INSTR_RUN_KEEP_ROOT=1
wait_running
has_project Kept || fail "the project is gone with INSTR_RUN_KEEP_ROOT=1"
stop_run
start_run
wait_running
has_project Kept && fail "a run without INSTR_RUN_KEEP_ROOT kept the project"
stop_run
# A folder of other files is never taken for a root to keep.
mkdir -p "$work/other" && touch "$work/other/file"
if env INSTR_RUN_NO_BUILD=1 INSTR_RUN_ROOT="$work/other" INSTR_RUN_KEEP_ROOT=1 bash "$top/scripts/run-instrument.sh" \
     >"$work/other.log" 2>&1; then
  fail "a folder of other files was used"
fi
[ -f "$work/other/file" ] || fail "a folder of other files was touched"
echo "PASS"
