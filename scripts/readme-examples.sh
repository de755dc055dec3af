#!/usr/bin/env bash
# Runs the examples of the README and of docs/*.md against a simulated instrument of their own and
# fails when one fails.
#
#   bash scripts/readme-examples.sh [FILE.md ...]      (default: README.md, then docs/*.md)
#
# An example is a fenced code block whose opening line is "```bash example". The blocks run in
# the order they stand, file after file, each in a bash of its own (errexit, pipefail), as in the
# second shell the README describes: DBUS_SESSION_BUS_ADDRESS, INSTR_ROOT and DISPLAY name this
# script's instrument, and the working folder shows the checkout's top folder (links to its
# entries, so `scripts/...` resolves while files the examples write stay out of the checkout).
# An example fails on a non-zero exit status, on an answer "Parser Error" unless the block
# itself names that answer, and when a command whose line ends in a comment "# → TEXT" (the
# answer the README promises) gives no output line that is exactly TEXT. The instrument is the run command's, started without set-up and
# build on a private session bus, with a fresh root in a temporary folder, under an Xvfb server
# on a free display, and stopped at the end. CTest runs this as the test readme_examples.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
. "$top/scripts/usage.sh" "" "$@"
if [ "$#" -gt 0 ]; then
  files=("$@")
else
  files=("$top/README.md" "$top"/docs/*.md)
fi
build="${INSTR_BUILD_DIR:-$top/build}"
example_timeout="${INSTR_EXAMPLE_TIMEOUT:-90}"

work="$(mktemp -d)"
xvfb_pid=""
run_pid=""
# A failed run keeps the instrument's logs (build/test-artifacts/readme-examples-logs) and shows
# the end of the log of every program the run command saw die of a signal.
keep_logs() {
  local dest="$build/test-artifacts/readme-examples-logs" pid name
  [ -d "$work/root/var/log" ] || return 0
  rm -rf "$dest" && mkdir -p "$dest" && cp -r "$work/root/var/log/." "$dest/" || return 0
  echo "readme-examples: the instrument's logs are kept in $dest"
  for pid in $(sed -n 's/^.*line [0-9]*: *\([0-9][0-9]*\) [A-Z][a-z].*setsid.*$/\1/p' "$work/run.log" 2>/dev/null); do
    name="$(sed -n "s/^instrument: started \([^ ]*\) (pid $pid,.*/\1/p" "$work/run.log" | head -n 1)"
    [ -n "$name" ] && [ -f "$dest/$(basename "$name").log" ] || continue
    echo "readme-examples: $name (pid $pid) died; the end of its log:"
    tail -n 30 "$dest/$(basename "$name").log" | sed 's/^/    /'
  done
}
cleanup() {
  local status=$?
  if [ -n "$run_pid" ]; then
    kill -TERM "$run_pid" 2>/dev/null || true
    wait "$run_pid" 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ]; then
    kill -TERM "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  [ "$status" = 0 ] || keep_logs
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# The examples, one file each, with the file and line they start on.
mkdir -p "$work/examples"
n=0
for file in "${files[@]}"; do
  n=$((n + 1))
  awk -v dir="$work/examples" -v doc="${file#"$top"/}" -v fileno="$n" '
    /^```bash example[ \t]*$/ { k++; inblock = 1; out = sprintf("%s/%03d-%03d.sh", dir, fileno, k);
                                printf "# %s line %d\n", doc, NR + 1 > out
                                print "readme_expect() { local o; o=\"$(cat)\"; printf \"%s\\n\" \"$o\"; grep -qxF -- \"$1\" <<<\"$o\" || { echo \"readme-examples: no answer line \\\"$1\\\"\" >&2; return 1; }; }" > out
                                next }
    inblock && /^```[ \t]*$/  { inblock = 0; close(out); next }
    inblock && /[ \t]# → /    { i = index($0, "# → "); cmd = substr($0, 1, i - 1); want = substr($0, i + length("# → "))
                                sub(/[ \t]+$/, "", cmd); sub(/[ \t]+$/, "", want); gsub(/\047/, "\047\\\047\047", want)
                                printf "%s | readme_expect \047%s\047\n", cmd, want > out; next }
    inblock                   { print > out }
    END { if (inblock) { print doc ": unterminated example block" > "/dev/stderr"; exit 1 } }
  ' "$file"
