#!/usr/bin/env bash
# Every command-line tool and script of the project answers --help with its usage and ends
# (status 0), and refuses an option it does not know (status 2) before it acts: neither leaves
# anything behind in the folder it runs in (a mistyped option never becomes a folder or a file).
# The built tools answer so with and without an instrument root. Each runs in a folder that holds
# files, as a user's checkout does; the scripts whose further arguments go on to ctest or ninja
# hand them on there unchanged (ctest, cmake and dbus-run-session are stand-ins that note them).
#   bash scripts/tests/tst_toolusage.sh <program> ...     (the built tools; the scripts are found here)
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
. "$top/scripts/usage.sh" "" "$@"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
root="$work/root"
mkdir -p "$root"
failures=0

# The folder the tools run in, with what a checkout holds at its top (a pattern of the command
# line expanded against these names would be taken for arguments).
cwd="$work/checkout"
fresh_cwd() {
  rm -rf "$cwd" && mkdir -p "$cwd/build" "$cwd/docs"
  touch "$cwd/CMakeLists.txt" "$cwd/README.md" "$cwd/docs/build.md"
}
listing() { (cd "$cwd" && find . | LC_ALL=C sort); }

fail() {
  echo "FAIL: $*"
  head -5 "$work/err"
  failures=$((failures + 1))
}

# answers ROOTED NAME COMMAND...: --help prints the usage and ends with 0, --no-such-option is
# refused with 2 and a message; ROOTED=0 runs the command without INSTR_ROOT.
answers() {
  local rooted="$1" name="$2"
  shift 2
  local env_root=(env -u INSTR_ROOT) before out rc
  [ "$rooted" = 1 ] && env_root=(env INSTR_ROOT="$root")
  fresh_cwd
  before="$(listing)"
  rc=0
  out=$(cd "$cwd" && timeout 20 "${env_root[@]}" "$@" --help 2>"$work/err") || rc=$?
  if [ "$rc" != 0 ] || [ -z "$out" ] || [ "$(listing)" != "$before" ]; then
    fail "$name --help (root: $rooted): status $rc, $(printf %s "$out" | wc -l) lines, left: $(diff <(echo "$before") <(listing) | tr '\n' ' ')"
    return 1
  fi
  rc=0
  (cd "$cwd" && timeout 20 "${env_root[@]}" "$@" --no-such-option >/dev/null 2>"$work/err") || rc=$?
  if [ "$rc" != 2 ] || [ ! -s "$work/err" ] || [ "$(listing)" != "$before" ]; then
    fail "$name --no-such-option (root: $rooted): status $rc, left: $(diff <(echo "$before") <(listing) | tr '\n' ' ')"
    return 1
  fi
}

# check NAME COMMAND...: a script, run as a user runs it (no instrument root).
check() {
  local name="$1"
  shift
  answers 0 "$name" "$@" && echo "PASS: $name"
  return 0
}

# The simulators take no more arguments than their usage names, as the programs take none: one
# more is refused with 2 and the usage, with a root set, before anything appears in the root.
# (NAME: the arguments its usage names, then one it does not.)
declare -A beyond_usage=(
  [kerneldrvsim]="extra" [devinfod]="extra" [pmgntsim]="extra" [displayinput]="extra"
  [mcusim]="ttymxc1 extra" [probesim]="ttyACM_RAZEDU_0 extra" [mpomcusim]="ttymxc1 extra"
  [fpgasim]="ttymxc1 ponemu extra" [fiberbench]="$work/unit-a $work/unit-b extra"
)
refuses_extra() {
  local name="$1" program="$2" before_root rc
  local -a args
  read -r -a args <<<"${beyond_usage[$name]}"
  fresh_cwd
  before="$(listing)"
  before_root="$(cd "$root" && find . | LC_ALL=C sort)"
  rc=0
  (cd "$cwd" && timeout 20 env INSTR_ROOT="$root" "$program" "${args[@]}" >"$work/out" 2>"$work/err") || rc=$?
  if [ "$rc" != 2 ] || ! grep -q "usage" "$work/err" || [ -s "$work/out" ] || [ "$(listing)" != "$before" ] \
     || [ "$(cd "$root" && find . | LC_ALL=C sort)" != "$before_root" ] || [ -e "$work/unit-a" ]; then
    fail "$name ${args[*]} (root: 1): status $rc"
    return 1
  fi
}

