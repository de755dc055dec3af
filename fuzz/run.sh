#!/usr/bin/env bash
# Builds the image fuzz targets with clang, libFuzzer and the address and undefined-behaviour
# sanitizers into ./build-fuzz, then runs them.
#   bash fuzz/run.sh                 every target for 60 seconds each
#   bash fuzz/run.sh fuzz_png 600    one target (fuzz_png, fuzz_bmp, fuzz_imagestream, ...) for 600 s
# Only the analysis library is compiled (no Qt). New corpus entries go to build-fuzz/corpus-<target>,
# crashing inputs to build-fuzz/crash-*. Add a fixed crasher to fuzz/corpus/<target>/ so that the
# test run replays it.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
out="$top/build-fuzz"
targets=(${1:-fuzz_png fuzz_bmp fuzz_imagestream})
seconds="${2:-60}"
mkdir -p "$out/include"
echo '#pragma once
#define FERRULIX_EXPORT' > "$out/include/ferrulix_export.h"
mapfile -t sources < <(find "$top/libFerrulix" -mindepth 2 -name '*.cpp' -not -path '*/tests/*' -not -path '*/tools/*' | sort)
includes=(-I"$out/include" -I"$top/common/instrroot")
for d in "$top"/libFerrulix/*/; do includes+=(-I"$d"); done
flags=(-std=c++17 -O1 -g -ffp-contract=off -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
objects=()
mkdir -p "$out/obj"
for s in "${sources[@]}" $(find "$top/common/instrroot" -name '*.cpp' -not -path '*/tests/*'); do
  o="$out/obj/$(echo "$s" | md5sum | cut -c1-12).o"
  if [ ! -f "$o" ] || [ "$s" -nt "$o" ]; then
    clang++ "${flags[@]/-fsanitize=fuzzer,/-fsanitize=fuzzer-no-link,}" "${includes[@]}" -c "$s" -o "$o"
  fi
  objects+=("$o")
done
for t in "${targets[@]}"; do
  clang++ "${flags[@]}" -DINSTR_LIBFUZZER "${includes[@]}" -I"$top/fuzz" "$top/fuzz/$t.cpp" "${objects[@]}" -lz -lexpat -o "$out/$t"
  mkdir -p "$out/corpus-$t"
  (cd "$out" && ./"$t" -max_total_time="$seconds" -rss_limit_mb=2048 "corpus-$t" "$top/fuzz/corpus/$t")
done
