#!/usr/bin/env bash
# Builds the project with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer into
# ./build-san (every library, program, test and fuzz replay) and runs the whole suite under them.
#   bash scripts/sanitize.sh                 build, then every test
#   bash scripts/sanitize.sh -R tst_setup    extra arguments go to ctest
# INSTR_JOBS caps the build jobs and the tests run at once (default 3: an instrumented build and
# its tests are several times heavier than the normal ones). INSTR_SANITIZE picks other
# sanitizers for a new build folder (default address,undefined). A finding fails its test; the
# report is in the test's output (ctest --output-on-failure prints it).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
. "$top/scripts/ctest-options.sh"
. "$top/scripts/usage.sh" "$(ctest_option_patterns)" "$@"
build="${INSTR_SAN_BUILD_DIR:-$top/build-san}"
jobs="${INSTR_JOBS:-3}"
if [ ! -f "$build/build.ninja" ]; then
  # -O1 keeps the instrumented tests fast enough for their time limits; the frames stay readable.
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
        -DINSTR_SANITIZE="${INSTR_SANITIZE:-address,undefined}" >/dev/null
fi
# Set before the build too: it runs instrumented generators (the programs' pictures).
# Leaks are reported at exit; the suppressions cover only Qt's, D-Bus's and fontconfig's own
# allocations kept until exit (scripts/lsan.supp), never the project's.
# The slow unwinder gives whole stacks through Qt (built without frame pointers), so that the
# suppressions see the Qt functions that made an allocation.
export ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0:halt_on_error=1:check_initialization_order=1:strict_init_order=1:print_summary=1"
export LSAN_OPTIONS="suppressions=$top/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:report_error_type=1"
CMAKE_BUILD_TYPE=Debug INSTR_BUILD_DIR="$build" INSTR_JOBS="$jobs" bash "$top/scripts/build.sh"

export QT_QPA_PLATFORM=offscreen
cd "$build"
# The README examples build programs of their own with the plain compiler against the sanitized
# libraries, which such a program cannot load: that test is left out.
INSTR_BUS_DIR="$build/test-home/bus" exec dbus-run-session --dbus-daemon="$top/scripts/bus-daemon.sh" -- ctest --output-on-failure -j "$jobs" -E '^readme_examples$' "$@"