simulators=0
for program in "$@"; do
  name="$(basename "$program")"
  answers 1 "$name" "$program" && answers 0 "$name" "$program" || continue
  if [ -n "${beyond_usage[$name]:-}" ]; then
    refuses_extra "$name" "$program" || continue
    simulators=$((simulators + 1))
    echo "PASS: $name (with and without a root, and no argument beyond its usage)"
  else
    echo "PASS: $name (with and without a root)"
  fi
done
# (a build without the simulators tests none of them)
[ "$#" = 0 ] || [ "$simulators" = "${#beyond_usage[@]}" ] || fail "only $simulators of ${#beyond_usage[@]} simulators checked"
for script in scripts/run-instrument.sh scripts/readme-examples.sh scripts/build-cost.sh scripts/setup.sh \
              scripts/run-sanitized-test.sh scripts/tests/tst_runstop.sh scripts/tests/tst_runreboot.sh \
              scripts/tests/tst_toolusage.sh scripts/tests/tst_runleftovers.sh scripts/tests/tst_programusage.sh \
              scripts/tests/tst_runlockfiles.sh scripts/bus-daemon.sh \
              scripts/tests/tst_runrebootrace.sh \
              platform/systemtools/tests/tst_systemtools.sh \
              platform/flashtools/tests/tst_flashtools.sh \
              bench/bench_idle.sh bench/bench_idle_ab.sh bench/bench_instrument_startup.sh bench/bench_measprogram_startup.sh \
              bench/bench_meassystem_startup.sh bench/bench_devinfod.sh fuzz/run.sh; do
  check "$script" bash "$top/$script"
done
for script in scripts/drvctl.py scripts/benchctl.py bench/kill_stores.py platform/nmsim/nmsim.py \
              platform/systemtools/make-device-data.py platform/calibdata/seed_kvx410.py \
              platform/calibdata/seed_mposource.py platform/calibdata/seed_revo1mfr.py \
              programs/MeasPONCUST/sim/ponhead.py programs/MeasNg2Meter/sim/xgponhead.py \
              programs/MeasPonPlus/sim/ponplushead.py programs/MeasWattage/sim/bbpowhead.py \
              programs/GuiLobby/assets/makepictures.py libFerrulix/filters/make_median_networks.py \
              libFerrulix/tests/data/make_image_fixtures.py libFerrulix/tests/data/filters/make_fixtures.py \
              libFerrulix/tests/data/geometry/make_fixtures.py libFerrulix/tests/data/binary/element_reference.py \
              libFerrulix/tests/data/binary/label_reference.py libFerrulix/tests/data/binary/morphology_reference.py \
              libFerrulix/tests/data/binary/outline_reference.py libFerrulix/tests/data/binary/zlib_check.py \
              fuzz/clang_syntax.py; do
  check "$script" /usr/bin/python3 "$top/$script"
done

# The scripts that hand their arguments on: stand-ins for what they run note the command lines.
stubs="$work/stubs"
mkdir -p "$stubs" "$work/fake-build" "$work/fake-san"
for stub in cmake dbus-run-session; do
  printf '#!/bin/sh\necho "%s $*" >>"$STUB_LOG"\n' "$stub" >"$stubs/$stub"
