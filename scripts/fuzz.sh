#!/usr/bin/env bash
# Builds the decoders' fuzz targets with clang in build-fuzz/, writes a seed
# corpus with the tests' picture fixtures and runs each target for about a
# minute (TAVRIN_FUZZ_SECONDS to change it). Longer runs belong on a
# benchmark machine, not in CI.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${TAVRIN_FUZZ_SECONDS:-60}
# The seeds' HEIF encoder (x265) keeps memory of its own at exit.
case "${LSAN_OPTIONS:-}" in
  *lsan.supp*) ;;
  *) export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" ;;
esac

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAVRIN_FUZZ=ON -DTAVRIN_BUILD_GUI=OFF -DTAVRIN_BUILD_TESTS=OFF -DTAVRIN_BUILD_BENCH=OFF
targets="bitmap picture stereo png_tiff_webp heif_group exif picture_rows folder_scan"
cmake --build build-fuzz --target $(printf 'tavrin_fuzz_%s ' $targets) tavrin_fuzz_seeds

corpus=build-fuzz/corpus
rm -rf "$corpus/seeds"
mkdir -p "$corpus/seeds"
build-fuzz/fuzz/tavrin_fuzz_seeds "$corpus/seeds"
for target in $targets; do
  mkdir -p "$corpus/$target"
  echo "== fuzzing the $target decoder for $seconds s"
  build-fuzz/fuzz/tavrin_fuzz_$target -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -print_final_stats=1 "$corpus/$target" "$corpus/seeds"
done
# The stereo readers again with room for two complete views: libFuzzer
# otherwise keeps inputs to the size of the largest seed, and mutations that
# grow a view past it never reach the decoding behind the index (nor with
# the limit raised step by step, which len_control=0 turns off).
mkdir -p "$corpus/stereo-full"
echo "== fuzzing the stereo readers with full-size views for $seconds s"
build-fuzz/fuzz/tavrin_fuzz_stereo -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=262144 -len_control=0 \
  -print_final_stats=1 "$corpus/stereo-full" "$corpus/stereo" "$corpus/seeds"
