# A 10 MB paste of one line: the window answers within 2 s with the question
# "Paste 10,485,760 characters?"; No pastes nothing, Yes pastes it all.
RW_TIMEOUT=${RW_TIMEOUT:-100}
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/longline.sh"
start_paste_window
text_rows=(460 523 130 50)
offer_line 10485760

paste_into_memo
question=$(wait_other_window 10) || die "no question before the paste"
check "the window answers within 2 s of the paste" "$RW_PING" "$RW_WIN" 2000
q=$(shot question "$question")
read -r qw _ <<<"$(image_size "$q")"
expect_ge "the question is a box of its own" "$qw" 150
focus_window "$question"
press_key Escape
check "No closes the question" wait_window_gone "$question"
after_no=$(shot after-no)
expect_eq "No pastes nothing" "$(count_colour "$after_no" "${text_rows[@]}" "#000000" 110)" 0

focus_window "$RW_WIN"
click_at "${memo[@]}"
press_key ctrl+v
question=$(wait_other_window 10) || die "no question before the second paste"
focus_window "$question"
press_key Return
check "Yes closes the question" wait_window_gone "$question" 60
# Laying out the pasted line takes several times longer in a sanitizer build.
check "the window answers again after the paste" "$RW_PING" "$RW_WIN" $((60000 * RW_SLOWDOWN))
withdraw_line
after_yes=$(shot after-yes "" --unlike "$before" 458 521 135 80)
expect_ge "Yes pastes the line, wrapped in the memo" "$(count_colour "$after_yes" "${text_rows[@]}" "#000000" 110)" 80
finish
