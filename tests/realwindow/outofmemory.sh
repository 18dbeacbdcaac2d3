# What the scenarios that run the program out of memory share; a scenario
# sources this in place of lib.sh, then calls start_designer.

RW_TIMEOUT=${RW_TIMEOUT:-110}
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Where to click in the memo, and where Save values saves.
memo=(530 560)
file=$RW_TMP/home/kept.txt

# start_designer: the program started, its main window $RW_WIN.
start_designer() {
    need xclip prlimit
    start_display
    start_app
    main_window "Nevik antenna shape designer"
}

# limit_address_space MB: limits the program's address space to what it uses
# now plus MB megabytes.
limit_address_space() {
    local vm_kb limit
    vm_kb=$(awk '/^VmSize:/ {print $2}' /proc/"$RW_APP_PID"/status)
    limit=$(((vm_kb + $1 * 1024) * 1024))
    prlimit --pid "$RW_APP_PID" --as="$limit:$limit" || die "prlimit failed"
    rw_note "address space limited to $limit bytes (the program used ${vm_kb} kB)"
}

# error_box [NAME]: prints the id of a box of the program with the error
# icon's red (the Draw's progress dialog has none); the box's picture is
# NAME.png (default error-box.png).
error_box() {
    local id s
    for id in $(app_windows | grep -vx -- "$RW_WIN"); do
        s=$(shot "${1:-error-box}" "$id" --timeout 1500) || continue
        if (($(count_colour "$s" 0 0 60 60 "#ff0000" 40) >= 200)); then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# draw [NAME]: presses Draw and waits until it is over (no other window of
# the program for 2 s, at most 30 s) or the error box came; sets $box to its
# id (empty when none came), its picture as for error_box.
draw() {
    local quiet=0 deadline=$(($(rw_now_ms) + 30000))
    box=
    focus_window "$RW_WIN"
    click_at "${DRAW_BUTTON[@]}"
    while ((quiet < 10 && $(rw_now_ms) < deadline)) && app_running; do
        if [[ -n $(app_windows | grep -vx -- "$RW_WIN") ]]; then
            quiet=0
            box=$(error_box "${1:-}") && return 0
        else
            quiet=$((quiet + 1))
        fi
        sleep 0.2
    done
}

# select_memo: all of the memo's text selected, for copy_selection.
select_memo() {
    click_at "${memo[@]}"
    press_key ctrl+a
}

# save_values: Save values into $file with the memory full: the save dialog
# comes, takes the name and closes, and the file is written.
save_values() {
    local dialog
    click_at "${SAVE_BUTTON[@]}"
    dialog=$(wait_other_window) || die "no save dialog appeared with the memory full"
    focus_window "$dialog"
    press_key ctrl+a
    type_keys "$file"
    press_key Return
    check "the save dialog closes" wait_window_gone "$dialog"
    check "the memo is saved" wait_file "$file"
}

# saved_text: what Save values wrote, without its byte-order mark and
# carriage returns.
saved_text() { sed '1s/^\xef\xbb\xbf//' "$file" | tr -d '\r'; }
