# The picture for the README: the window at scale 1 with the grid off, the
# coordinate list in the memo and the pointer readout at a point on the
# outline. Saved as realwindow/readme/screenshot.png in the build directory.
. "$(dirname "$0")/lib.sh"
start_display
start_app
main_window "Nevik antenna shape designer"

memobox=(456 519 153 85)
xbox=(658 520 53 23)   # the number boxes of nlX and nlY
ybox=(658 549 53 25)
band=(51 190 930 103)  # data area rows free of the outline

start=$(shot start)
# "Grid on" starts unchecked; should that ever change, switch it off so the
# picture shows the plain chart.
if (($(count_colour "$start" "${band[@]}" "#000000") > 0)); then
    click_at $((656 + 8)) $((587 + 8))
    start=$(shot grid-off "" --unlike "$start" "${band[@]}")
fi
expect_eq "grid is off" "$(count_colour "$start" "${band[@]}" "#000000")" 0

click_at $((89 + 37)) $((579 + 12))   # Calc values
listed=$(shot listed "" --unlike "$start" "${memobox[@]}")
check "Calc values fills the memo" test $? -eq 0

# (361, 50) lies on the upper run: X 10.0, Y 6.5.
move_to 361 50
picture=$(shot screenshot "" --unlike "$listed" "${xbox[@]}")
check "the X label follows the pointer" test $? -eq 0
expect_ne "the Y label follows the pointer" "$(region_diff "$listed" "$picture" "${ybox[@]}")" 0
expect_eq "the screenshot is the client area, 1004 x 612" "$(image_size "$picture")" "1004 612"
expect_ge "the outline is in it" "$(count_colour "$picture" 357 46 9 9 "#0000ff")" 1
rw_note "README screenshot: $picture"
finish
