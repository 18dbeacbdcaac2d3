# Draw under an address-space limit until the drawing list cannot grow: the
# program lives on, says "Out of memory." in its error box, keeps the memo's
# text and still saves it; a Length keystroke then gives the memory back and
# Draw works again.
RW_TIMEOUT=${RW_TIMEOUT:-110}
. "$(dirname "$0")/lib.sh"
need xclip prlimit
start_display
start_app
main_window "Nevik antenna shape designer"
memo=(530 560)
file=$RW_TMP/home/kept.txt

click_at "${CALC_BUTTON[@]}"
click_at "${memo[@]}"
press_key ctrl+a
listed=$(copy_selection) || die "cannot read the memo"
expect_eq "Calc values lists the header and 31 rows" "$(wc -l <<<"$listed")" 32

# Room for a few Draws at Length 4000 (about 130 MB of list each) beyond
# what the program uses now.
vm_kb=$(awk '/^VmSize:/ {print $2}' /proc/"$RW_APP_PID"/status)
limit=$(((vm_kb + 700 * 1024) * 1024))
prlimit --pid "$RW_APP_PID" --as="$limit:$limit" || die "prlimit failed"
rw_note "address space limited to $limit bytes (the program used ${vm_kb} kB)"

click_at 236 530
press_key End BackSpace BackSpace BackSpace BackSpace
type_keys 4000

# error_box: prints the id of a box of the program with the error icon's red
# (the Draw's progress dialog has none); the box's picture is error-box.png.
error_box() {
    local id s
    for id in $(app_windows | grep -vx -- "$RW_WIN"); do
        s=$(shot error-box "$id" --timeout 1500) || continue
        if (($(count_colour "$s" 0 0 60 60 "#ff0000" 40) >= 200)); then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# draw: presses Draw and waits until it is over (no other window of the
# program for 2 s, at most 30 s) or the error box came; sets $box to its id.
draw() {
    local quiet=0 deadline=$(($(rw_now_ms) + 30000))
    box=
    focus_window "$RW_WIN"
    click_at "${DRAW_BUTTON[@]}"
    while ((quiet < 10 && $(rw_now_ms) < deadline)) && app_running; do
        if [[ -n $(app_windows | grep -vx -- "$RW_WIN") ]]; then
            quiet=0
            box=$(error_box) && return 0
        else
            quiet=$((quiet + 1))
        fi
        sleep 0.2
    done
}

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
click_at "${memo[@]}"
press_key ctrl+a
expect_eq "the memo's text is intact" "$(copy_selection)" "$listed"

click_at "${SAVE_BUTTON[@]}"
dialog=$(wait_other_window) || die "no save dialog appeared with the memory full"
focus_window "$dialog"
press_key ctrl+a
type_keys "$file"
press_key Return
check "the save dialog closes" wait_window_gone "$dialog"
check "the memo is saved" wait_file "$file"
expect_eq "the file holds the memo's text" "$(sed '1s/^\xef\xbb\xbf//' "$file" | tr -d '\r')" "$listed"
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
