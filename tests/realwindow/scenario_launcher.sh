# A task bar or dock matches the window to its desktop entry by the window
# class, and shows the window's own icon.
. "$(dirname "$0")/lib.sh"
need xprop
entry=$(dirname "$0")/../../data/org.nevik.AntennaDesigner.desktop
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
expect_ne "the desktop entry names a window class" "$wm_class" ""

start_display
start_app
main_window "Nevik antenna shape designer"
shot start >/dev/null

# WM_CLASS(STRING) = "instance", "class"
classes=$(timeout 5 xprop -id "$RW_WIN" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = //p')
expect_eq "the window's class is the entry's StartupWMClass" "${classes#*, }" "\"$wm_class\""

sizes=$(timeout 5 xprop -id "$RW_WIN" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
rw_note "icon sizes: $sizes"
check "the window carries an icon" grep -q 'Icon (16 x 16)' <<<"$sizes"
check "the icon has a large size too" grep -q 'Icon (128 x 128)' <<<"$sizes"
# The icon is the project's drawing, not an empty square: some of its
# 32 x 32 pixels are opaque and some transparent (xprop draws it in text).
art=$(timeout 5 xprop -id "$RW_WIN" _NET_WM_ICON | awk '/Icon \(32 x 32\)/ {on = 1; next} /Icon \(/ {on = 0} on')
check "the icon has opaque pixels" grep -q '[^[:space:]]' <<<"$art"
check "the icon has transparent pixels" grep -Eq '^[[:space:]]+ ' <<<"$art"
finish
