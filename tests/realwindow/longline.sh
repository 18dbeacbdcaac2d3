# Shared by the scenarios that paste one long line into the memo; sourced
# after lib.sh:
#
#   . "$(dirname "$0")/longline.sh"
#   start_paste_window
#   offer_line 200000
#   paste_into_memo
#   ...
#   withdraw_line

memo=(530 560)

# start_paste_window: the main window, and wmping to see that it answers.
start_paste_window() {
    need xclip
    [[ -n ${RW_PING:-} && -x ${RW_PING} ]] || skip "wmping is not built"
    start_display
    start_app
    main_window "Nevik antenna shape designer"
}

# offer_line LENGTH: a helper xclip (its pid in $owner) offers one line of
# LENGTH characters "q" on the clipboard until withdraw_line.
offer_line() {
    head -c "$1" /dev/zero | tr '\0' 'q' >"$RW_TMP/line"
    xclip -quiet -selection clipboard -i "$RW_TMP/line" >/dev/null 2>&1 &
    owner=$!
    check "the helper owns the clipboard" wait_for 5 line_offered
}
line_offered() { [[ $(timeout 5 xclip -o -selection clipboard 2>/dev/null | head -c 1) == q ]]; }

withdraw_line() {
    kill "$owner" 2>/dev/null
    wait "$owner" 2>/dev/null
}

# paste_into_memo: Ctrl+V in the memo, with its look before in $before.
paste_into_memo() {
    before=$(shot before)
    click_at "${memo[@]}"
    press_key ctrl+v
}
