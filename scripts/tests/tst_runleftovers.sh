#!/usr/bin/env bash
# A run leaves nothing behind outside its root. The shared-memory segments its programs make (the
# microscope's live image) are gone once the run command has stopped (SIGTERM), also the segment
# of a program killed with SIGKILL meanwhile: in one run the killed program stays gone (nothing
# lets its segment go but the run's stop), in another it is started again (a reboot) and takes
# its own segment again instead of making a second one. Nothing of the run is written into $HOME or into
# the temporary folder the run command was started with: both are fresh folders, listed before and
# after, and the run's bus socket lies below the root.
#   bash scripts/tests/tst_runleftovers.sh            (INSTR_BUILD_DIR: the build, default build/)
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
. "$top/scripts/usage.sh" "" "$@"
build="${INSTR_BUILD_DIR:-$top/build}"
source "$top/scripts/tests/runcommand.sh"
work="$(mktemp -d)"
run_pid=""
trap stop_run_command_and_clean EXIT
mkdir -p "$work/home" "$work/tmp"
listing() { (cd "$work" && find home tmp | LC_ALL=C sort); }
before="$(listing)"

# The processes of this test's instrument: those whose environment names its root.
instrument_pids() {
  grep -lzx "INSTR_ROOT=$work/root\(/partner\)\?" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3 || true
}
scope_pid() {
  local pid
  for pid in $(instrument_pids); do
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = MeasScope ] && { echo "$pid"; return 0; }
  done
  return 0
}
# shmid key cpid lpid nattch of every segment on the machine (other runs' too: only ours are judged)
segments() {
  join <(ipcs -m -p | awk '$1 ~ /^[0-9]+$/ { print $1, $3, $4 }' | sort) \
       <(ipcs -m | awk '$2 ~ /^[0-9]+$/ { print $2, $1, $6 }' | sort) | awk '{ print $1, $4, $2, $3, $5 }'
}
# wait_for WHAT COMMAND...: until COMMAND succeeds, 90 s at most (on the clock)
wait_for() {
  local what="$1" deadline=$((SECONDS + 90))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "no $what within 90 s"
    sleep 0.2
  done
}
scope_segment() {
  local pid
  pid="$(scope_pid)"
  [ -n "$pid" ] || return 1
  # (the kernel names an attached System V segment by its key in the process's map)
  local attached
  attached="$(grep -o '/SYSV[0-9a-f]\{8\} ' "/proc/$pid/maps" 2>/dev/null | head -n 1 | cut -c6-13)"
  [ -n "$attached" ] || return 1
  segment="$(segments | awk -v key="0x$attached" '$2 == key' | head -n 1)"
  [ -n "$segment" ]
}

# So does a test's own bus (ctest starts every test on a bus of its own, in the tests' bus folder).
if [ -n "${INSTR_BUS_DIR:-}" ]; then
  own="$(printf '%b' "${DBUS_SESSION_BUS_ADDRESS//%/\\x}")"
  case "$own" in
    unix:path="$(cd "$INSTR_BUS_DIR" && pwd)"/dbus-*) echo "PASS: the test's bus socket lies in the tests' bus folder" ;;
    *) fail "the test's bus is not in $INSTR_BUS_DIR: $DBUS_SESSION_BUS_ADDRESS" ;;
  esac
fi
start_run() {
  start_run_command "$build" HOME="$work/home" TMPDIR="$work/tmp" XDG_RUNTIME_DIR= XDG_CACHE_HOME= XDG_CONFIG_HOME=
}
stop_run() {
  kill -TERM "$run_pid"
  wait "$run_pid" 2>/dev/null || true
  run_pid=""
  grep -q '^instrument: stopped' "$work/run.log" || fail "no 'instrument: stopped'"
}

# Killed without a chance to let its segment go and not started again, and so is the screen that
# reads its image (the microscope GUI the home screen started): held by none, the segment stays
# until the run stops, and goes then.
start_run
wait_for "live-image segment of MeasScope" scope_segment
read -r shmid key _ <<<"$segment"
# (the home screen starts the microscope GUI a little later; it takes the segment by its key)
screen_attached() {
  local pid
  for pid in $(instrument_pids); do
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = GUIScope ] && grep -q "/SYSV${key#0x} " "/proc/$pid/maps" 2>/dev/null && return 0
  done
  return 1
}
wait_for "the microscope GUI's taking MeasScope's segment" screen_attached
holders=""
for pid in $(instrument_pids); do
  if grep -q "/SYSV${key#0x} " "/proc/$pid/maps" 2>/dev/null; then holders+="$pid "; fi
