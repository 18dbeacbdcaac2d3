#!/usr/bin/env bash
# Installs the build into a scratch prefix and validates what a desktop
# reads from it: the program, the desktop entry, the icon and the AppStream
# metadata.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

for tool in desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

cmake --install "$build" --prefix "$prefix" >/dev/null
id=org.nevik.AntennaDesigner
for f in bin/antenna-designer share/applications/$id.desktop \
         share/icons/hicolor/scalable/apps/$id.svg share/metainfo/$id.metainfo.xml; do
    [ -e "$prefix/$f" ] || { echo "FAIL: $f not installed"; exit 1; }
done
[ -x "$prefix/bin/antenna-designer" ] || { echo "FAIL: the program is not executable"; exit 1; }

desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/$id.metainfo.xml"

# The software centre shows the picture the README shows.
metainfo=$prefix/share/metainfo/$id.metainfo.xml
grep -Eq '<screenshot type="default">' "$metainfo" || { echo "FAIL: no default screenshot named"; exit 1; }
grep -Eq '<image>https?://[^<]+/screenshot\.png</image>' "$metainfo" || { echo "FAIL: the screenshot is not doc/screenshot.png by web address"; exit 1; }

# The icon is an SVG a renderer can read.
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/$id.svg"
echo "install: all files in place and valid"
