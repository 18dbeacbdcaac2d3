# The analysis window's Smith chart from the keyboard: Ctrl+3 shows it, the
# solved sweep is drawn on it in the sweep's blue, Home reads its first point
# out below it, and Ctrl+1 and Ctrl+2 bring back the frequency plots.
RW_TIMEOUT=${RW_TIMEOUT:-280}
. "$(dirname "$0")/lib.sh"
need nec2c
title="Electrical analysis - 15.0 x 30.0 cm"
sweep_blue="#005ac8"

start_display
start_app
main_window "Nevik antenna shape designer"
press_key ctrl+r
analysis=$(wait_window "$title") || die "Ctrl+R opened no window titled '$title'"
read -r _ _ width height <<<"$(client_geometry "$analysis")"

# blue_in PICTURE: the sweep's pixels in the window.
blue_in() { count_colour "$1" 0 0 "$width" "$height" "$sweep_blue" 40; }

focus_window "$analysis"
press_key ctrl+3
rw_sweep_drawn() {
    local picture
    picture=$(shot smith "$analysis")
    (($(blue_in "$picture") > 400))
}
check "the Smith chart shows the solved sweep" wait_for 240 rw_sweep_drawn
smith=$RW_SHOTS/smith.png

press_key Home
home=$(shot smith_home "$analysis" --unlike "$smith" 0 0 "$width" "$height")
check "Home reads the first point out" test "$(region_diff "$smith" "$home" 0 0 "$width" "$height")" -gt 0

press_key ctrl+1
impedance=$(shot impedance "$analysis" --unlike "$home" 0 0 "$width" "$height")
check "Ctrl+1 shows another view" test "$(region_diff "$home" "$impedance" 0 0 "$width" "$height")" -gt 1000
press_key ctrl+2
swr=$(shot swr "$analysis" --unlike "$impedance" 0 0 "$width" "$height")
check "Ctrl+2 shows a third" test "$(region_diff "$impedance" "$swr" 0 0 "$width" "$height")" -gt 1000
press_key ctrl+3
back=$(shot smith_again "$analysis" --unlike "$swr" 0 0 "$width" "$height")
expect_ge "Ctrl+3 shows the sweep on the Smith chart again" "$(blue_in "$back")" 400
finish
