#!/usr/bin/env bash
# Builds the fuzz targets as libFuzzer binaries (clang, with the address and undefined-behaviour
# sanitizers and the fuzzer's coverage in every library they link) into ./build-fuzz, through the
# project's CMake build (-DINSTR_FUZZ=ON), then runs them.
#   bash fuzz/run.sh                          every target for 60 seconds each
#   bash fuzz/run.sh fuzz_png 600             one target for 600 seconds
#   bash fuzz/run.sh "fuzz_png fuzz_bmp" 30   several targets, 30 seconds each
# The targets are the fuzz_*.cpp files of this folder. New corpus entries go to
# build-fuzz/corpus-<target>, crashing inputs to build-fuzz/crash-*. Add a fixed crasher to
# fuzz/corpus/<target>/ so that the test run replays it. INSTR_JOBS caps the build jobs (3).
# fuzz/<target>.flags, where present, holds further libFuzzer flags of that target.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
. "$top/scripts/usage.sh" "" "$@"
out="${INSTR_FUZZ_BUILD_DIR:-$top/build-fuzz}"
all=$(cd "$top/fuzz" && ls fuzz_*.cpp | sed 's/\.cpp$//')
targets=(${1:-$all})
seconds="${2:-60}"
if [ ! -f "$out/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$top" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
     -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DINSTR_FUZZ=ON >/dev/null
fi
CMAKE_BUILD_TYPE=Debug INSTR_BUILD_DIR="$out" INSTR_JOBS="${INSTR_JOBS:-3}" bash "$top/scripts/build.sh" "${targets[@]/%/_libfuzzer}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen
# Qt's runtime folder is one of the build's, not /tmp/runtime-<user>.
mkdir -m 700 -p "$out/runtime"
export XDG_RUNTIME_DIR="$out/runtime"
status=0
for t in "${targets[@]}"; do
  mkdir -p "$out/corpus-$t"
  flags=()
  if [ -f "$top/fuzz/$t.flags" ]; then
    read -r -a flags < "$top/fuzz/$t.flags"
  fi
  echo "== $t: $seconds s"
  (cd "$out" && "$out/bin/${t}_libfuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=25 \
       "${flags[@]}" "corpus-$t" "$top/fuzz/corpus/$t") || status=1
done
exit $status
