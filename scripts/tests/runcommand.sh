# What the tests of the run command share, sourced by them. The test sets `top` (the checkout)
# and `work` (its temporary folder); the run command's output goes to "$work/run.log".

fail() { echo "FAIL: $*"; echo "--- run command:"; cat "$work/run.log"; exit 1; }

# start_run_command BUILD [VAR=value...]: starts the run command on the build folder BUILD with
# the root "$work/root", a free port for the device-information service, no display and the
# further variables in its environment; its pid in `run_pid`. Returns when it reports the
# instrument running.
start_run_command() {
  local build="$1" port
  shift
  port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
  # Emptied here, not by the background job's redirection: that one happens whenever the job
  # gets to run, and until then the log of the run before would be read as this one's (its
  # "running" line, its bus that is gone).
  : >"$work/run.log"
  # (with RUN_OWN_GROUP=1 in a process group of its own, as a terminal starts it: setsid runs it in
  # place, so the pid stays the command's)
  ${RUN_OWN_GROUP:+setsid} env -u DISPLAY -u INSTR_ROOT DEVINFOD_PORT="$port" INSTR_RUN_NO_BUILD=1 INSTR_RUN_ROOT="$work/root" \
    INSTR_BUILD_DIR="$build" QT_QPA_PLATFORM=offscreen "$@" bash "$top/scripts/run-instrument.sh" >>"$work/run.log" 2>&1 &
  run_pid=$!
  # The deadline is on the clock: a round of the loop takes no fixed time.
  local deadline=$((SECONDS + 120))
  until grep -q '^instrument: running' "$work/run.log"; do
    kill -0 "$run_pid" 2>/dev/null || fail "the run command ended"
    [ "$SECONDS" -lt "$deadline" ] || fail "the run command did not start the instrument within 120 s"
    sleep 0.1
  done
}

# The exit trap of a test that starts the run command: the run command stopped as a user stops it
# (SIGTERM) if it still runs, and the test's folder removed.
stop_run_command_and_clean() {
  if [ -n "${run_pid:-}" ]; then kill -TERM "$run_pid" 2>/dev/null || true; wait "$run_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}

# The processes of the test's instrument: those whose environment names its root (or its
# partner unit's).
instrument_pids() {
  grep -lzx "INSTR_ROOT=$work/root\(/partner\)\?" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3 || true
}

# A process that has ended and not yet been reaped (a zombie) counts as ended.
# Built-ins only: forks are slow on a loaded machine and would blur a time measured.
alive() {
  local stat
  { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1
  stat="${stat##*) }"
  [ "${stat%% *}" != Z ]
}
