# Pointer readout: the X and Y labels follow the pointer over the chart,
# margins included. Without reading text, "0.0" is recognised by comparing a
# label's box with its look at start.
. "$(dirname "$0")/lib.sh"
start_display
start_app
main_window "Nevik antenna shape designer"

start=$(shot start)
expect_ge "X label shows a number at start" "$(count_colour "$start" "${X_LABEL_BOX[@]}" "#000000" 96)" 1
expect_ge "Y label shows a number at start" "$(count_colour "$start" "${Y_LABEL_BOX[@]}" "#000000" 96)" 1

move_to 50 20
corner=$(shot corner "" --unlike "$start" "${Y_LABEL_BOX[@]}")
check "Y label changes over the data area's top-left corner (7.5)" test $? -eq 0
expect_eq "X label still reads 0.0 there" "$(region_diff "$start" "$corner" "${X_LABEL_BOX[@]}")" 0

# Row 241 is y = 0 exactly: (462 - 241) * 15 / 442 = 7.5.
move_to 50 241
axis=$(shot centre-line "" --like "$start" "${Y_LABEL_BOX[@]}")
check "Y label reads 0.0 again on the centre line" test $? -eq 0
expect_eq "X label still reads 0.0" "$(region_diff "$start" "$axis" "${X_LABEL_BOX[@]}")" 0

move_to 20 241
margin=$(shot left-margin "" --unlike "$start" "${X_LABEL_BOX[@]}")
check "X label changes over the left margin" test $? -eq 0
expect_eq "Y label keeps 0.0 over the margin" "$(region_diff "$start" "$margin" "${Y_LABEL_BOX[@]}")" 0

# 30 pixels either side of the left frame: -0.96 and +0.96 cm, shown as -1.0
# and 1.0; only the sign tells the two apart.
move_to 80 241
inside=$(shot inside "" --unlike "$margin" "${X_LABEL_BOX[@]}")
check "X label over the margin differs from its mirror inside the frame (sign)" test $? -eq 0

move_to 50 241
back=$(shot back "" --like "$start" "${X_LABEL_BOX[@]}")
check "X label returns to 0.0 on the left frame" test $? -eq 0
finish
