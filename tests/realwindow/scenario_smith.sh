# The analysis window's Smith chart from the keyboard: Ctrl+3 shows it, the
# solved sweep is drawn on it in the sweep's blue and its resonance marked
# with a purple dot, Home reads its first point out below it, and Ctrl+1
# and Ctrl+2 bring back the frequency plots. The picture after Home is the
# README's (doc/smith.png).
RW_TIMEOUT=${RW_TIMEOUT:-280}
. "$(dirname "$0")/lib.sh"
need nec2c
title="Electrical analysis - 15.0 x 30.0 cm"
sweep_blue="#005ac8"
resonance_purple="#a000a0"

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
# The resonance is found once the sweep is solved.
rw_resonance_marked() {
    local picture
    picture=$(shot smith "$analysis")
    (($(count_colour "$picture" 0 0 "$width" "$height" "$resonance_purple" 30) >= 30))
}
check "the Smith chart marks the resonance" wait_for 240 rw_resonance_marked
expect_ge "the Smith chart shows the sweep" "$(blue_in "$RW_SHOTS/smith.png")" 400

# Ctrl+S opens the save dialog once the whole run has ended; Escape closes it.
rw_run_ended() {
    focus_window "$analysis"
    press_key ctrl+s
    sleep 0.5
    dialog=$(app_windows | grep -vx -e "$RW_WIN" -e "$analysis" | head -n 1)
    [[ -n $dialog ]]
}
check "the run ends" wait_for 240 rw_run_ended
focus_window "$dialog"
press_key Escape
check "the save dialog closes" wait_window_gone "$dialog"
focus_window "$analysis"
smith=$(shot smith "$analysis")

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