done
printf '#!/bin/sh\necho "install ok installed"\n' >"$stubs/dpkg-query"
chmod +x "$stubs"/*
# hands_on NAME SCRIPT WANTED ARGS...: the script, run with ARGS, ends with 0 and its last command
# (cmake --build or ctest) ends with WANTED.
hands_on() {
  local name="$1" script="$2" wanted="$3" last rc
  shift 3
  fresh_cwd
  : >"$work/stub.log"
  rc=0
  (cd "$cwd" && STUB_LOG="$work/stub.log" PATH="$stubs:$PATH" INSTR_BUILD_DIR="$work/fake-build" \
     INSTR_SAN_BUILD_DIR="$work/fake-san" timeout 60 bash "$top/$script" "$@" >/dev/null 2>"$work/err") || rc=$?
  last="$(tail -n 1 "$work/stub.log")"
  if [ "$rc" != 0 ] || [[ "$last" != *" $wanted" ]]; then
    fail "$name: status $rc, last command: $last"
    return 0
  fi
  echo "PASS: $name"
}
hands_on "build.sh -j12" scripts/build.sh "-- -j12" -j12
hands_on "build.sh target names" scripts/build.sh "-- tst_setup tst_measloss" tst_setup tst_measloss
hands_on "test.sh -j12" scripts/test.sh "ctest --output-on-failure -j $(nproc) -j12" -j12
hands_on "test.sh -R tst_measloss" scripts/test.sh "-R tst_measloss" -R tst_measloss
hands_on "sanitize.sh -R tst_setup" scripts/sanitize.sh "-E ^readme_examples\$ -R tst_setup" -R tst_setup
hands_on "sanitize.sh -j 5" scripts/sanitize.sh "-E ^readme_examples\$ -j 5" -j 5
hands_on "test.sh --repeat until-fail:3 -VV" scripts/test.sh "--repeat until-fail:3 -VV" --repeat until-fail:3 -VV
hands_on "sanitize.sh --output-on-failure --timeout=9" scripts/sanitize.sh "-E ^readme_examples\$ --output-on-failure --timeout=9" \
  --output-on-failure --timeout=9
# An option ctest does not know (ctest would ignore it and run every test) is refused with the
# usage and 2, before anything is installed or built.
for refused in "scripts/test.sh --bogus" "scripts/test.sh -R x --no-such=1" "scripts/sanitize.sh -Z" \
               "scripts/test.sh -jx"; do
  read -r script option more <<<"$refused"
  fresh_cwd
  : >"$work/stub.log"
  rc=0
  (cd "$cwd" && STUB_LOG="$work/stub.log" PATH="$stubs:$PATH" INSTR_BUILD_DIR="$work/fake-build" \
     INSTR_SAN_BUILD_DIR="$work/fake-san" timeout 60 bash "$top/$script" $option $more >/dev/null 2>"$work/err") || rc=$?
  if [ "$rc" != 2 ] || [ -s "$work/stub.log" ] || ! grep -q "unknown option" "$work/err"; then
    fail "$refused: status $rc, ran: $(head -n 1 "$work/stub.log")"
  else
    echo "PASS: $refused refused before the build"
  fi
done
for script in scripts/build.sh scripts/test.sh scripts/sanitize.sh; do
  fresh_cwd
  rc=0
  out=$(cd "$cwd" && PATH="$stubs:$PATH" STUB_LOG="$work/stub.log" timeout 20 bash "$top/$script" --help 2>"$work/err") || rc=$?
  if [ "$rc" != 0 ] || [ -z "$out" ]; then fail "$script --help: status $rc"; else echo "PASS: $script --help"; fi
done

# The sanitizer runner keeps whatever else its report folder holds.
mkdir -p "$work/reports"
touch "$work/reports/keep" "$work/reports/asan.1"
rc=0
bash "$top/scripts/run-sanitized-test.sh" "$work/reports" true >/dev/null 2>"$work/err" || rc=$?
if [ "$rc" != 0 ] || [ ! -e "$work/reports/keep" ] || [ -e "$work/reports/asan.1" ]; then
  fail "run-sanitized-test.sh: status $rc, left: $(ls -A "$work/reports" | tr '\n' ' ')"
else
  echo "PASS: run-sanitized-test.sh keeps the folder's other files"
fi
[ "$failures" = 0 ] || { echo "$failures tool(s) do not answer as they should"; exit 1; }
