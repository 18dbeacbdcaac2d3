# Double click on the chart: the notice comes first, the picture reaches the
# clipboard only after OK, and it is the chart as it stands on the screen.
. "$(dirname "$0")/lib.sh"
need xclip
start_display
start_app
main_window "Nevik antenna shape designer"
before=$(shot before-copy)

double_click_at 500 250
notice=$(wait_window "antenna-designer" 10) || die "no notice titled 'antenna-designer' appeared"
rw_note "notice window $notice"
check "nothing is on the clipboard while the notice is open" eval '! clipboard_has_target image/png'
click_at "${EXIT_BUTTON[@]}"   # blocked by the modal notice
shot notice 0 >/dev/null
check "the notice is modal: Exit does nothing meanwhile" app_running

focus_window "$notice"
press_key Return
check "the notice closes on Return" wait_window_gone "$notice" 10
check "the clipboard offers image/png after OK" wait_for 10 clipboard_has_target image/png
rw_note "clipboard targets: $(read_clipboard_targets | tr '\n' ' ')"
clip=$(read_clipboard_image "$RW_SHOTS/clipboard.png") || die "cannot read the clipboard image"

after=$(shot after-copy)
expect_eq "clipboard image is the whole chart, 1004 x 502" "$(image_size "$clip")" "1004 502"
for p in "0 0" "50 20" "984 462" "500 241" "361 50" "983 241" "5 495"; do
    read -r px py <<<"$p"
    expect_eq "clipboard pixel $px,$py matches the screen" "$(pixel "$clip" $px $py)" "$(pixel "$after" $px $py)"
done
expect_eq "clipboard image equals the chart on the screen" "$(region_diff "$after" "$clip" 0 0 1004 502)" 0
expect_eq "the copy leaves the chart on the screen unchanged" "$(region_diff "$before" "$after" 0 0 1004 502)" 0
finish
