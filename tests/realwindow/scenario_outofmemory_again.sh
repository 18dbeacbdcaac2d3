# Draw into full memory over and over: every refusal shows the same error
# box, and after the last the program still runs, the memo still holds what
# was typed into it, and Save values still saves it.
. "$(dirname "$0")/outofmemory.sh"
start_designer
refusals=10

# Room for about two Draws at Length 4000 (some 130 MB of list each) beside
# the program's reserve for its error box.
limit_address_space 400

click_at "${memo[@]}"
type_keys "keep me"
click_at 236 530
press_key End BackSpace BackSpace BackSpace BackSpace
type_keys 4000

# dismiss N: OK on the box of the Nth refusal; ends the scenario if it stays.
dismiss() {
    focus_window "$box"
    press_key Return
    wait_window_gone "$box" || die "refusal $1: OK does not close the box"
}

for ((n = 1; n <= 5; n++)); do
    draw box-1
    app_running || die "the program ended at Draw $n, before memory was full"
    [[ -n $box ]] && break
    rw_note "Draw $n: drawn"
done
[[ -n $box ]] || die "no error box after $((n - 1)) Draws"
rw_note "Draw $n: refused, memory is full"
dismiss 1
first=$RW_SHOTS/box-1.png
read -r box_w box_h <<<"$(image_size "$first")"

boxes=1
for ((k = 2; k <= refusals + 1; k++)); do
    draw "box-$k"
    if ! app_running; then
        rw_result 0 "refusal $k: the program lives" "it ended"
        break
    fi
    if [[ -z $box ]]; then
        rw_result 0 "refusal $k: the error box comes" "no box came"
        continue
    fi
    boxes=$((boxes + 1))
    expect_eq "refusal $k: the same box as the first" \
        "$(region_diff "$first" "$RW_SHOTS/box-$k.png" 0 0 "$box_w" "$box_h")" 0
    dismiss "$k"
done
expect_eq "every Draw into full memory showed the error box" "$boxes" "$((refusals + 1))"
expect_eq "each time the box said it, not the last resort on standard error" \
    "$(grep -c "Out of memory" "$RW_SHOTS/app.log")" 0
app_running || die "the program did not live through $refusals refusals in a row"
rw_result 1 "the program lives through $refusals refusals in a row"

focus_window "$RW_WIN"
select_memo
expect_eq "the memo still holds its text" "$(copy_selection)" "keep me"

save_values
expect_eq "the file holds the memo's text" "$(saved_text | tr -d '\n')" "keep me"
check "the program still runs" app_running
finish
