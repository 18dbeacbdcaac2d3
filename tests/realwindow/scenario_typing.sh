# Typing into Length: refused characters, the D > L guard, the erased drawing,
# the warning colour of an empty field, and Draw with the new scales.
. "$(dirname "$0")/lib.sh"
need xclip
start_display
start_app
main_window "Nevik antenna shape designer"
len=(192 240 530)     # Length box (140 + 50 .. 140 + 102), drag from, to, row
ratio=(128 176 561)   # ratio box (6 + 120 .. 6 + 172), read-only but selectable
data=(51 21 933 441)  # inside the default data area
blue="#0000ff"

expect_eq "Length starts as 30.0" "$(field_text "${len[@]}")" "30.0"
type_keys 3
press_key End
type_keys abc
expect_eq "3 replaces the selection, letters are refused" "$(field_text "${len[@]}")" "3"
s=$(shot length-3)
expect_ge "Length 3 under Diameter 15 changes nothing: the outline stays" "$(count_colour "$s" "${data[@]}" "$blue")" 1000

press_key End
type_keys 0
s=$(shot length-30 "" --unlike "$s" "${data[@]}")
expect_eq "Length 30 erases the drawing" "$(count_colour "$s" "${data[@]}" "$blue")" 0

press_key BackSpace BackSpace
s=$(shot length-empty "" --unlike "$s" 192 520 48 20)
expect_ge "an empty Length shows the warning colour" "$(count_colour "$s" 192 520 48 20 "#f0ff88")" 400

type_keys 20
expect_eq "Length 20 gives the ratio 1.33" "$(field_text "${ratio[@]}")" "1.33"
click_at "${DRAW_BUTTON[@]}"
s=$(shot length-20-drawn "" --unlike "$s" "${data[@]}")
# Chart height Round(1004 / 1.33) = 755: y(10) = 7.5 cos(45 deg) lies at
# px 50 + 10 * 934 / 20 = 517, py 20 + (7.5 - 5.303) * 695 / 15 = 122.
expect_ge "Draw uses Length 20 and the taller chart" "$(count_colour "$s" 513 118 9 9 "$blue")" 1
expect_eq "Draw refreshes the antenna length" "$(field_text 353 401 561)" "0.400"
finish
