#!/usr/bin/env bash
# tavrin-cli --batch on a folder of 12-megapixel pairs against running
# tavrin-cli once per pair, one run after another: wall time of each (the
# throughput ratio), and the peak memory of the batch against that of one
# single run (a pair's worth).
#
#   bench/batch.sh [PAIRS] [RUNS]   PAIRS pairs (default 4), RUNS timed runs of each (default 3)
#
# TAVRIN_CLI names the program (default build/cli/tavrin-cli). The pairs
# are cut from the camera photograph bench/e2e.sh uses (Debian's
# mate-backgrounds), each pair a different 3:2 window, its second picture
# 30 pixels on, scaled to 4240 x 2832 and written as JPEG of quality 92
# with 4:2:0 chroma. Every job aligns automatically and saves the
# anaglyph as JPEG. Not run by CI.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
pairs=${1:-4}
runs=${2:-3}
cli=${TAVRIN_CLI:-$root/build/cli/tavrin-cli}
width=4240 height=2832

work=$(mktemp -d "${TMPDIR:-/tmp}/tavrin-batch.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
echo "Making $pairs pairs of ${width} x ${height}..." >&2
apt-get download -qq mate-backgrounds 2>/dev/null || { apt-get update -qq && apt-get download -qq mate-backgrounds; }
dpkg-deb --fsys-tarfile mate-backgrounds_*.deb | tar -x --wildcards '*/Elephants_5640x3172.jpg'
photo=$(find "$work/usr" -name 'Elephants_5640x3172.jpg')
mkdir in
crop_h=3000 crop_w=4500
for i in $(seq 1 "$pairs"); do
  left=$((100 + 200 * (i - 1))) top=$((40 * (i - 1)))
  for side in L:0 R:30; do
    name=${side%%:*} offset=${side##*:}
    convert "$photo" -crop "${crop_w}x${crop_h}+$((left + offset))+$top" +repage -resize "${width}x${height}!" \
      -strip -sampling-factor 2x2,1x1,1x1 -quality 92 "in/pair${i}_${name}.jpg"
  done
done
rm -rf "$work/usr" "$work"/mate-backgrounds_*.deb

# GNU time's "elapsed wall seconds" and "peak resident KiB" of a command.
timed() { /usr/bin/time -f '%e %M' -o "$work/t" "$@" >/dev/null 2>&1; cat "$work/t"; }

sequential() {
  rm -rf seq && mkdir seq
  for i in $(seq 1 "$pairs"); do
    "$cli" --auto --quiet "in/pair${i}_L.jpg" "in/pair${i}_R.jpg" "seq/pair${i}_L.jpg" || return 1
  done
}
export -f sequential
export cli pairs

echo "run  sequential_s  batch_s  ratio  single_peak_MiB  batch_peak_MiB  batch/(2*single)"
for r in $(seq 1 "$runs"); do
  read -r seq_s _ < <(timed bash -c sequential)
  rm -rf out
  read -r batch_s batch_kib < <(timed "$cli" --batch in out --auto --quiet)
  read -r _ single_kib < <(timed "$cli" --auto --quiet in/pair1_L.jpg in/pair1_R.jpg one.jpg)
  awk -v r="$r" -v s="$seq_s" -v b="$batch_s" -v sk="$single_kib" -v bk="$batch_kib" \
    'BEGIN { printf "%d  %.2f  %.2f  %.2f  %.0f  %.0f  %.2f\n", r, s, b, s / b, sk / 1024, bk / 1024, bk / (2 * sk) }'
done
uptime
