# "Grid on" repaints at once with the dotted grid at the minor ticks; turning
# it off gives back the picture without it, outline unchanged.
. "$(dirname "$0")/lib.sh"
start_display
start_app
main_window "Nevik antenna shape designer"
blue="#0000ff"
off=$(shot grid-off)

click_at "${GRID_CHECKBOX[@]}"
on=$(shot grid-on "" --unlike "$off" "${FREE_BAND[@]}")
check "checking Grid on repaints the chart" test $? -eq 0
# Minor ticks: x every 2 cm (x = 2 at px 112), y every 0.5 cm (y = 0 at row 241).
dots=$(count_colour "$on" 112 190 1 103 "#000000")
expect_ge "dotted vertical line at x = 2 (column 112)" "$dots" 20
expect_le "the vertical line is dotted, not solid" "$dots" 90
dots=$(count_colour "$on" 60 241 900 1 "#000000")
expect_ge "dotted horizontal line at y = 0 (row 241)" "$dots" 200
expect_le "the horizontal line is dotted, not solid" "$dots" 800
expect_eq "no grid between the lines (column 127)" "$(count_colour "$on" 127 190 1 103 "#000000")" 0
expect_eq "the outline stays" "$(count_colour "$on" 0 0 1004 502 "$blue")" "$(count_colour "$off" 0 0 1004 502 "$blue")"

click_at "${GRID_CHECKBOX[@]}"
again=$(shot grid-off-again "" --like "$off" "${FREE_BAND[@]}")
check "unchecking removes the grid" test $? -eq 0
expect_eq "the chart is as before the grid" "$(region_diff "$off" "$again" 0 0 1004 502)" 0
finish
