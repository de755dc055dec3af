#!/usr/bin/env bash
# Configures (once) and builds the project into ./build with Ninja. Extra arguments are passed
# to the build (for example target names). INSTR_JOBS caps the parallel jobs (default: all cores).
# CMAKE_BUILD_TYPE picks the build type (default RelWithDebInfo: optimised, as the instrument's
# programs run, with debug information); a build folder of another type is configured again.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
. "$top/scripts/usage.sh" "*" "$@"
build="${INSTR_BUILD_DIR:-$top/build}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
export CCACHE_BASEDIR="$top"
# Objects do not depend on the checkout's folder, so clones and worktrees share one cache.
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
type="${CMAKE_BUILD_TYPE:-RelWithDebInfo}"
if [ ! -f "$build/build.ninja" ] \
   || ! grep -qx "CMAKE_BUILD_TYPE:STRING=$type" "$build/CMakeCache.txt" 2>/dev/null; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" >/dev/null
fi
cmake --build "$build" -j "${INSTR_JOBS:-$(nproc)}" -- "$@"
