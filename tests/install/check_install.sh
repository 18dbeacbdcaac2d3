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

metainfo=$prefix/share/metainfo/$id.metainfo.xml
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" || { echo "FAIL: no project licence named"; exit 1; }
# A screenshot only by the address the packager gave at configure time;
# none is made up.
url=$(sed -n 's/^NEVIK_SCREENSHOT_URL:STRING=//p' "$build/CMakeCache.txt")
if [ -z "$url" ]; then
    ! grep -q '<screenshot' "$metainfo" || { echo "FAIL: a screenshot is named though no address was given"; exit 1; }
else
    grep -qF "<image>$url</image>" "$metainfo" || { echo "FAIL: the screenshot is not at $url"; exit 1; }
fi
grep -q 'StartupWMClass=antenna-designer' "$prefix/share/applications/$id.desktop" || { echo "FAIL: no StartupWMClass"; exit 1; }

# The icon is an SVG a renderer can read.
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/$id.svg"
echo "install: all files in place and valid"
