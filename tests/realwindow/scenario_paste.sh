# Pastes with no clipboard owner (nobody ever copied, or the program that
# copied has exited) and with an owner that offers no text: Ctrl+V,
# Shift+Insert and a middle click in the memo, a number field and the save
# dialog's name field insert nothing, and the program carries on.
. "$(dirname "$0")/lib.sh"
need xclip
start_display
start_app
main_window "Nevik antenna shape designer"
memo=(530 560)
len=(192 240 530)

no_owner() { ! timeout 5 xclip -o -selection "$1" >/dev/null 2>&1; }

# paste_all WHERE X Y: every paste path at client point X,Y.
paste_all() {
    local where=$1 x=$2 y=$3
    click_at "$x" "$y"
    press_key ctrl+v
    check "$where: the program survives Ctrl+V" app_running
    press_key shift+Insert
    check "$where: the program survives Shift+Insert" app_running
    click_at "$x" "$y" 2
    check "$where: the program survives a middle click" app_running
}

# xclip reads its text from a file: a backgrounded pipeline's builtin half
# would be a copy of this shell, which may run the exit trap.
printf 'gone' >"$RW_TMP/gone"
: >"$RW_TMP/empty"

# An owner that takes both selections and then exits leaves no owner.
owner_exits() {
    local pid
    xclip -quiet -selection clipboard -i "$RW_TMP/gone" >/dev/null 2>&1 &
    pid=$!
    wait_for 5 eval '! no_owner clipboard'
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    xclip -quiet -selection primary -i "$RW_TMP/gone" >/dev/null 2>&1 &
    pid=$!
    wait_for 5 eval '! no_owner primary'
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

check "at start nobody owns the clipboard" no_owner clipboard
check "at start nobody owns the primary selection" no_owner primary
# Typed away from the paste point: a click there soon after would be a
# double click, which selects the word and so owns the primary selection.
click_at 530 590
type_keys "kept"
paste_all "memo, never owned" "${memo[@]}"
paste_all "Length field, never owned" "${len[0]}" "${len[2]}"

click_at "${SAVE_BUTTON[@]}"
dialog=$(wait_other_window) || die "no save dialog appeared"
focus_window "$dialog"
press_key ctrl+v
check "save dialog: the program survives Ctrl+V in the name field" app_running
press_key shift+Insert
check "save dialog: the program survives Shift+Insert in the name field" app_running
press_key Escape
check "the save dialog closes" wait_window_gone "$dialog"
focus_window "$RW_WIN"

owner_exits
check "after the owner exited nobody owns the clipboard" no_owner clipboard
check "after the owner exited nobody owns the primary selection" no_owner primary
paste_all "memo, owner gone" "${memo[@]}"
paste_all "Length field, owner gone" "${len[0]}" "${len[2]}"

# An owner that is there but offers an empty text.
xclip -quiet -selection clipboard -i "$RW_TMP/empty" >/dev/null 2>&1 &
empty_owner=$!
paste_all "memo, empty clipboard" "${memo[@]}"
kill "$empty_owner" 2>/dev/null
wait "$empty_owner" 2>/dev/null

click_at "${memo[@]}"
press_key ctrl+a
expect_eq "the memo holds only what was typed" "$(copy_selection)" "kept"
expect_eq "Length still reads 30.0" "$(field_text "${len[@]}")" "30.0"
shot after-pastes >/dev/null
finish
