#!/usr/bin/env bash
# Runs the simulated instrument: installs what is missing, builds, makes a fresh instrument root
# under the build folder, starts a private session bus and every program that exists, and stops
# them all on Ctrl-C.
#
# Programs join through scripts/run.d/: each file there is a bash snippet, run in name order,
# that calls `start_program NAME [ARGUMENTS...]` (a program of build/bin, or a command) and may
# prepare the instrument root first ($INSTR_ROOT).
#
# Ctrl-C (SIGINT), SIGTERM and SIGHUP each stop everything cleanly. A shell script that starts
# this command as a background job starts it with SIGINT ignored (no trap can undo that): such a
# script stops it with SIGTERM (kill PID) or SIGHUP. Killed (SIGKILL), it takes its programs
# with it; a start on the root of a run that was killed stops what that run left running first.
#
# The instrument root is made afresh on every start: build/instrument-root, or the folder named by
# INSTR_RUN_ROOT (an absolute path that is missing, empty or a root this command made before: it
# is never a folder of other files). INSTR_RUN_KEEP_ROOT=1 keeps a root this command made before
# as it is (settings, projects, results, calibration), so a run goes on where the last one ended;
# only its /var/run (sockets and bus addresses of the last run) is cleared. INSTR_RUN_NO_BUILD=1
# skips the set-up and the build (the README examples' test, which runs inside the build).
#
# A reboot of the instrument (the reboot stand-in of platform/systemtools, after a language change,
# a software update, an import, :RBT) sends SIGUSR1: every program is stopped as on SIGTERM and
# all of run.d/ starts again, with the root kept and on the same session bus. A program that ended
# by itself before is reported ("instrument: NAME ended") and started again with the others.
# Switching off (the stand-in with the power-management mode 2, after :POW:OFF or a standby that
# ended in power-off) sends SIGUSR2: every program stops and this command ends ("instrument:
# switched off").
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
. "$top/scripts/usage.sh" "" "$@"
build="${INSTR_BUILD_DIR:-$top/build}"
if [ "${INSTR_RUN_NO_BUILD:-0}" != 1 ]; then
  bash "$top/scripts/setup.sh"
  bash "$top/scripts/build.sh"
fi

