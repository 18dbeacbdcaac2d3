# One pasted line of 200,000 characters with no break opportunity: the
# window answers again within 3 s (word wrapping used to take the square of
# the line's length), shows the line wrapped at the memo's width, and keeps
# every character.
. "$(dirname "$0")/lib.sh"
need xclip
[[ -n ${RW_PING:-} && -x ${RW_PING} ]] || skip "wmping is not built"
start_display
start_app
main_window "Nevik antenna shape designer"
memo=(530 560)
length=200000

head -c "$length" /dev/zero | tr '\0' 'q' >"$RW_TMP/line"
xclip -quiet -selection clipboard -i "$RW_TMP/line" >/dev/null 2>&1 &
owner=$!
owned() { [[ $(timeout 5 xclip -o -selection clipboard 2>/dev/null | head -c 1) == q ]]; }
check "the helper owns the clipboard" wait_for 5 owned

before=$(shot before)
click_at "${memo[@]}"
press_key ctrl+v
check "the window answers within 3 s of the paste" "$RW_PING" "$RW_WIN" 3000
kill "$owner" 2>/dev/null
wait "$owner" 2>/dev/null

after=$(shot after "" --unlike "$before" 458 521 135 80)
# Wrapped: ink on the memo's first text rows, not only on one.
for row in 0 1 2 3; do
    expect_ge "the line fills text row $((row + 1)) of the memo" \
        "$(count_colour "$after" 460 $((523 + row * 13)) 130 11 "#000000" 110)" 20
done
press_key ctrl+a
expect_eq "every character is in the memo" "$(copy_selection | wc -c)" "$length"
finish
