#!/usr/bin/env bash
# Every measurement program and GUI of the instrument (build/bin/Meas*, build/bin/Gui*) answers
# --help with its usage and ends (status 0), and refuses an option it does not know or an
# argument it does not take (status 2, the usage on standard error), with an instrument root set
# as the run command sets it: none of them starts, and nothing appears in the root, the folder
# it runs in or $HOME. The test helpers (the programs the tests start, build/tests/* beside the
# test executables and fuzz replays) follow the same rule: without an instrument root each answers
# --help with its usage (status 0) and refuses to start (status 2), and neither writes anything.
#   bash scripts/tests/tst_programusage.sh            (INSTR_BUILD_DIR: the build, default build/)
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
. "$top/scripts/usage.sh" "" "$@"
build="${INSTR_BUILD_DIR:-$top/build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/root" "$work/cwd" "$work/home"
listing() { (cd "$work" && find root cwd home | LC_ALL=C sort); }
before="$(listing)"
failures=0
fail() { echo "FAIL: $*"; head -5 "$work/err"; failures=$((failures + 1)); }

# left_nothing NAME: fails (and clears the folders) when the root, cwd or $HOME changed
left_nothing() {
  [ "$(listing)" = "$before" ] && return 0
  fail "$1 left: $(diff <(echo "$before") <(listing) | grep '^>' | tr '\n' ' ')"
  rm -rf "$work/root" "$work/cwd" "$work/home"
  mkdir -p "$work/root" "$work/cwd" "$work/home"
  return 1
}

# run PROGRAM ARGS...: the program's status in `rc`, its standard output in $work/out
run() {
  rc=0
  (cd "$work/cwd" && env HOME="$work/home" INSTR_ROOT="$work/root" QT_QPA_PLATFORM=offscreen \
     DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" timeout 20 "$@" >"$work/out" 2>"$work/err") || rc=$?
}

programs=0
for program in "$build"/bin/Meas* "$build"/bin/Gui*; do
  [ -x "$program" ] || continue
  name="$(basename "$program")"
  programs=$((programs + 1))
  run "$program" --help
  if [ "$rc" != 0 ] || ! grep -q "^Usage: " "$work/out" || ! grep -q -- "--help" "$work/out"; then
    fail "$name --help: status $rc"
    continue
  fi
  ok=1
  for wrong in --no-such-option -x stray; do
    run "$program" "$wrong"
    if [ "$rc" != 2 ] || ! grep -q "^Usage: " "$work/err" || [ -s "$work/out" ]; then
      fail "$name $wrong: status $rc"
      ok=0
    fi
  done
  left_nothing "$name" || ok=0
  [ "$ok" = 1 ] && echo "PASS: $name"
done
# (every program of the instrument: a build without them tests nothing)
[ "$programs" -ge 40 ] || fail "only $programs programs in $build/bin"

# run_rootless PROGRAM ARGS...: as run, without an instrument root
run_rootless() {
  rc=0
  (cd "$work/cwd" && env -u INSTR_ROOT HOME="$work/home" QT_QPA_PLATFORM=offscreen \
     DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" timeout 20 "$@" >"$work/out" 2>"$work/err") || rc=$?
}
helpers=0
for helper in "$build"/tests/*; do
  name="$(basename "$helper")"
  [ -f "$helper" ] && [ -x "$helper" ] || continue
  case "$name" in tst_*|tests_*|*_replay) continue ;; esac
  helpers=$((helpers + 1))
  ok=1
  run_rootless "$helper" --help
  if [ "$rc" != 0 ] || ! grep -qi "^usage: $name" "$work/out"; then
    fail "$name --help without a root: status $rc"
    ok=0
  fi
  run_rootless "$helper"
  if [ "$rc" != 2 ] || ! grep -q "no instrument root" "$work/err"; then
    fail "$name without a root: status $rc"
    ok=0
  fi
  run "$helper" --no-such-option
  if [ "$rc" != 2 ] || ! grep -qi "^usage: " "$work/err" || [ -s "$work/out" ]; then
    fail "$name --no-such-option: status $rc"
    ok=0
  fi
  left_nothing "$name" || ok=0
  [ "$ok" = 1 ] && echo "PASS: $name (test helper)"
done
# (the test helpers the build makes: examplemeas, the stand-ins and fixtures)
[ "$helpers" -ge 10 ] || fail "only $helpers test helpers in $build/tests"
[ "$failures" = 0 ] || { echo "$failures program(s) do not answer as they should"; exit 1; }
echo "$programs programs answer --help and refuse what they do not take; $helpers test helpers answer --help and refuse to start without a root"
