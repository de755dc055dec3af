#!/usr/bin/env bash
# A run writes no lock file of a serial line: while the instrument runs, after a program that holds
# a line was killed with SIGKILL and the reboot has started it again (the line free for it), and
# after the run command has stopped, no "LCK..*" file of the run is in any folder such files are
# kept in (/run/lock, /var/lock, ...), nor below its root. The MPO instrument with its partner: its
# Tier 1 programs hold the MPO MCU's line and the fiber link for as long as they run.
#   bash scripts/tests/tst_runlockfiles.sh            (INSTR_BUILD_DIR: the build, default build/)
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
. "$top/scripts/usage.sh" "" "$@"
build="${INSTR_BUILD_DIR:-$top/build}"
source "$top/scripts/tests/runcommand.sh"
work="$(mktemp -d)"
run_pid=""
trap stop_run_command_and_clean EXIT

# The processes of this test's instrument: those whose environment names its root.
instrument_pids() {
  grep -lzx "INSTR_ROOT=$work/root\(/partner\)\?" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3 || true
}
# The run's serial lines: the devices its /dev links lead to (pseudo-terminals of the peers).
lines() {
  local link
  for link in "$work/root/dev"/tty* "$work/root/partner/dev"/tty*; do
    [ -L "$link" ] && readlink -f "$link"
  done | sort -u
}
# pid and name of every program of the run that has one of its lines open; not the peers, which
# serve the lines' other ends (they hold the pseudo-terminals' masters, and the slaves as well)
holders() {
  local pid fd target devices found peer
  devices=" $(lines | tr '\n' ' ') "
  for pid in $(instrument_pids); do
    found="" peer=""
    for fd in /proc/"$pid"/fd/*; do
      target="$(readlink "$fd" 2>/dev/null)" || continue
      [ "$target" = /dev/ptmx ] && peer=1
      case "$devices" in *" $target "*) found=1 ;; esac
    done
    [ -n "$found" ] && [ -z "$peer" ] && echo "$pid $(cat "/proc/$pid/comm" 2>/dev/null)"
  done
  return 0
}
# Lock files that name the run: a line's lock file is named after its path ("/" as "_"), which
# holds the test's folder. Other runs on the machine are not judged.
stamp="$(basename "$work")"
lock_files() {
  local folder
  for folder in /run/lock /var/lock /tmp /var/tmp /etc/locks /var/spool/locks /var/spool/uucp; do
    [ -d "$folder" ] && find "$folder" -maxdepth 1 -name "LCK..*$stamp*" 2>/dev/null
  done
  find "$work" -name 'LCK..*' 2>/dev/null
  return 0
}
no_lock_files() {
  local found
  found="$(lock_files | sort -u | tr '\n' ' ')"
  [ -z "$found" ] || fail "lock files $1: $found"
}
# wait_for WHAT COMMAND...: until COMMAND succeeds, 90 s at most (on the clock), looking for lock
# files all the while
wait_for() {
  local what="$1" deadline=$((SECONDS + 90))
  shift
  until "$@"; do
    no_lock_files "while waiting for $what"
    [ "$SECONDS" -lt "$deadline" ] || fail "no $what within 90 s"
    sleep 0.2
  done
}
held() { holder="$(holders | sort -k2 | head -n 1)"; [ -n "$holder" ]; }

start_run_command "$build" INSTR_SERIAL_PEER=mpomcu INSTR_CONFIG=CONFIG_REVO1MFR
wait_for "program holding a serial line" held
read -r pid name <<<"$holder"
echo "holding a line: $name ($pid)"
no_lock_files "while $name holds its line"

kill -KILL "$pid"
wait_for "report of $name's end" grep -q "^instrument: $name ended" "$work/run.log"
no_lock_files "after $name was killed"
kill -USR1 "$run_pid"
wait_for "reboot" grep -q '^instrument: rebooted' "$work/run.log"
held_again() {
  holder="$(holders | awk -v name="$name" -v old="$pid" '$2 == name && $1 != old' | head -n 1)"
  [ -n "$holder" ]
}
wait_for "program holding a serial line after the reboot" held_again
echo "holding a line after the reboot: ${holder#* } (${holder%% *})"
no_lock_files "after the reboot"

kill -TERM "$run_pid"
wait "$run_pid" 2>/dev/null || true
run_pid=""
grep -q '^instrument: stopped' "$work/run.log" || fail "no 'instrument: stopped'"
no_lock_files "after the run stopped"
echo "PASS: no lock file of the run's lines while it ran, after a holder was killed, after the stop"
