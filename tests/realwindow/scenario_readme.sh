# The picture for the README: the window at scale 1 with the grid off, the
# coordinate list in the memo and the pointer readout at a point on the
# outline. Saved as realwindow/readme/screenshot.png in the build directory.
. "$(dirname "$0")/lib.sh"
start_display
start_app
main_window "Nevik antenna shape designer"

memobox=(456 519 153 85)

start=$(shot start)
# "Grid on" starts unchecked; should that ever change, switch it off so the
# picture shows the plain chart.
if (($(count_colour "$start" "${FREE_BAND[@]}" "#000000") > 0)); then
    click_at "${GRID_CHECKBOX[@]}"
    start=$(shot grid-off "" --unlike "$start" "${FREE_BAND[@]}")
fi
expect_eq "grid is off" "$(count_colour "$start" "${FREE_BAND[@]}" "#000000")" 0

click_at "${CALC_BUTTON[@]}"
listed=$(shot listed "" --unlike "$start" "${memobox[@]}")
check "Calc values fills the memo" test $? -eq 0

# (361, 50) lies on the upper run: X 10.0, Y 6.5.
move_to 361 50
picture=$(shot screenshot "" --unlike "$listed" "${X_LABEL_BOX[@]}")
check "the X label follows the pointer" test $? -eq 0
expect_ne "the Y label follows the pointer" "$(region_diff "$listed" "$picture" "${Y_LABEL_BOX[@]}")" 0
expect_eq "the screenshot is the client area, 1004 x 612" "$(image_size "$picture")" "1004 612"
expect_ge "the outline is in it" "$(count_colour "$picture" 357 46 9 9 "#0000ff")" 1
rw_note "README screenshot: $picture"
finish