done
echo "MeasScope's segment $shmid held by: $holders"
kill -KILL $holders
wait_for "report of MeasScope's end" grep -q '^instrument: MeasScope ended' "$work/run.log"
held_by_none() { ipcs -m | awk -v id="$shmid" '$2 == id && $6 == 0 { found = 1 } END { exit !found }'; }
wait_for "MeasScope's segment $shmid held by none" held_by_none
stop_run
if ipcs -m | awk -v id="$shmid" '$2 == id { found = 1 } END { exit !found }'; then
  ipcs -m; fail "the segment $shmid of the killed MeasScope left after the run stopped"
fi
keys="$(find "$work/root" -name 'qipc_*' | tr '\n' ' ')"
[ -z "$keys" ] || fail "key files left after the run without MeasScope stopped: $keys"
echo "PASS: the segment $shmid of a MeasScope killed and not started again gone with the stop"

start_run
wait_for "live-image segment of MeasScope" scope_segment
read -r shmid key _ <<<"$segment"
echo "MeasScope's segment: id $shmid, key $key"
# The run's bus listens below the root (a bus in /tmp leaves its socket there when it is killed).
bus="$(tr '\0' '\n' <"/proc/$(scope_pid)/environ" | sed -n 's/^DBUS_SESSION_BUS_ADDRESS=//p')"
case "$bus" in
  unix:path="$work"/root/*) echo "PASS: the run's bus socket lies below the root" ;;
  *) fail "the run's bus is not below the root: $bus" ;;
esac
# The run's other segments: those of the key files below its root (the key as Qt makes it from
# the file). A creator's pid alone would not do: other runs' segments are left on the machine, and
# pids come round again.
run_segments() {
  local file dev ino key
  for file in "$work/root/tmp"/qipc_sharedmemory_*; do
    [ -f "$file" ] || continue
    read -r dev ino < <(stat -c '%d %i' "$file") || continue
    key="$(printf '0x%08x' $(( (0x51 << 24) | ((dev & 0xff) << 16) | (ino & 0xffff) )))"
    segments | awk -v key="$key" '$2 == key { printf "%s ", $1 }'
  done
}
ours=" $shmid $(run_segments)"

# Killed without a chance to let it go, then started again with the others by a reboot.
old="$(scope_pid)"
kill -KILL "$old"
wait_for "report of MeasScope's end" grep -q '^instrument: MeasScope ended' "$work/run.log"
kill -USR1 "$run_pid"
wait_for "reboot" grep -q '^instrument: rebooted' "$work/run.log"
new_scope() { local pid; pid="$(scope_pid)"; [ -n "$pid" ] && [ "$pid" != "$old" ]; }
wait_for "MeasScope after the reboot" new_scope
# (the kernel names an attached System V segment by its key in the process's map)
retaken() { grep -q "/SYSV${key#0x} " "/proc/$(scope_pid)/maps" 2>/dev/null; }
wait_for "MeasScope's taking its segment again" retaken
[ "$(segments | awk -v key="$key" '$2 == key' | wc -l)" = 1 ] || fail "a second segment of key $key"
ours+="$(run_segments)"

stop_run
# (a segment marked for removal goes once the kernel has torn down the last process holding it)
segments_left() {
  left=""
  for id in $ours; do
    if ipcs -m | awk -v id="$id" '$2 == id { found = 1 } END { exit !found }'; then left+="$id "; fi
  done
  [ -z "$left" ]
}
deadline=$((SECONDS + 10))
until segments_left || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; done
segments_left || { ipcs -m; fail "segments of the run left after it stopped: $left"; }
keys="$(find "$work/root" -name 'qipc_*' | tr '\n' ' ')"
[ -z "$keys" ] || fail "key files left: $keys"
after="$(listing)"
[ "$after" = "$before" ] || fail "written outside the root: $(diff <(echo "$before") <(echo "$after") | grep '^>' | tr '\n' ' ')"
echo "PASS: segments $ours gone after the stop; nothing in \$HOME or the temporary folder"
