#!/usr/bin/env bash
# The test executables leave nothing behind when they end early: every test of build/tests (each
# test of a bundle, each test built on its own) asked for its usage, and every fuzz replay given
# one input of its corpus, ends with its status 0 and leaves no file in its temporary folder, the
# folder it runs in or $HOME, and no process of its own running (an X server, a program).
#   bash scripts/tests/tst_testleftovers.sh        (INSTR_BUILD_DIR: the build, default build/)
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
. "$top/scripts/usage.sh" "" "$@"
build="${INSTR_BUILD_DIR:-$top/build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# check NAME COMMAND...: runs the command in a session of its own, with its own temporary folder,
# working folder and home; prints a line for what it left, and nothing when it left nothing
check() {
  local name="$1" w rc=0 sid left files
  shift
  w="$(mktemp -d "$work/run.XXXXXX")"
  mkdir -p "$w/tmp" "$w/cwd" "$w/home" "$w/runtime"
  chmod 700 "$w/runtime"
  (cd "$w/cwd" && env TMPDIR="$w/tmp" HOME="$w/home" XDG_RUNTIME_DIR="$w/runtime" QT_QPA_PLATFORM=offscreen \
     DBUS_SESSION_BUS_ADDRESS="unix:path=$w/no-bus" \
     timeout 60 setsid bash -c 'echo $$ > "$0/sid"; exec "$@"' "$w" "$@" >"$w/out" 2>&1) || rc=$?
  sid="$(cat "$w/sid" 2>/dev/null || true)"
  left=""
  if [ -n "$sid" ]; then
    # (a process told to end with its parent may take a moment to go)
    for _ in $(seq 30); do pgrep -s "$sid" >/dev/null || break; sleep 0.1; done
    left="$(pgrep -s "$sid" -a 2>/dev/null | cut -c1-80 | tr '\n' ';' || true)"
  fi
  files="$(cd "$w" && find tmp cwd home runtime -mindepth 1 -maxdepth 2 | grep -v '^runtime/' | head -n 4 | tr '\n' ' ' || true)"
  if [ "$rc" != 0 ] || [ -n "$left" ] || [ -n "$files" ]; then
    echo "FAIL: $name: status $rc${left:+, still running: $left}${files:+, left: $files}"
    [ "$rc" != 0 ] && head -n 3 "$w/out"
    [ -n "$sid" ] && pkill -9 -s "$sid" 2>/dev/null || true
  fi
  rm -rf "$w"
}
export -f check
export work

# every test: its executable and name (a bundle's tests by `<bundle> <test>`)
: > "$work/list"
for exe in "$build"/tests/tst_* "$build"/tests/tests_*; do
  [ -f "$exe" ] && [ -x "$exe" ] || continue
  case "$(basename "$exe")" in
    tests_*) "$exe" --list | while read -r test; do echo "$test $exe $test --help"; done >> "$work/list" ;;
    *) echo "$(basename "$exe") $exe --help" >> "$work/list" ;;
  esac
done
tests=$(wc -l < "$work/list")
for replay in "$build"/tests/*_replay; do
  [ -x "$replay" ] || continue
  name="$(basename "$replay" _replay)"
  input="$(find "$top/fuzz/corpus/$name" -type f | LC_ALL=C sort | head -n 1)"
  [ -n "$input" ] && echo "$name $replay $input" >> "$work/list"
done
replays=$(( $(wc -l < "$work/list") - tests ))
# (several at once: most are done in a tenth of a second)
xargs -P 4 -L 1 bash -c 'check "$@"' _ < "$work/list" > "$work/failures"
cat "$work/failures"
# (a build without its tests or replays tests nothing)
[ "$tests" -ge 200 ] || { echo "only $tests tests in $build/tests"; exit 1; }
[ "$replays" -ge 40 ] || { echo "only $replays fuzz replays in $build/tests"; exit 1; }
failures=$(grep -c '^FAIL' "$work/failures" || true)
[ "$failures" = 0 ] || { echo "$failures of $((tests + replays)) left something behind"; exit 1; }
echo "$tests tests asked for their usage and $replays fuzz replays left nothing behind"
