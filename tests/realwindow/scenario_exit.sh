# Exit ends the program at once, with no prompt and status 0.
. "$(dirname "$0")/lib.sh"
start_display
start_app
main_window "Nevik antenna shape designer"
shot start >/dev/null
click_at "${EXIT_BUTTON[@]}"
check "program ends after Exit" wait_app_exit 10
expect_eq "exit status" "${RW_APP_STATUS:-running}" 0
finish
