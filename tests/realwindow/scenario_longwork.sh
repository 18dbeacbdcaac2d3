# A long Draw shows its progress dialog and stops on Escape, on its Cancel
# button, on Exit and on closing the window; what was drawn stays.
. "$(dirname "$0")/lib.sh"
RW_TIMEOUT=90
need xclip
# A Draw at Length 50000 runs for seconds; the chart refuses it outright
# where a quarter of the memory cannot hold its 100 million items.
mem_kb=$(awk '/^MemTotal:/ {print $2}' /proc/meminfo)
((mem_kb >= 8 * 1024 * 1024)) || skip "a Draw long enough to stop needs 8 GB of memory"
start_display
start_app
main_window "Nevik antenna shape designer"
len=(192 240 530)     # Length box: drag from, to, row
blue="#0000ff"

# Replaces the Length's text, "30.0", keystroke by keystroke.
type_length() {
    click_at 236 530
    press_key End BackSpace BackSpace BackSpace BackSpace
    type_keys "$1"
}

type_length 50000
expect_eq "Length reads 50000" "$(field_text "${len[@]}")" "50000"
before=$(shot long-length)
# Ratio 3333.33: the chart keeps its least height, data rows 20 to 40.
chart=(51 21 933 19)

# Starts a Draw and echoes the progress dialog's window id.
long_draw() {
    click_at "${DRAW_BUTTON[@]}"
    wait_other_window 10
}

dialog=$(long_draw) || die "no progress dialog during a long Draw"
# The bar moves every slice, so the picture never holds still: the grab's
# wait for it to settle is cut short, or it would use up the Draw, which
# may end first.
d=$(shot progress "$dialog" --timeout 1500)
read -r _ _ dw dh <<<"$(client_geometry "$dialog")"
expect_ge "the dialog shows a bar and a button" "$dw" 150
focus_window "$dialog"
press_key Escape
check "Escape closes the progress dialog" wait_window_gone "$dialog" 5
s=$(shot escaped "" --unlike "$before" "${chart[@]}")
expect_ge "the outline drawn so far shows" "$(count_colour "$s" "${chart[@]}" "$blue")" 50
check "the program goes on" app_running
expect_eq "no error box" "$(app_windows | grep -vxc -- "$RW_WIN")" 0

dialog=$(long_draw) || die "no progress dialog for the second Draw"
read -r _ _ dw dh <<<"$(client_geometry "$dialog")"
# Cancel sits in the dialog's bottom right corner.
timeout 5 xdotool mousemove --window "$dialog" $((dw - 40)) $((dh - 20)) click 1 || die "xdotool click failed"
check "Cancel closes the progress dialog" wait_window_gone "$dialog" 5
check "the program goes on after Cancel" app_running

if [[ -n ${RW_CLOSE:-} && -x ${RW_CLOSE} ]]; then
    dialog=$(long_draw) || die "no progress dialog for the third Draw"
    start=$(rw_now_ms)
    "$RW_CLOSE" "$RW_WIN" || die "rwclose failed"
    check "closing the window during a Draw ends the program" wait_app_exit 5
    took=$(($(rw_now_ms) - start))
    rw_note "closed after $took ms"
    # Half a second is the aim; the bound leaves room for a loaded machine.
    expect_le "... within 2 s (ms)" "$took" 2000
    expect_eq "exit status after closing" "${RW_APP_STATUS:-running}" 0
    start_app
    main_window "Nevik antenna shape designer"
    type_length 50000
else
    rw_note "rwclose not built: closing the window is not tried"
fi

dialog=$(long_draw) || die "no progress dialog for the Draw before Exit"
start=$(rw_now_ms)
click_at "${EXIT_BUTTON[@]}"
check "Exit during a Draw ends the program" wait_app_exit 5
took=$(($(rw_now_ms) - start))
rw_note "ended after $took ms"
expect_le "... within 2 s (ms)" "$took" 2000
expect_eq "exit status after Exit" "${RW_APP_STATUS:-running}" 0
finish
