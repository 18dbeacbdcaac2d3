# One pasted line of 200,000 characters with no break opportunity: the
# window answers again within 3 s (word wrapping used to take the square of
# the line's length), shows the line wrapped at the memo's width, and keeps
# every character.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/longline.sh"
start_paste_window
length=200000
offer_line "$length"

paste_into_memo
check "the window answers within 3 s of the paste" "$RW_PING" "$RW_WIN" 3000
withdraw_line

after=$(shot after "" --unlike "$before" 458 521 135 80)
# Wrapped: ink on the memo's first text rows, not only on one.
for row in 0 1 2 3; do
    expect_ge "the line fills text row $((row + 1)) of the memo" \
        "$(count_colour "$after" 460 $((523 + row * 13)) 130 11 "#000000" 110)" 20
done
press_key ctrl+a
expect_eq "every character is in the memo" "$(copy_selection | wc -c)" "$length"
finish
