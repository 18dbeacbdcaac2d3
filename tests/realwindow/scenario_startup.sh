# Start-up: the one main window appears with its caption, client size and
# place, on the button-face background.
. "$(dirname "$0")/lib.sh"
start_display 1280x1024x24
start_app
main_window "Nevik antenna shape designer"

read -r x y w h < <(client_geometry "$RW_WIN") || die "cannot read the window geometry"
expect_eq "client area is 1004 x 612" "$w x $h" "1004 x 612"
expect_eq "window is centred on the 1280 x 1024 screen" "$x,$y" "$(((1280 - 1004) / 2)),$(((1024 - 612) / 2))"

s=$(shot startup)
expect_eq "screenshot is the client area" "$(image_size "$s")" "1004 612"
form=$(pixel "$s" 850 560)
expect_ne "form background is not white" "$form" "#ffffff"
expect_eq "form background fills the free space right of the controls" \
    "$(count_colour "$s" 760 520 155 50 "$form")" $((155 * 50))
expect_eq "no other window at start (no error box)" "$(app_windows | wc -l)" 1
finish
