#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test under a private session bus.
# ctest's summary is the last thing printed; the exit status is ctest's.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
. "$top/scripts/ctest-options.sh"
. "$top/scripts/usage.sh" "$(ctest_option_patterns)" "$@"
build="${INSTR_BUILD_DIR:-$top/build}"
bash "$top/scripts/setup.sh"
bash "$top/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
cd "$build"
INSTR_BUS_DIR="$build/test-home/bus" exec dbus-run-session --dbus-daemon="$top/scripts/bus-daemon.sh" -- ctest --output-on-failure -j "$(nproc)" "$@"
