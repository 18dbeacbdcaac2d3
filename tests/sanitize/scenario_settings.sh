# The program of a sanitizer build, started as every real-window scenario
# starts it: the sanitizers' settings of the run reach it through the clean
# environment, and under them it comes up, draws and ends with status 0.
# Run through ctest outside script/sanitize, it takes the script's settings.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/options.sh"
want_asan=$ASAN_OPTIONS
want_ubsan=$UBSAN_OPTIONS
. "$here/../realwindow/lib.sh"

# setting NAME: the value of NAME in the running program's environment.
setting() { tr '\0' '\n' <"/proc/$RW_APP_PID/environ" | sed -n "s/^$1=//p"; }

start_display
start_app
main_window "Nevik antenna shape designer"
# Only now is the process the program itself and not the shell that starts it.
asan=$(setting ASAN_OPTIONS)
ubsan=$(setting UBSAN_OPTIONS)
expect_eq "the program has the run's AddressSanitizer settings" "${asan:0:${#want_asan}}" "$want_asan"
expect_eq "the program has the run's UndefinedBehaviorSanitizer settings" "${ubsan:0:${#want_ubsan}}" "$want_ubsan"
s=$(shot start)
expect_ge "the outline is drawn in blue" "$(count_colour "$s" 50 20 935 443 '#0000ff' 40)" 1000
click_at "${EXIT_BUTTON[@]}"
check "Exit ends the program" wait_app_exit 30
expect_eq "exit status" "${RW_APP_STATUS:-running}" 0
finish
