# 50 Draws, then a Length keystroke that erases them: the program's resident
# size comes back to within 10 % of what it was at start.
. "$(dirname "$0")/lib.sh"
start_display
start_app
main_window "Nevik antenna shape designer"

resident_kb() { awk '/^VmRSS:/ {print $2}' /proc/"$RW_APP_PID"/status; }
# The size once it has held still for half a second.
settled_kb() {
    local last=-1 now i
    for ((i = 0; i < 40; i++)); do
        now=$(resident_kb)
        [[ $now == "$last" ]] && break
        last=$now
        sleep 0.5
    done
    echo "$now"
}

first=$(shot start)
start=$(settled_kb)
for ((i = 0; i < 50; i++)); do
    click_at "${DRAW_BUTTON[@]}"
done
shot drawn >/dev/null
drawn=$(settled_kb)
click_at 236 530
press_key End BackSpace
shot erased "" --unlike "$first" 51 21 933 441 >/dev/null
erased=$(settled_kb)
rw_note "resident: $start kB at start, $drawn kB after 50 Draws, $erased kB after the erase"
expect_ge "50 Draws hold their list (kB)" "$((drawn - start))" 30000
expect_le "the erase gives it back: within 10 % of the start (kB)" "$erased" "$((start * 11 / 10))"
finish