done
shopt -s nullglob
examples=("$work"/examples/*.sh)
if [ "${#examples[@]}" = 0 ]; then
  echo "readme-examples: no example blocks in ${files[*]}"
  exit 1
fi

# A display of its own: Xvfb picks a free number and writes it to descriptor 3. Keys repeat only
# after 30 s held (a late release of an example's key on a loaded machine makes no repeats). No
# shared-memory images, as every display of the tests and the idle bench (docs/idle.md).
Xvfb -displayfd 3 -screen 0 320x240x24 -nolisten tcp -ardelay 30000 -arinterval 30000 -extension MIT-SHM \
  3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
for ((i = 0; i < 300; i++)); do
  display="$(head -n 1 "$work/display" 2>/dev/null || true)"
  [ -n "$display" ] && break
  sleep 0.1
done
if [ -z "$display" ]; then
  echo "readme-examples: Xvfb did not start"; cat "$work/xvfb.log"; exit 1
fi
export DISPLAY=":$display"

# The instrument, with its device description service on a free port.
DEVINFOD_PORT="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
export DEVINFOD_PORT
INSTR_RUN_NO_BUILD=1 INSTR_RUN_ROOT="$work/root" INSTR_BUILD_DIR="$build" QT_QPA_PLATFORM=xcb \
  bash "$top/scripts/run-instrument.sh" >"$work/run.log" 2>&1 &
run_pid=$!
for ((i = 0; i < 1200; i++)); do
  grep -q '^instrument: running' "$work/run.log" && break
  kill -0 "$run_pid" 2>/dev/null || break
  sleep 0.1
done
if ! grep -q '^instrument: running' "$work/run.log"; then
  echo "readme-examples: the run command did not start the instrument"; cat "$work/run.log"; exit 1
fi
export DBUS_SESSION_BUS_ADDRESS
DBUS_SESSION_BUS_ADDRESS="$(sed -n 's/^instrument: session bus *//p' "$work/run.log" | head -n 1)"
export INSTR_ROOT="$work/root"
unset DBUS_SYSTEM_BUS_ADDRESS

# Every measurement program and the system process answer "Running" before the first example.
for app in system pon poncust loss laser; do
  for ((i = 0; i < 1200; i++)); do
    status="$(dbus-send --session --print-reply --reply-timeout=2000 --dest="com.norv.wyx.app.$app" \
      /MEAS_APPL_OBJ com.norv.wyx.MeasApplInterface.getMeasApplicationStatus 2>/dev/null || true)"
    case "$status" in *Running*) break ;; esac
    sleep 0.1
  done
  case "$status" in
    *Running*) ;;
    *) echo "readme-examples: com.norv.wyx.app.$app is not running"; cat "$work/run.log"; exit 1 ;;
  esac
done

failed=0
mkdir -p "$work/top"
for entry in "$top"/*; do
  [ "$(basename "$entry")" = build ] || ln -s "$entry" "$work/top/"
done
ln -s "$build" "$work/top/build"
cd "$work/top"
for example in "${examples[@]}"; do
  where="$(head -n 1 "$example")"
  status=0
  timeout "$example_timeout" bash -euo pipefail "$example" >"$work/out" 2>&1 || status=$?
  if [ "$status" = 0 ] && grep -q "Parser Error" "$work/out" && ! grep -q "Parser Error" "$example"; then
    status="answered Parser Error"
  fi
  if [ "$status" = 0 ]; then
    echo "ok     ${where#\# }"
    sed 's/^/    > /' "$work/out"
  else
    failed=1
    echo "FAILED ${where#\# } ($status):"
    tail -n +3 "$example" | sed 's/^/    | /'
    echo "  output:"
    sed 's/^/    > /' "$work/out"
  fi
done
if [ "$failed" = 1 ]; then
  echo "readme-examples: the run command's output:"
  cat "$work/run.log"
fi
exit "$failed"
