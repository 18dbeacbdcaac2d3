# A Length of 1000 typed in: Ctrl+Shift+P first asks whether a template of
# 56 A4 sheets is really wanted (the box's words are checked headless, by
# tst_chartmenu; its picture is saved here). Return takes the default,
# Cancel, and no save dialog follows; Yes (Alt+Y) goes on to the save dialog.
. "$(dirname "$0")/lib.sh"
need xclip
start_display
start_app
main_window "Nevik antenna shape designer"
len=(192 240 530)   # Length box, drag from, to, row

expect_eq "Length starts as 30.0" "$(field_text "${len[@]}")" "30.0"
type_keys 1000

focus_window "$RW_WIN"
press_key ctrl+shift+p
box=$(wait_other_window) || die "Ctrl+Shift+P at Length 1000 showed no question"
focus_window "$box"
shot big-template-question "$box" >/dev/null
press_key Return
check "Return answers Cancel: the box closes" wait_window_gone "$box"
expect_eq "and no save dialog follows" "$(wait_other_window 2)" ""

focus_window "$RW_WIN"
press_key ctrl+shift+p
box=$(wait_other_window) || die "the question did not come again"
focus_window "$box"
press_key alt+y
check "Yes closes the box" wait_window_gone "$box"
dialog=$(wait_other_window) || die "Yes led to no save dialog"
focus_window "$dialog"
expect_eq "Yes leads to the save dialog" "$(copy_selection)" "Nevik antenna 15 x 1000.pdf"
press_key Escape
check "Escape cancels the dialog" wait_window_gone "$dialog"
finish
