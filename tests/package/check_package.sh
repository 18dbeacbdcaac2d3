#!/usr/bin/env bash
# Builds the .deb from the build tree, runs lintian on it, installs it into
# a throw-away root with dpkg, starts the program there the way the menu
# entry does, then removes the package and checks that nothing is left.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
for tool in cpack dpkg dpkg-deb lintian; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

maintainer=$(sed -n 's/^set(CPACK_DEBIAN_PACKAGE_MAINTAINER "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
if [[ -z $maintainer ]]; then
    echo "SKIP: no package maintainer: configure with -DNEVIK_PACKAGE_MAINTAINER=\"Name <address>\"" \
        "or set DEBFULLNAME and DEBEMAIL"
    exit 77
fi
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
arch=$(dpkg --print-architecture)
deb=$build/package/antenna-designer_${version}_${arch}.deb
"$here/../../script/package" "$build" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
[[ -f $deb ]] || fail "no $deb"
echo "built $deb"

# dpkg-shlibdeps found the libraries; the platform plugin is named by hand.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
names=" $(sed 's/ ([^)]*)//g; s/,//g' <<<"$depends") "
for lib in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libstdc++6 qt6-qpa-plugins nec2c; do
    [[ $names == *" $lib "* ]] || fail "Depends lacks $lib"
done

# Errors and warnings both fail; lintian's informational tags are shown.
lintian --info --display-info --fail-on error,warning "$deb" | tee "$work/lintian.log" \
    || fail "lintian: $(grep -E '^[EW]:' "$work/lintian.log" | head -n 5)"
echo "lintian: no errors, no warnings"

# A scratch root with its own dpkg database; the libraries come from this
# system, so dependencies are not checked there.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
dpkg_root() {
    dpkg --root="$root" --admindir="$root/var/lib/dpkg" --log=/dev/null \
        --force-not-root --force-depends --force-script-chrootless "$@"
}
dpkg_root -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i failed"; }
id=org.nevik.AntennaDesigner
for f in usr/bin/antenna-designer usr/share/applications/$id.desktop \
         usr/share/icons/hicolor/scalable/apps/$id.svg usr/share/metainfo/$id.metainfo.xml \
         usr/share/man/man1/antenna-designer.1.gz usr/share/doc/antenna-designer/copyright \
         usr/share/doc/antenna-designer/changelog.gz; do
    [[ -e $root/$f ]] || fail "$f not installed"
done
status=$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}' antenna-designer)
[[ $status == "install ok installed" ]] || fail "dpkg says '$status'"
echo "installed into $root"

# Start it as the menu does: the entry's Exec, found on the PATH.
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/$id.desktop")
# Its skip (no Xvfb or xdotool here) makes this test a skip, not a failure,
# once the removal below has been checked too.
started=0
RW_APP=$root/usr/bin/antenna-designer RW_EXEC=$exec_line RW_ROOT=$root \
    bash "$here/scenario_installed.sh" || started=$?
((started == 0 || started == 77)) || fail "the installed program did not start and stop as it should"

dpkg_root -r antenna-designer >>"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -r failed"; }
left=$(find "$root" -path "$root/var/lib/dpkg" -prune -o ! -type d -print)
[[ -z $left ]] || fail "left after removal: $left"
status=$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}' antenna-designer 2>/dev/null || true)
[[ -z $status || $status == "deinstall ok config-files" || $status == "unknown ok not-installed" ]] \
    || fail "after removal dpkg says '$status'"
if ((started == 77)); then
    echo "SKIP: package builds, is lintian-clean, installs and removes cleanly; starting it was not tried"
    exit 77
fi
echo "package: builds, lintian-clean, installs, starts, removes cleanly"
