#!/usr/bin/env bash
# The run command stops the whole instrument within 2 s of SIGTERM: the programs it started, the
# programs those started (a measurement program's helper that ignores SIGTERM stands for a GUI
# that is slow to end under load) and itself.
#   bash scripts/tests/tst_runstop.sh            (INSTR_BUILD_DIR: the build, default build/)
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
. "$top/scripts/usage.sh" "" "$@"
real="${INSTR_BUILD_DIR:-$top/build}"
work="$(mktemp -d)"
run_pid=""
cleanup() {
  [ -n "$run_pid" ] && kill -KILL "$run_pid" 2>/dev/null || true
  for pid in $(instrument_pids); do kill -KILL "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
source "$top/scripts/tests/runcommand.sh"

exec {pause_fd}<> <(:)

# A build folder of links to the real one, whose pmgntsim leaves a child behind that ignores SIGTERM.
mkdir -p "$work/build/bin"
for f in "$real"/bin/*; do ln -s "$f" "$work/build/bin/"; done
ln -s "$real/lib" "$work/build/lib"
ln -s "$real/tests" "$work/build/tests"
rm "$work/build/bin/pmgntsim"
cat >"$work/build/bin/pmgntsim" <<SCRIPT
#!/usr/bin/env bash
( trap '' TERM; exec sleep 300 ) &
exec "$real/bin/pmgntsim" "\$@"
SCRIPT
chmod +x "$work/build/bin/pmgntsim"

start_run_command "$work/build"
# The home screen has started the GUIs of the configuration.
for ((i = 0; i < 600; i++)); do
  pgrep -f "$work/root/norv/bin/GUI" >/dev/null && break
  sleep 0.1
done
pgrep -f "$work/root/norv/bin/GUI" >/dev/null || fail "the home screen started no GUI"
pids="$(instrument_pids) $run_pid"
before="$(echo $pids | wc -w)"
[ "$before" -ge 10 ] || fail "only $before processes run"

start="${EPOCHREALTIME/./}"
kill -TERM "$run_pid"
for ((i = 0; i < 200; i++)); do
  left=0
  for pid in $pids; do alive "$pid" && { left=1; break; }; done
  [ "$left" = 0 ] && break
  read -r -t 0.025 -u "$pause_fd" _ || true
done
elapsed_ms=$(( (${EPOCHREALTIME/./} - start) / 1000 ))
# None started meanwhile either.
late="$(instrument_pids)"
if [ "$left" != 0 ] || [ -n "$late" ]; then
  ps -o pid,args -p "$(echo $pids $late | tr ' ' ',')" 2>/dev/null || true
  fail "processes still ran after SIGTERM"
fi
echo "$before processes ended $elapsed_ms ms after SIGTERM"
[ "$elapsed_ms" -le 2000 ] || fail "stopping took $elapsed_ms ms (more than 2000)"
grep -q '^instrument: stopped' "$work/run.log" || fail "no 'instrument: stopped'"
# A clean stop says nothing but its own lines: no word of a helper it ended, no failed look.
if grep -v '^instrument: ' "$work/run.log" | grep -E 'Killed|No such file|run-instrument\.sh: line'; then
  fail "the stop printed what it did not mean to"
fi
run_pid=""
echo "PASS"
