#!/usr/bin/env bash
# Other readers on Tavrin's stereo exports, and Tavrin on another writer's
# MPO file: Pillow must see two frames of one size in the MPO, exiftool an
# MP index of two pictures typed as stereo cameras type them, and tavrin-cli
# must open a two-frame MPO written by Pillow (second entry typed Undefined)
# as a pair. Prints one line a check and ends with status 1 when any fails.
#
#   bench/stereo_interop.sh [width height]    views' size (default 1200 800)
#
# Needs python3-pil and libimage-exiftool-perl (installed when missing) and
# the build tree's stereo_export_bench and tavrin-cli. Not run by CI.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVRIN_BUILD:-$root/build}
width=${1:-1200} height=${2:-800}
python=/usr/bin/python3

need=()
"$python" -c 'import PIL' 2>/dev/null || need+=(python3-pil)
command -v exiftool >/dev/null || need+=(libimage-exiftool-perl)
if [ ${#need[@]} -gt 0 ]; then apt-get install -y "${need[@]}" >/dev/null; fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/stereo_export_bench" "$work" "$width" "$height" >"$work/bench.txt"
cat "$work/bench.txt"

failed=0
check() {  # check WHAT COMMAND...
  local what=$1
  shift
  if out=$("$@" 2>&1); then
    echo "ok    $what: $out"
  else
    echo "FAIL  $what: $out"
    failed=1
  fi
}

check "Pillow reads the MPO" "$python" - "$work/pair-mpo.mpo" <<'PY'
import sys
from PIL import Image
im = Image.open(sys.argv[1])
sizes = []
for i in range(im.n_frames):
    im.seek(i)
    im.load()
    sizes.append(im.size)
print(f"format {im.format}, n_frames {im.n_frames}, sizes {sizes}")
sys.exit(0 if im.format == "MPO" and im.n_frames == 2 and len(set(sizes)) == 1 else 1)
PY

check "exiftool reads the MP index" bash -c '
  out=$(exiftool -a -G1 -MPF:all "$1")
  echo "$out" | tr -s " " | paste -sd ";" -
  echo "$out" | grep -q "Number Of Images *: 2" &&
  echo "$out" | grep -q "MP Image Type *: Baseline MP Primary Image" &&
  echo "$out" | grep -q "MP Image Type *: Multi-frame Disparity" &&
  echo "$out" | grep -q "MP Individual Num *: 1" &&
  second=$(exiftool -b -MPImage2 "$1" | exiftool -MPF:all -) &&
  echo "second view: $(echo "$second" | tr -s " " | paste -sd ";" -)" &&
  echo "$second" | grep -q "MP Individual Num *: 2"' _ "$work/pair-mpo.mpo"

check "Pillow reads the JPS and the wiggle GIF" "$python" - "$work/pair-jps.jps" "$work/pair-wiggle.gif" <<'PY'
import sys
from PIL import Image
jps = Image.open(sys.argv[1]); gif = Image.open(sys.argv[2])
print(f"jps {jps.format} {jps.size}; gif frames {gif.n_frames}, loop {gif.info.get('loop')}, duration {gif.info.get('duration')} ms")
sys.exit(0 if jps.format == "JPEG" and gif.n_frames == 2 and gif.info.get("loop") == 0 and gif.info.get("duration") == 120 else 1)
PY

check "tavrin-cli opens a Pillow MPO as a pair" bash -c '
  "$1" -c "
import sys
from PIL import Image
a = Image.linear_gradient(\"L\").resize(($3, $4)).convert(\"RGB\")
b = a.transpose(Image.Transpose.FLIP_LEFT_RIGHT)
a.save(sys.argv[1], save_all=True, append_images=[b])" "$2/pillow.mpo" &&
  "$5" --quiet "$2/pillow.mpo" "$2/pillow-anaglyph.bmp" && echo "3D picture made from pillow.mpo"' \
  _ "$python" "$work" "$width" "$height" "$build/cli/tavrin-cli"

exit $failed
