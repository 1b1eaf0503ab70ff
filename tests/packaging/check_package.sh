#!/usr/bin/env bash
# Builds the Debian package into a temporary folder and checks its file list,
# the dependencies dpkg-shlibdeps found from the binaries, and lintian's
# verdict.
set -euo pipefail
build=$1
id=io.github.tavrin.Tavrin
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >/dev/null
deb=$(ls "$out"/tavrin_*_*.deb)

failed=0
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
expected=$(sort <<LIST
./usr/bin/tavrin
./usr/bin/tavrin-cli
./usr/bin/tavrin-thumbnailer
./usr/share/applications/$id.desktop
./usr/share/icons/hicolor/128x128/apps/$id.png
./usr/share/icons/hicolor/16x16/apps/$id.png
./usr/share/icons/hicolor/256x256/apps/$id.png
./usr/share/icons/hicolor/32x32/apps/$id.png
./usr/share/icons/hicolor/48x48/apps/$id.png
./usr/share/icons/hicolor/scalable/apps/$id.svg
./usr/share/doc/tavrin/changelog.Debian.gz
./usr/share/doc/tavrin/copyright
./usr/share/lintian/overrides/tavrin
./usr/share/man/man1/tavrin-cli.1.gz
./usr/share/man/man1/tavrin-thumbnailer.1.gz
./usr/share/man/man1/tavrin.1.gz
./usr/share/metainfo/$id.metainfo.xml
./usr/share/mime/packages/$id.xml
./usr/share/tavrin/tavrin-help.html
./usr/share/thumbnailers/$id.thumbnailer
LIST
)
if [ "$files" != "$expected" ]; then
  echo "package files differ from the expected list:"
  diff <(echo "$expected") <(echo "$files") || true
  failed=1
fi

[ "$(dpkg-deb -f "$deb" Package)" = tavrin ] || { echo "package name is not tavrin"; failed=1; }
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libjpeg62-turbo libpng16-16 libtiff6 libgif7 libwebp7 qt6-qpa-plugins; do
  case "$depends" in
    *"$library"*) ;;
    *) echo "Depends lacks $library: $depends"; failed=1 ;;
  esac
done
# Debian's own checks: no error or warning (information and overridden tags
# pass).
if ! verdict=$(lintian --fail-on error,warning "$deb" 2>/dev/null); then
  echo "lintian finds errors or warnings:"
  grep -v '^[IO]: ' <<<"$verdict"
  failed=1
fi
exit $failed
