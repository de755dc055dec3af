#!/usr/bin/env bash
# Every command-line tool of the project answers --help with its usage and ends (status 0), and
# refuses an option it does not know (status 2) before it acts: neither leaves anything behind in
# the folder it runs in (a mistyped option never becomes a folder or a file).
#   bash scripts/tests/tst_toolusage.sh <program> ...     (the built tools; the scripts are found here)
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export INSTR_ROOT="$work/root"
mkdir -p "$INSTR_ROOT"
failures=0

# check NAME FORWARDS COMMAND...: FORWARDS=1 for a script whose other arguments go on to ctest or
# ninja (those judge the options; only --help is the script's).
check() {
  local name="$1" forwards="$2"
  shift 2
  local cwd="$work/cwd" out rc
  rm -rf "$cwd" && mkdir -p "$cwd"
  rc=0
  out=$(cd "$cwd" && timeout 20 "$@" --help 2>"$work/err") || rc=$?
  if [ "$rc" != 0 ] || [ -z "$out" ] || [ -n "$(ls -A "$cwd")" ]; then
    echo "FAIL: $name --help: status $rc, $(printf %s "$out" | wc -l) lines, left: $(ls -A "$cwd" | tr '\n' ' ')"
    head -5 "$work/err"
    failures=$((failures + 1))
    return
  fi
  if [ "$forwards" = 1 ]; then
    echo "PASS: $name"
    return
  fi
  rc=0
  (cd "$cwd" && timeout 20 "$@" --no-such-option >/dev/null 2>"$work/err") || rc=$?
  if [ "$rc" != 2 ] || [ ! -s "$work/err" ] || [ -n "$(ls -A "$cwd")" ]; then
    echo "FAIL: $name --no-such-option: status $rc, left: $(ls -A "$cwd" | tr '\n' ' ')"
    head -5 "$work/err"
    failures=$((failures + 1))
    return
  fi
  echo "PASS: $name"
}

for program in "$@"; do
  check "$(basename "$program")" 0 "$program"
done
for script in scripts/run-instrument.sh scripts/readme-examples.sh scripts/build-cost.sh scripts/setup.sh \
              bench/bench_idle.sh bench/bench_instrument_startup.sh bench/bench_measprogram_startup.sh \
              bench/bench_meassystem_startup.sh bench/bench_devinfod.sh fuzz/run.sh; do
  check "$script" 0 bash "$top/$script"
done
for script in scripts/build.sh scripts/test.sh scripts/sanitize.sh; do
  check "$script" 1 bash "$top/$script"
done
for script in scripts/drvctl.py scripts/benchctl.py platform/nmsim/nmsim.py platform/systemtools/make-device-data.py \
              platform/calibdata/seed_kvx410.py platform/calibdata/seed_mposource.py platform/calibdata/seed_revo1mfr.py \
              programs/MeasPONCUST/sim/ponhead.py programs/MeasNg2Meter/sim/xgponhead.py \
              programs/MeasPonPlus/sim/ponplushead.py programs/MeasWattage/sim/bbpowhead.py; do
  check "$script" 0 /usr/bin/python3 "$top/$script"
done
[ "$failures" = 0 ] || { echo "$failures tool(s) do not answer as they should"; exit 1; }
