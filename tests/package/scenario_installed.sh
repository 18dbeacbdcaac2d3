# The installed program, started by its menu entry's Exec with the scratch
# root's bin on the PATH: its window appears, Exit ends it with status 0.
. "$(dirname "$0")/../realwindow/lib.sh"
[[ -n ${RW_EXEC:-} && -n ${RW_ROOT:-} ]] || die "RW_EXEC and RW_ROOT must be set"
start_display
(cd "$RW_TMP/home" && exec "${RW_ENV[@]}" "PATH=$RW_ROOT/usr/bin:$PATH" $RW_EXEC) >"$RW_SHOTS/app.log" 2>&1 &
RW_APP_PID=$!
main_window "Nevik antenna shape designer"
s=$(shot installed)
expect_ge "the outline is drawn in blue" "$(count_colour "$s" 50 20 935 443 '#0000ff' 40)" 1000
click_at "${EXIT_BUTTON[@]}"
check "Exit ends the installed program" wait_app_exit 10
expect_eq "exit status" "${RW_APP_STATUS:-running}" 0
finish
