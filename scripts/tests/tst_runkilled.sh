#!/usr/bin/env bash
# The run command killed (SIGKILL, no trap of its own runs): the programs of its run end all the
# same, their shared-memory segments go, and a start on the same root starts. Killed together
# with its helpers (as a kill of its process group kills them), it leaves its programs running:
# the next start on that root stops them (their bus and segments with them) and then starts.
#   bash scripts/tests/tst_runkilled.sh            (INSTR_BUILD_DIR: the build, default build/)
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
. "$top/scripts/usage.sh" "" "$@"
build="${INSTR_BUILD_DIR:-$top/build}"
source "$top/scripts/tests/runcommand.sh"
work="$(mktemp -d)"
run_pid=""
cleanup() {
  [ -n "$run_pid" ] && kill -TERM "$run_pid" 2>/dev/null && wait "$run_pid" 2>/dev/null || true
  for pid in $(instrument_pids); do kill -KILL "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# wait_for WHAT SECONDS COMMAND...: until COMMAND succeeds (on the clock)
wait_for() {
  local what="$1" seconds="$2" deadline=$((SECONDS + $2))
  shift 2
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$what within $seconds s"
    sleep 0.2
  done
}
none_alive() { local pid; for pid in "$@"; do alive "$pid" && return 1; done; return 0; }
# the live image's segment (MeasScope) and the run's bus (dbus-daemon), once both are up
scope_segment_key() {
  local pid
  for pid in $(instrument_pids); do
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = MeasScope ] || continue
    grep -o '/SYSV[0-9a-f]\{8\} ' "/proc/$pid/maps" 2>/dev/null | head -n 1 | cut -c6-13
  done
}
bus_pid() {
  local pid
  for pid in $(instrument_pids); do
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = dbus-daemon ] && { echo "$pid"; return 0; }
  done
  return 0
}
segment_gone() { ! ipcs -m | awk -v key="0x$1" '$1 == key { found = 1 } END { exit !found }'; }
gui_up() { pgrep -f "$work/root/norv/bin/GUI" >/dev/null; }
# starts the run command (further VAR=value in its environment) and waits for its whole
# instrument: the GUIs, the live image's segment. `watcher`: the run's watcher, which stops the
# programs once the command is killed (the root's marker file names it).
run_up() {
  start_run_command "$build" "$@"
  watcher="$(cut -d' ' -f2 "$work/root/.instrument-root")"
  wait_for "no GUI started" 120 gui_up
  wait_for "no live-image segment" 90 test -n "$(scope_segment_key)"
  key="$(scope_segment_key)"
  bus="$(bus_pid)"
  pids="$(instrument_pids)"
  [ "$(echo $pids | wc -w)" -ge 10 ] || fail "only $(echo $pids | wc -w) processes run"
}

# Killed alone: its programs go, the segment with them. The watcher stops them; what did not end
# by SIGTERM (here MeasScope, stopped) it kills, and then releases the segments such a program
# left, with programs of its own (ipcs, rm) in the run's environment, after the segment has gone:
# here each removal of a segment's key file takes a second, as it may on a loaded machine. Once
# the watcher has ended, nothing of the run is left, also no program started after the list of
# processes above was taken.
slow="$work/slow-bin"
mkdir -p "$slow"
printf '#!/bin/sh\ncase "$*" in *qipc_*) sleep 1 ;; esac\nexec %s "$@"\n' "$(command -v rm)" >"$slow/rm"
chmod +x "$slow/rm"
run_up PATH="$slow:$PATH"
for pid in $pids; do
  [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = MeasScope ] && kill -STOP "$pid"
done
kill -KILL "$run_pid"
wait "$run_pid" 2>/dev/null || true
run_pid=""
wait_for "processes of the killed run still ran" 20 none_alive $pids
wait_for "its segment 0x$key stayed" 10 segment_gone "$key"
wait_for "the watcher of the killed run did not end" 20 none_alive "$watcher"
left="$(instrument_pids)"
if [ -n "$left" ]; then
  ps -o pid,args -p "$(echo $left | tr ' ' ',')" 2>/dev/null || true
  fail "processes of the killed run started meanwhile ran on:" $left
fi
echo "PASS: the programs of a run whose command was killed ended; its segment is gone"

# Killed with its whole process group (kill -9 -PGID, as a terminal or a supervisor kills a job):
# the watcher, in a group of its own, stops the programs all the same.
RUN_OWN_GROUP=1 run_up
[ "$(ps -o pgid= -p "$run_pid" | tr -d ' ')" = "$run_pid" ] || fail "the run command leads no process group of its own"
kill -KILL -- "-$run_pid"
wait "$run_pid" 2>/dev/null || true
run_pid=""
wait_for "processes of the run killed with its group still ran" 20 none_alive $pids
wait_for "its segment 0x$key stayed" 10 segment_gone "$key"
wait_for "the watcher of the run killed with its group did not end" 20 none_alive "$watcher"
[ -z "$(instrument_pids)" ] || fail "processes of the run killed with its group ran on: $(instrument_pids)"
echo "PASS: the programs of a run killed with its process group ended"

# The next start on that root starts.
run_up
echo "PASS: a start on the root of the killed run started"

# Killed with its helpers (its children that are this script: nothing of it can stop the run).
helpers="$(cat /proc/"$run_pid"/task/*/children 2>/dev/null)"
killed="$run_pid"
for pid in $helpers; do
  case "$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)" in *run-instrument.sh*) killed+=" $pid" ;; esac
done
[ "$killed" != "$run_pid" ] || fail "the run command has no helper of its own to kill"
kill -KILL $killed
wait "$run_pid" 2>/dev/null || true
run_pid=""
alive "$bus" || fail "the killed run's bus ended with the command (nothing left for the next start)"
old_pids="$pids" old_key="$key" old_bus="$bus"
run_up
grep -q "^instrument: the run of pid [0-9]* on this root was killed; stopping what it left running" "$work/run.log" \
  || fail "the start did not say it stopped what the killed run left"
none_alive $old_pids || fail "processes of the killed run run beside the new one"
alive "$old_bus" && fail "the killed run's bus runs beside the new one"
segment_gone "$old_key" || fail "the killed run's segment 0x$old_key stayed"
echo "PASS: the next start stopped what the run killed with its helpers left (bus, segment) and started"

kill -TERM "$run_pid"
wait "$run_pid" 2>/dev/null || true
run_pid=""
grep -q '^instrument: stopped' "$work/run.log" || fail "no 'instrument: stopped'"
wait_for "processes still ran after the stop" 10 none_alive $pids
echo "PASS"
