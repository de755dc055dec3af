#!/usr/bin/env bash
# Measures what a cold build of the whole tree costs (the build type of scripts/build.sh,
# RelWithDebInfo, or CMAKE_BUILD_TYPE): configures and builds in a temporary
# folder with ccache switched off, then prints the CPU seconds (user+sys) of the build, its wall
# time and the 15 costliest compile units (from Ninja's log, by wall time per unit).
#   bash scripts/build-cost.sh [-jN]      (default: all cores)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
. "$top/scripts/usage.sh" "-j*" "$@"
jobs="${1:--j$(nproc)}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
export CCACHE_DISABLE=1
cmake -S "$top" -B "$tmp" -G Ninja -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
# bash's time keyword: wall, user and system seconds of the whole build and its children.
TIMEFORMAT='%R %U %S'
{ time cmake --build "$tmp" "$jobs" >"$tmp/build.log" 2>&1 ; } 2>"$tmp/time.txt" \
  || { tail -30 "$tmp/build.log"; exit 1; }
read -r wall user sys <"$tmp/time.txt"
echo "cold build ($jobs): wall $(awk -v w="$wall" 'BEGIN{printf "%.0f", w}') s, CPU (user+sys) $(awk -v u="$user" -v s="$sys" 'BEGIN{printf "%.0f", u+s}') s"
echo "costliest compile units (wall seconds each):"
awk -F'\t' '!/^#/ && $4 ~ /\.o$/ {printf "%8.1f  %s\n", ($2-$1)/1000, $4}' "$tmp/.ninja_log" | sort -rn | head -15 || true  # head closing the pipe early is not a failure
