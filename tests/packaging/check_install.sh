#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR under /usr, checks that every
# desktop file is in place and runs desktop-file-validate, appstreamcli,
# update-mime-database and groff on them.
set -euo pipefail
build=$1
id=io.github.tavrin.Tavrin
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
share=$root/usr/share

failed=0
expected=(
  "applications/$id.desktop"
  "metainfo/$id.metainfo.xml"
  "mime/packages/$id.xml"
  "icons/hicolor/scalable/apps/$id.svg"
  "icons/hicolor/16x16/apps/$id.png"
  "icons/hicolor/32x32/apps/$id.png"
  "icons/hicolor/48x48/apps/$id.png"
  "icons/hicolor/128x128/apps/$id.png"
  "icons/hicolor/256x256/apps/$id.png"
  "man/man1/tavrin.1.gz"
  "man/man1/tavrin-cli.1.gz"
  "man/man1/tavrin-thumbnailer.1.gz"
  "thumbnailers/$id.thumbnailer"
  "tavrin/tavrin-help.html"
  "doc/tavrin/copyright"
  "doc/tavrin/changelog.Debian.gz"
)
for file in "${expected[@]}"; do
  if [ ! -s "$share/$file" ]; then echo "missing: share/$file"; failed=1; fi
done

# Each PNG has the size its folder names.
for size in 16 32 48 128 256; do
  png=$share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -s "$png" ] || continue
  dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
  if [ "$dims" != "${size}x${size}" ]; then echo "$png is $dims"; failed=1; fi
done

desktop-file-validate "$share/applications/$id.desktop" || failed=1
appstreamcli validate --no-net --explain "$share/metainfo/$id.metainfo.xml" || failed=1
# The launchable names the installed desktop file.
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$share/metainfo/$id.metainfo.xml" ||
  { echo "metainfo launchable is not $id.desktop"; failed=1; }
# The stereo types, compiled as the desktop compiles them.
update-mime-database "$share/mime" 2>/dev/null || failed=1
for line in "image/x-mpo:*.mpo" "image/x-jps:*.jps"; do
  grep -qxF "$line" "$share/mime/globs" || { echo "no glob $line"; failed=1; }
done
for type in image/x-mpo image/x-jps; do
  grep -qxF "$type image/jpeg" "$share/mime/subclasses" || { echo "$type is no image/jpeg"; failed=1; }
done
# The thumbnailer draws both stereo types with the installed program.
for type in image/x-mpo image/x-jps; do
  grep -q "^MimeType=.*$type;" "$share/thumbnailers/$id.thumbnailer" || { echo "no thumbnails for $type"; failed=1; }
done
grep -qxF "Exec=tavrin-thumbnailer -s %s %i %o" "$share/thumbnailers/$id.thumbnailer" || { echo "thumbnailer Exec"; failed=1; }
for page in tavrin.1.gz tavrin-cli.1.gz tavrin-thumbnailer.1.gz; do
  warnings=$(zcat "$share/man/man1/$page" | groff -man -ww -z 2>&1)
  if [ -n "$warnings" ]; then echo "$page: $warnings"; failed=1; fi
done
# The licence: the metadata's SPDX id, and the copyright file in Debian's
# machine-readable form pointing at the system's copy of the GPL.
grep -q "<project_license>GPL-3.0-or-later</project_license>" "$share/metainfo/$id.metainfo.xml" ||
  { echo "metainfo does not name GPL-3.0-or-later"; failed=1; }
head -1 "$share/doc/tavrin/copyright" |
  grep -qxF "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
  { echo "copyright is not machine-readable"; failed=1; }
grep -qF "/usr/share/common-licenses/GPL-3" "$share/doc/tavrin/copyright" ||
  { echo "copyright does not point at the GPL"; failed=1; }
exit $failed
