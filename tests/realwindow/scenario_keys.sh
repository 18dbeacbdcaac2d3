# Return and the keypad's Enter press the focused button, once per press:
# Return on Calc values fills the memo, Enter on Exit ends the program.
. "$(dirname "$0")/lib.sh"
start_display
start_app
main_window "Nevik antenna shape designer"
memo=(458 521 134 81)
start=$(shot start)
expect_eq "the memo starts empty" "$(count_colour "$start" "${memo[@]}" "#000000" 100)" 0

press_key Tab Return   # Draw has the focus at start; Tab moves to Calc values
listed=$(shot listed "" --unlike "$start" "${memo[@]}")
check "Return on Calc values fills the memo" test $? -eq 0
expect_ge "the memo shows the rows" "$(count_colour "$listed" "${memo[@]}" "#000000" 100)" 200

press_key Return
again=$(shot listed-again)
expect_eq "a second Return lists the same rows again" "$(region_diff "$listed" "$again" "${memo[@]}")" 0
expect_eq "the chart is unchanged" "$(region_diff "$start" "$again" 0 0 1004 502)" 0

press_key Tab KP_Enter  # on to Exit
check "keypad Enter on Exit ends the program" wait_app_exit 10
expect_eq "exit status" "${RW_APP_STATUS:-running}" 0
finish
