#!/usr/bin/env bash
# tavrin-cli end to end on a 24-megapixel stereo pair, timed as whole
# processes against (b) the codec floor (libjpeg-turbo's own tools decoding
# both inputs and encoding one output of the result's size at our settings),
# (c) ImageMagick and (d) the libvips command line doing the same job.
#
#   bench/e2e.sh [RUNS]        RUNS timed runs of each job, alternating (default 7)
#
# TAVRIN_CLI names the program to time (default: build/cli/tavrin-cli,
# built first when missing). Installs what it needs with apt-get. The pair is
# cut from a camera photograph in Debian's mate-backgrounds package: two
# 3:2 windows 30 pixels apart, scaled up to 6000 x 4000 and written as JPEG
# of quality 92 with 4:2:0 chroma, as cameras write them. Not run by CI.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-7}
cli=${TAVRIN_CLI:-$root/build/cli/tavrin-cli}
shift_x=7 shift_y=-3 angle=0.5
width=6000 height=4000

sudo=""
if [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null; then sudo=sudo; fi
need=()
command -v convert >/dev/null || need+=(imagemagick)
command -v vips >/dev/null || need+=(libvips-tools)
command -v cjpeg >/dev/null || need+=(libjpeg-turbo-progs)
[ -x /usr/bin/time ] || need+=(time)
command -v dpkg-deb >/dev/null || need+=(dpkg)
if [ ${#need[@]} -gt 0 ]; then
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi
if [ ! -x "$cli" ]; then
  cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
  cmake --build "$root/build" --target tavrin-cli >/dev/null
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tavrin-e2e.XXXXXX")
# libvips passes its steps through files: keep them in memory when we can.
scratch=$work
if [ -d /dev/shm ] && [ -w /dev/shm ]; then scratch=$(mktemp -d /dev/shm/tavrin-e2e.XXXXXX); fi
trap 'rm -rf "$work" "$scratch"' EXIT
cd "$work"

# ---- The pair ----
echo "Making the ${width} x ${height} pair..." >&2
if ! apt-get download -qq mate-backgrounds 2>/dev/null; then
  $sudo apt-get update -qq
  apt-get download -qq mate-backgrounds
fi
dpkg-deb --fsys-tarfile mate-backgrounds_*.deb | tar -x --wildcards '*/Elephants_5640x3172.jpg'
photo=$(find "$work/usr" -name 'Elephants_5640x3172.jpg')
# A 3:2 window as tall as the photograph, and the same window 30 pixels on.
crop_h=3172 crop_w=4758 left=426
for side in first:0 second:30; do
  name=${side%%:*} offset=${side##*:}
  convert "$photo" -crop "${crop_w}x${crop_h}+$((left + offset))+0" +repage -resize "${width}x${height}!" \
    -strip -sampling-factor 2x2,1x1,1x1 -quality 92 "$work/$name.jpg"
done
rm -rf "$work/usr" "$work"/mate-backgrounds_*.deb

# ---- The jobs ----
cat >job-a.sh <<EOF
exec "$cli" --shift $shift_x,$shift_y --angle $angle first.jpg second.jpg out-a.jpg
EOF
bash job-a.sh
read -r out_w out_h < <(identify -format '%w %h\n' out-a.jpg)
# Where the composer puts the second picture under the turned first one:
# the shift less half of what the turn added, both truncated toward zero.
pos_x=$((shift_x - (out_w - width) / 2)) pos_y=$((shift_y - (out_h - height) / 2))
djpeg -outfile result.ppm out-a.jpg

# The same save in the Dubois mode, and aligned automatically first.
cat >job-e.sh <<EOF
exec "$cli" --mode dubois --shift $shift_x,$shift_y --angle $angle first.jpg second.jpg out-e.jpg
EOF
cat >job-f.sh <<EOF
exec "$cli" --auto first.jpg second.jpg out-f.jpg
EOF
# The same save as PNG.
cat >job-g.sh <<EOF
exec "$cli" --shift $shift_x,$shift_y --angle $angle first.jpg second.jpg out-g.png
EOF

cat >job-b.sh <<'EOF'
djpeg -outfile /dev/null first.jpg
djpeg -outfile /dev/null second.jpg
exec cjpeg -quality 95 -sample 1x1 -outfile out-b.jpg result.ppm
EOF

# Red of the first turned about its centre with bilinear sampling into the
# result's frame, green and blue of the second moved under it (the frame
# starts at pos in the second picture), combined.
extent=$(printf '%dx%d%+d%+d' "$out_w" "$out_h" "$pos_x" "$pos_y")
centre() { awk -v n="$1" 'BEGIN { printf "%g", (n - 1) / 2 }'; }
cat >job-c.sh <<EOF
exec convert \\( first.jpg -channel R -separate +channel -virtual-pixel background -background '#F0F0F0' \\
  -interpolate bilinear -filter point -define distort:viewport=${out_w}x${out_h}+0+0 \\
  -distort SRT '$(centre "$width"),$(centre "$height") 1 $angle $(centre "$out_w"),$(centre "$out_h")' \\) \\
  \\( second.jpg -channel GB -separate +channel -background black -extent $extent \\) \\
  -channel RGB -combine +channel -type TrueColor -sampling-factor 1x1 -quality 95 out-c.jpg
EOF

# libvips makes the turned picture's frame itself, slightly smaller than
# ours: it is centred in the result's.
vips extract_band first.jpg "$scratch/r.v" 0
vips rotate "$scratch/r.v" "$scratch/rr.v" -- "$angle"
turned_w=$(vipsheader -f width "$scratch/rr.v")
turned_h=$(vipsheader -f height "$scratch/rr.v")
rm -f "$scratch"/*.v
cat >job-d.sh <<EOF
s=$scratch
vips extract_band first.jpg \$s/r.v 0
vips rotate \$s/r.v \$s/rr.v --interpolate bilinear --background 240 -- $angle
vips embed \$s/rr.v \$s/rc.v $(((out_w - turned_w) / 2)) $(((out_h - turned_h) / 2)) $out_w $out_h
vips extract_band second.jpg \$s/gb.v 1 --n 2
vips embed \$s/gb.v \$s/gbe.v $((-pos_x)) $((-pos_y)) $out_w $out_h
vips bandjoin "\$s/rc.v \$s/gbe.v" \$s/j.v
vips jpegsave \$s/j.v out-d.jpg --Q 95 --subsample-mode off
rm -f \$s/*.v
EOF

# ---- Timing ----
# Wall time of the whole job (bash's clock), its processor time (user and
# system, all threads) and its peak resident set (of its largest process,
# in KiB), the last two from /usr/bin/time.
measure() {
  local job=$1 start end
  start=$EPOCHREALTIME
  if ! /usr/bin/time -f '%M %U %S' -o "usage-$job" bash "job-$job.sh" >/dev/null 2>"err-$job"; then
    # The aligner may refuse the pair (its residual check): (f) then times
    # the measuring alone and says so.
    if [ "$job" = f ] && grep -q "cannot align" "err-$job"; then
      refused_f=1
    else
      echo "job $job failed:" >&2
      cat "err-$job" >&2
      exit 1
    fi
  fi
  end=$EPOCHREALTIME
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f\n", e - s }' >>"times-$job"
  tail -n 1 "usage-$job" | awk '{ print $1 >> "peaks-'"$job"'"; print $2 + $3 >> "cpu-'"$job"'" }'
}

jobs=(a b c d e f g)
refused_f=0
echo "Warming up, then $runs runs of each job, alternating..." >&2
for job in "${jobs[@]}"; do bash "job-$job.sh" >/dev/null 2>&1 || true; done
# The same job: the others' results against ours, away from the edges
# (where the corners a turn adds are filled differently), in dB.
agreement() {
  convert out-a.jpg -gravity center -crop 80%x80%+0+0 +repage middle-a.ppm
  convert "$1" -gravity center -crop 80%x80%+0+0 +repage middle-x.ppm
  compare -metric PSNR middle-a.ppm middle-x.ppm null: 2>&1 || true
  rm -f middle-a.ppm middle-x.ppm
}
psnr_c=$(agreement out-c.jpg) psnr_d=$(agreement out-d.jpg)
for ((i = 0; i < runs; i++)); do
  for job in "${jobs[@]}"; do measure "$job"; done
done

median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
peak_mb() { sort -n "$1" | tail -n 1 | awk '{ printf "%.0f", $1 * 1024 / 1e6 }'; }

declare -A label=(
  [a]="(a) tavrin-cli --shift $shift_x,$shift_y --angle $angle"
  [b]="(b) codec floor: djpeg x2, cjpeg -quality 95 -sample 1x1"
  [c]="(c) ImageMagick $(convert -version | awk 'NR == 1 { print $3 }')"
  [d]="(d) libvips $(vips --version | sed 's/vips-//')"
  [e]="(e) tavrin-cli --mode dubois, as (a)"
  [f]="(f) tavrin-cli --auto"
  [g]="(g) tavrin-cli as (a), saved as PNG"
)
if [ "$refused_f" = 1 ]; then label[f]="(f) tavrin-cli --auto (refused by the aligner: measuring only, nothing saved)"; fi
declare -A med cpu peak
for job in "${jobs[@]}"; do
  med[$job]=$(median "times-$job")
  cpu[$job]=$(median "cpu-$job")
  peak[$job]=$(peak_mb "peaks-$job")
done
pixels=$((2 * width * height))
bytes_per_pixel=$(awk -v kb="$(sort -n peaks-a | tail -n 1)" -v p="$pixels" 'BEGIN { printf "%.2f", kb * 1024 / p }')
ratio() { awk -v x="$1" -v y="$2" 'BEGIN { printf "%.2f", x / y }'; }
verdict() { awk -v v="$1" -v t="$2" -v o="$3" 'BEGIN { print ((o == "<=" ? v <= t : v >= t) ? "met" : "MISSED") }'; }

cpu=$(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)
echo
echo "Two ${width} x ${height} JPEG pictures (quality 92, 4:2:0) to a ${out_w} x ${out_h} JPEG (quality 95, 4:4:4);"
echo "$runs runs of each job, alternating; $(nproc) cores ($cpu), load average $(cut -d' ' -f1-3 /proc/loadavg) at the end."
echo
echo "| job | median time (s) | median processor time (s) | peak memory (MB) |"
echo "|---|---:|---:|---:|"
for job in "${jobs[@]}"; do
  echo "| ${label[$job]} | ${med[$job]} | ${cpu[$job]} | ${peak[$job]} |"
done
echo
a_b=$(ratio "${med[a]}" "${med[b]}") c_a=$(ratio "${med[c]}" "${med[a]}") d_a=$(ratio "${med[d]}" "${med[a]}")
e_a=$(ratio "${med[e]}" "${med[a]}") f_a=$(ratio "${med[f]}" "${med[a]}") g_a=$(ratio "${med[g]}" "${med[a]}")
echo "| ratio | value | target | |"
echo "|---|---:|---:|---|"
echo "| (a) / (b) | $a_b | <= 0.7 | $(verdict "$a_b" 0.7 "<=") |"
echo "| (c) / (a) | $c_a | >= 5 | $(verdict "$c_a" 5 ">=") |"
echo "| (d) / (a) | $d_a | >= 2 | $(verdict "$d_a" 2 ">=") |"
echo "| (e) / (a): Dubois against colour | $e_a | <= 1.1 | $(verdict "$e_a" 1.1 "<=") |"
if [ "$refused_f" = 1 ]; then
  echo "| (f) / (a): --auto against a plain save | $f_a | <= 1.5 | not measured (refused) |"
else
  echo "| (f) / (a): --auto against a plain save | $f_a | <= 1.5 | $(verdict "$f_a" 1.5 "<=") |"
fi
echo "| (g) / (a): a PNG save against a JPEG save | $g_a | <= 1.6 | $(verdict "$g_a" 1.6 "<=") |"
echo "| (a) peak memory per pixel of the pair (bytes) | $bytes_per_pixel | <= 2 | $(verdict "$bytes_per_pixel" 2 "<=") |"
echo
echo "Agreement with (a) over the middle 80 %: ImageMagick $psnr_c dB, libvips $psnr_d dB (PSNR)."