if [ -n "${INSTR_RUN_ROOT:-}" ]; then
  case "$INSTR_RUN_ROOT" in
    /*) ;;
    *) echo "instrument: INSTR_RUN_ROOT must be an absolute path" >&2; exit 2 ;;
  esac
  if [ -e "$INSTR_RUN_ROOT" ] && [ ! -f "$INSTR_RUN_ROOT/.instrument-root" ]      && [ -n "$(ls -A "$INSTR_RUN_ROOT" 2>/dev/null || echo x)" ]; then
    echo "instrument: $INSTR_RUN_ROOT holds other files; give a new or empty folder" >&2
    exit 2
  fi
  export INSTR_ROOT="$INSTR_RUN_ROOT"
else
  export INSTR_ROOT="$build/instrument-root"
fi
# Qt's shared memory (the microscope's live image) and its locks are the machine's, not the root's:
# a segment is gone only when the last program that holds it lets it go, and a program that is
# killed, or ends before the one that reads its segment, leaves it behind. Each one's key file
# lies in the root's /tmp (TMPDIR, below): what the key files of a run name is removed once the
# run has ended, and also at the next start on the same root (a run that was itself killed).
# The System V key of a key file is Qt's ftok(file, 'Q').
# A program killed a moment ago may not have let its segment go yet: each segment gets up to 1 s
# in all to be held by none; one still held keeps its key file, for the next start.
release_shared_memory() {
  local file dev ino key attached tries=20
  for file in "$INSTR_ROOT"/tmp/qipc_sharedmemory_* "$INSTR_ROOT"/tmp/qipc_systemsem_*; do
    [ -f "$file" ] || continue
    read -r dev ino < <(stat -c '%d %i' "$file") || continue
    key="$(printf '0x%08x' $(( (0x51 << 24) | ((dev & 0xff) << 16) | (ino & 0xffff) )))"
    case "$file" in
      */qipc_sharedmemory_*)
        while attached="$(ipcs -m 2>/dev/null | awk -v key="$key" '$1 == key { print $6 }')" \
              && [ -n "$attached" ] && [ "$attached" != 0 ] && [ "$tries" -gt 0 ]; do
          tries=$((tries - 1))
          read -r -t 0.05 -u "$pause_fd" _ 2>/dev/null || true
        done
        # One still held (a killed program the kernel has not torn down yet) is marked for
        # removal: it goes when the last of the run's processes lets it go.
        if [ -n "$attached" ]; then ipcrm -M "$key" 2>/dev/null || true; fi ;;
      *) ipcrm -S "$key" 2>/dev/null || true ;;
    esac
    rm -f "$file"
  done
}
# A descriptor that never has data: `read -t` on it pauses without starting a program.
exec {pause_fd}<> <(:)
pids=()
names=()
stopping=none
# Every program runs in a session (and process group) of its own whose id is its pid
# (start_program), so that the programs it starts in turn (the GUIs the home screen starts, their
# measurement programs, the bus of the simulated NetworkManager) are stopped with it, also those
# started while the command stops. Each program gets SIGTERM and, if its group has not ended
# within INSTR_RUN_STOP_GRACE_MS (1500 ms), SIGKILL: the whole instrument is gone within 2 s.
# One round of a stop: SIGTERM to each program given (its process group) and to the programs
# that left their groups (their descendants, from one process table, kept in `descendants`), then
# a wait until all have ended or the deadline (microseconds, EPOCHREALTIME) has come.
stop_round() {
  local until="$1"; shift
  local pid alive now
  for pid in "$@"; do
    kill -TERM -- "-$pid" 2>/dev/null || kill -TERM "$pid" 2>/dev/null || true
  done
  descendants=()
  [ "$#" -gt 0 ] || return 0
  read -r -a descendants < <(ps -e -o pid=,ppid= 2>/dev/null | awk -v roots="$*" '
    { kids[$2] = kids[$2] " " $1 }
    END { n = split(roots, queue, " "); out = ""
          for (i = 1; i <= n; i++) { m = split(kids[queue[i]], k, " ")
                                     for (j = 1; j <= m; j++) { queue[++n] = k[j]; out = out " " k[j] } }
          print out }')
  for pid in ${descendants[@]+"${descendants[@]}"}; do kill -TERM "$pid" 2>/dev/null || true; done
  now="${EPOCHREALTIME/./}"
  while [ "$now" -lt "$until" ]; do
    alive=0
    for pid in "$@" ${descendants[@]+"${descendants[@]}"}; do
      if [ -n "$pid" ] && { kill -0 -- "-$pid" 2>/dev/null || kill -0 "$pid" 2>/dev/null; }; then alive=1; break; fi
    done
    [ "$alive" = 0 ] && break
    read -r -t 0.05 -u "$pause_fd" _ 2>/dev/null || true
    now="${EPOCHREALTIME/./}"
  done
}
stop_all() {
  # "reboot": every program but the session bus (the first one started) is stopped. A stop of
  # everything (a signal, the end) goes on even while a reboot's stop runs.
  local first=0
  [ "${1:-}" = reboot ] && first=1
  [ "$stopping" = all ] && return
  [ "$stopping" = reboot ] && [ "$first" = 1 ] && return
  if [ "$first" = 1 ]; then stopping=reboot; else stopping=all; fi
  trap '' PIPE  # the terminal or a pipe may be gone already: still stop everything
  echo "instrument: stopping" || true
  # Only shell built-ins until everything has its SIGTERM: on a loaded machine each program
  # started costs a noticeable part of the 2 s.
  local i pid alive
  local now="${EPOCHREALTIME/./}"
  local deadline=$(( now + ${INSTR_RUN_STOP_GRACE_MS:-1500} * 1000 ))
  # A program that ended by itself has an empty slot. Every test of a slot is an `if`: the result
  # of a loop is that of its last command, and with `set -e` a false test there would end the
  # command (a reboot after a program had ended stopped the whole instrument).
  # Two rounds: first the applications (measurement programs, GUIs, simulators started after the
  # system process), then each unit's system process with what it stands on (its bus, the power
  # management, the drivers: everything started before it). A program that changed a setting of
  # the system process for its run (the array test's auto-off) gives it back as it stops, and the
  # system process stores its settings only after that. The first round has two thirds of the
  # grace time at most.
  local system_from=${#pids[@]}
  for ((i=first; i<${#pids[@]}; i++)); do
    if [ "${names[$i]##*/}" = MeasSYSTEM ]; then system_from=$i; break; fi
  done
  local later=() base=()
  for ((i=${#pids[@]}-1; i>=first; i--)); do
    if [ -z "${pids[$i]}" ]; then continue; fi
    case "${names[$i]##*/}" in
      MeasSYSTEM|pmgntsim|kerneldrvsim|dbus-daemon*) base+=("${pids[$i]}") ;;
      *) if [ "$i" -lt "$system_from" ]; then base+=("${pids[$i]}"); else later+=("${pids[$i]}"); fi ;;
    esac
  done
  local stopped=("${pids[@]:$first}")
  # The command's own helper jobs (waits for a program to come up) go at once. Only a child of
  # this shell is one: bash may list a job whose end it missed (below), and its pid may be
  # another process's by now.
  local stat
  # The watcher goes first, then what it waits on (the end of which would wake it).
  if [ "$first" = 0 ] && [ -n "${watcher_pid:-}" ]; then
    kill -KILL "$watcher_pid" 2>/dev/null || true
    kill -KILL "$run_gone_pid" 2>/dev/null || true
    watcher_pid=""
  fi
  for pid in $(jobs -p); do
    case " ${pids[*]} ${watcher_pid:-} " in *" $pid "*) continue ;; esac
    stat=""
    { read -r stat <"/proc/$pid/stat"; } 2>/dev/null || true
    stat="${stat##*) }"; stat="${stat#* }"
    if [ "${stat%% *}" = "$$" ]; then kill -KILL "$pid" 2>/dev/null || true; fi
  done
  local descendants=()
  local first_round_end=$(( now + ${INSTR_RUN_STOP_GRACE_MS:-1500} * 667 ))
  stop_round "$first_round_end" ${later[@]+"${later[@]}"}
  local round=("${descendants[@]}")
  stop_round "$deadline" ${base[@]+"${base[@]}"}
  descendants+=(${round[@]+"${round[@]}"})
  for pid in "${stopped[@]}"; do
    if [ -n "$pid" ]; then kill -KILL -- "-$pid" 2>/dev/null || true; kill -KILL "$pid" 2>/dev/null || true; fi
  done
  for pid in "${descendants[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  if [ "$first" = 0 ]; then
    wait 2>/dev/null || true
    release_shared_memory
    echo "instrument: stopped" || true
  else
    # Each program of this boot is gone (bash reaps them as they end) before the next boot
    # starts: looked at, never waited for with `wait PID`. A program that ends just as a trapped
    # signal (a reboot request) cuts `wait -n` short can be reaped with bash keeping no word of its
    # end: bash then takes it for running, and a `wait` for it would block for as long as another
    # child (the session bus) runs. A process the kernel has not let go of within 5 s (stuck in
    # a device) does not hold the boot up.
    local gone_by=$(( ${EPOCHREALTIME/./} + 5000000 ))
    while [ "${EPOCHREALTIME/./}" -lt "$gone_by" ]; do
      alive=0
      for pid in "${stopped[@]}"; do
        if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then alive=1; break; fi
      done
      [ "$alive" = 0 ] && break
      read -r -t 0.02 -u "$pause_fd" _ 2>/dev/null || true
    done
  fi
}
# A run whose command was killed (SIGKILL: no trap runs) leaves its programs running. Its
# watcher (below) stops them as the command would have; whatever is still left (the watcher
# killed with it) is stopped by the next start on the same root, before the root is made
# afresh. The root's marker file names the run's command and watcher; the run's processes are
# those whose environment names both that command (INSTR_RUN_PID) and this root or its partner
# unit's: a pid that has come round again names no process of ours.
run_processes() {
  local old="$1" file pid stat
  local -a fields
  local -a found=()
  for file in $(grep -lzxF -e "INSTR_ROOT=$INSTR_ROOT" -e "INSTR_ROOT=$INSTR_ROOT/partner" \
                  /proc/[0-9]*/environ 2>/dev/null | xargs -r grep -lzxF "INSTR_RUN_PID=$old" 2>/dev/null); do
    pid="${file#/proc/}"; pid="${pid%/environ}"
    if [ "$pid" != "$$" ] && [ "$pid" != "$BASHPID" ]; then found+=("$pid"); fi
  done
  # in the order they started (/proc/PID/stat's 22nd field), as the run's own list is
  [ "${#found[@]}" -gt 0 ] || return 0
  for pid in "${found[@]}"; do
    { read -r stat <"/proc/$pid/stat"; } 2>/dev/null || continue
    stat="${stat##*) }"
    read -r -a fields <<<"$stat"
    echo "${fields[19]} $pid $(cat "/proc/$pid/comm" 2>/dev/null || echo -)"
  done | sort -n | cut -d' ' -f2-
}
# stop_run_of PID: the processes of the run of command PID stopped as stop_all stops a run's
# (the applications first, then each unit's system process with what it stands on).
stop_run_of() {
  local pid name
  pids=(); names=(); stopping=none
  while read -r pid name; do pids+=("$pid"); names+=("$name"); done < <(run_processes "$1")
  if [ "${#pids[@]}" -gt 0 ]; then stop_all; fi
  pids=(); names=(); stopping=none
  trap - PIPE  # (the stop ignored it; the programs started next must not inherit that)
}
# A process that is the command or the watcher of a run, not a zombie.
is_run_command() {
  local args stat
  { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1
  stat="${stat##*) }"
  [ "${stat%% *}" != Z ] || return 1
  args="$(tr '\0' ' ' <"/proc/$1/cmdline" 2>/dev/null)" || return 1
  case "$args" in *run-instrument.sh*) return 0 ;; *) return 1 ;; esac
}
end_earlier_run() {
  local old="" watcher="" until
  { read -r old watcher <"$INSTR_ROOT/.instrument-root"; } 2>/dev/null || true
  case "$old" in ''|*[!0-9]*) return 0 ;; esac
  case "$watcher" in *[!0-9]*) watcher="" ;; esac
  if [ "$old" = "$$" ]; then return 0; fi
  # A command or a watcher that is stopping ends within the stop's grace time.
  until=$(( ${EPOCHREALTIME/./} + (${INSTR_RUN_STOP_GRACE_MS:-1500} + 3500) * 1000 ))
  while { is_run_command "$old" || { [ -n "$watcher" ] && is_run_command "$watcher"; }; } \
        && [ "${EPOCHREALTIME/./}" -lt "$until" ]; do
    read -r -t 0.05 -u "$pause_fd" _ 2>/dev/null || true
  done
  if is_run_command "$old"; then
    echo "instrument: $INSTR_ROOT is in use by the run of pid $old; stop that one first" >&2
    exit 2
  fi
  if [ -n "$(run_processes "$old")" ]; then
    echo "instrument: the run of pid $old on this root was killed; stopping what it left running"
    stop_run_of "$old"
  fi
}
if [ -f "$INSTR_ROOT/.instrument-root" ]; then end_earlier_run; fi
if [ -f "$INSTR_ROOT/.instrument-root" ]; then release_shared_memory; fi
if [ "${INSTR_RUN_KEEP_ROOT:-0}" = 1 ] && [ -f "$INSTR_ROOT/.instrument-root" ]; then
  echo "instrument: root kept     $INSTR_ROOT"
elif [ "${INSTR_RUN_KEEP_ROOT:-0}" = 1 ] && [ -e "$INSTR_ROOT" ] && [ -n "$(ls -A "$INSTR_ROOT" 2>/dev/null || echo x)" ]; then
  echo "instrument: $INSTR_ROOT is no root this command made; not kept" >&2
  exit 2
else
  rm -rf "$INSTR_ROOT"
fi
# What a run leaves in /var/run (sockets, bus addresses) belongs to that run only.
rm -rf "$INSTR_ROOT/var/run" "$INSTR_ROOT/partner/var/run"
mkdir -p "$INSTR_ROOT"
: >"$INSTR_ROOT/.instrument-root"
mkdir -p "$INSTR_ROOT/var/log" "$INSTR_ROOT/var/tmp" "$INSTR_ROOT/dev" "$INSTR_ROOT/norv/data" \
         "$INSTR_ROOT/norv/cal" "$INSTR_ROOT/media"
logs="$INSTR_ROOT/var/log"
# Nothing of a run lies outside its root: temporary files and Qt's shared-memory key files
# (TMPDIR), the runtime folder, the QML disk cache and whatever a library keeps in the user's
# cache, configuration and data folders (the XDG folders; also below $HOME for what knows no
# other).
# (an X display of the user's own keeps being reached: its authority file is named where it is)
if [ -z "${XAUTHORITY:-}" ] && [ -f "${HOME:-/nonexistent}/.Xauthority" ]; then export XAUTHORITY="$HOME/.Xauthority"; fi
mkdir -p "$INSTR_ROOT/tmp" "$INSTR_ROOT/home"
mkdir -m 700 -p "$INSTR_ROOT/tmp/runtime"
export TMPDIR="$INSTR_ROOT/tmp" XDG_RUNTIME_DIR="$INSTR_ROOT/tmp/runtime" HOME="$INSTR_ROOT/home"
export XDG_CACHE_HOME="$HOME/.cache" XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
# (Python's compiled modules of the simulators would go next to their sources in the checkout)
export PYTHONDONTWRITEBYTECODE=1
export PATH="$build/bin:$PATH"
export LD_LIBRARY_PATH="$build/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
# Qt's own event dispatcher instead of GLib's: every wake-up of a waiting program (a tick, a
# serial answer, a bus call) costs less. The zone file is read once per program, not looked at
# again on every local time stamp (a tick takes several).
export QT_NO_GLIB="${QT_NO_GLIB-1}"
export TZ="${TZ-:/etc/localtime}"

# The reboot stand-in asks this command (SIGUSR1) to restart the instrument.
export INSTR_RUN_PID=$$
reboot_requested=0
trap 'stop_all; exit 0' INT TERM HUP
trap 'stop_all' EXIT
trap 'reboot_requested=1' USR1
# The reboot stand-in with the power-management mode 2 (switch off) asks this command (SIGUSR2)
# to switch the instrument off: every program stops, as the instrument's power goes.
switch_off_requested=0
trap 'switch_off_requested=1' USR2
# The watcher: stops the run's programs (stop_run_of) once this command is gone without having
# stopped them (SIGKILL). It waits, without waking, on a pipe whose only writer is a process the
# kernel ends as this command ends (setpriv's parent-death signal). It runs in a process group
# of its own (job control on for its start), so that a SIGKILL of this command's whole group
# (kill -9 -PGID, a terminal's or a supervisor's kill) does not take it along. It is no job of
# this shell's: the stop kills it, and bash says nothing of that.
exec {run_gone_fd}< <(exec setpriv --pdeathsig KILL sleep infinity)
run_gone_pid=$!
set -m
(
  trap - EXIT INT TERM HUP USR1 USR2
  read -r -u "$run_gone_fd" _ || true
  echo "instrument: the run command is gone; stopping" || true
  stop_run_of "$INSTR_RUN_PID"
) &
watcher_pid=$!
set +m
disown "$watcher_pid"
echo "$$ $watcher_pid" >"$INSTR_ROOT/.instrument-root"

# Private session bus of the instrument, its socket below the root.
bus_out="$(mktemp)"
INSTR_BUS_DIR="$TMPDIR/bus" setsid "$top/scripts/bus-daemon.sh" --session --nofork --nopidfile --print-address=1 >"$bus_out" 2>"$logs/dbus-daemon.log" &
pids+=("$!"); names+=("dbus-daemon")
for ((i=0; i<100; i++)); do [ -s "$bus_out" ] && break; sleep 0.05; done
export DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$bus_out")"
bus_address="$DBUS_SESSION_BUS_ADDRESS"
rm -f "$bus_out"

start_program() {
  local name="$1"; shift
  local log="$logs/$(basename "$name").log"
  # setsid runs the program in place (same pid): a background job of this script is no group leader.
  setsid "$name" "$@" >>"$log" 2>&1 &
  pids+=("$!"); names+=("$name")
  echo "instrument: started $name (pid $!, log $log)"
}

run_snippets() {
  local snippet
  for snippet in "$top"/scripts/run.d/*.sh; do
    [ -f "$snippet" ] || continue
    # shellcheck source=/dev/null
    source "$snippet"
  done
}
# What the snippets change in this shell, as it was before them (a restart runs them again).
boot_path="$PATH"
boot_dir="$PWD"
run_snippets

# A reboot: every program but the bus stopped, /var/run of the last boot cleared, the snippets
# again from the same shell state, with the root kept.
restart_instrument() {
  reboot_requested=0
  echo "instrument: rebooting"
  stop_all reboot
  stopping=none
  pids=("${pids[0]}")
  names=("${names[0]}")
  export DBUS_SESSION_BUS_ADDRESS="$bus_address"
  unset DBUS_SYSTEM_BUS_ADDRESS INSTR_PARTNER_ROOT
  export PATH="$boot_path"
  cd "$boot_dir"
  rm -rf "$INSTR_ROOT/var/run" "$INSTR_ROOT/partner/var/run"
  run_snippets
  echo "instrument: rebooted, running ${#pids[@]} processes"
}

echo "instrument: session bus  $DBUS_SESSION_BUS_ADDRESS"
echo "instrument: root         $INSTR_ROOT"
echo "instrument: logs         $logs"
echo "instrument: running ${#pids[@]} processes; Ctrl-C, SIGTERM or SIGHUP (pid $$) stops them"
echo "instrument: to reach it from another shell: export DBUS_SESSION_BUS_ADDRESS='$DBUS_SESSION_BUS_ADDRESS' INSTR_ROOT='$INSTR_ROOT' TMPDIR='$TMPDIR'"
while true; do
  # Sleeps until one of the programs ends or a signal comes (no wake-ups while all of them run);
  # with none left to wait for, it looks once a second.
  status=0
  [ "$reboot_requested" = 1 ] || [ "$switch_off_requested" = 1 ] || wait -n 2>/dev/null || status=$?
  if [ "$status" = 127 ]; then read -r -t 1 -u "$pause_fd" _ 2>/dev/null || true; fi
  if [ "$switch_off_requested" = 1 ]; then
    echo "instrument: switched off"
    stop_all
    exit 0
  fi
  if [ "$reboot_requested" = 1 ]; then
    restart_instrument
    continue
  fi
  # a program that ended by itself is reported once
  for ((i=0; i<${#pids[@]}; i++)); do
    if [ -n "${pids[$i]}" ] && ! kill -0 "${pids[$i]}" 2>/dev/null; then
      echo "instrument: ${names[$i]} ended"
      pids[$i]=""
    fi
  done
done
