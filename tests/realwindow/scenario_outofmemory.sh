# Draw under an address-space limit until the drawing list cannot grow: the
# program lives on, says "Out of memory." in its error box, keeps the memo's
# text and still saves it; a Length keystroke then gives the memory back and
# Draw works again.
. "$(dirname "$0")/outofmemory.sh"
start_designer

click_at "${CALC_BUTTON[@]}"
select_memo
listed=$(copy_selection) || die "cannot read the memo"
expect_eq "Calc values lists the header and 31 rows" "$(wc -l <<<"$listed")" 32

# Room for a few Draws at Length 4000 (about 130 MB of list each) beyond
# what the program uses now.
limit_address_space 700

click_at 236 530
press_key End BackSpace BackSpace BackSpace BackSpace
type_keys 4000

for ((n = 1; n <= 12; n++)); do
    draw
    app_running || break
    if [[ -n $box ]]; then
        rw_note "Draw $n: refused"
        break
    fi
    rw_note "Draw $n: drawn"
done
check "the program lives through running out of memory" app_running
[[ -n $box ]] || die "no error box after $((n - 1)) Draws"
focus_window "$box"
press_key Return
check "OK closes the box" wait_window_gone "$box"
expect_eq "the box said it, not the last resort on standard error" "$(grep -c "Out of memory" "$RW_SHOTS/app.log")" 0
check "the program goes on after the box" app_running

focus_window "$RW_WIN"
select_memo
expect_eq "the memo's text is intact" "$(copy_selection)" "$listed"

save_values
expect_eq "the file holds the memo's text" "$(saved_text)" "$listed"
expect_eq "no box meanwhile" "$(app_windows | grep -vxc -- "$RW_WIN")" 0

# A Length keystroke erases the list, and its memory is the system's again.
focus_window "$RW_WIN"
click_at 236 530
press_key End BackSpace
type_keys 3
draw
expect_eq "Draw works again once the list is erased" "$box" ""
check "the program still runs" app_running
finish
