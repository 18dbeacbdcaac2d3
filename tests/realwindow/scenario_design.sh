# Design for the frequency from the keyboard: 145 typed into Frequency,
# Ctrl+Shift+R opens the design window, Return designs, and once a design
# is found Alt+U puts its dimensions into the main window's fields and opens
# the analysis of the new element, whose title carries the same numbers.
RW_TIMEOUT=${RW_TIMEOUT:-280}
. "$(dirname "$0")/lib.sh"
need nec2c xclip
dia=(60 108 530)    # Diameter box (8 + 50 .. 8 + 102), drag from, to, row
len=(192 240 530)   # Length box
freq=(353 401 531)  # Frequency box (291 + 60 .. 291 + 112)

start_display
start_app
main_window "Nevik antenna shape designer"
main=$RW_WIN
field_text "${freq[@]}" >/dev/null
type_keys 145
expect_eq "Frequency reads 145" "$(field_text "${freq[@]}")" "145"
press_key ctrl+shift+r
design=$(wait_window "Design for 145.000 MHz") || die "Ctrl+Shift+R opened no design window"
focus_window "$design"
press_key Return

# Alt+U does nothing until a design is found; then an analysis window opens.
analysis=
rw_used() {
    focus_window "$design"
    press_key alt+u
    sleep 0.5
    analysis=$(app_windows | while read -r w; do
        t=$(timeout 5 xdotool getwindowname "$w" 2>/dev/null)
        [[ $t == "Electrical analysis - "* ]] && echo "$w" && break
    done)
    [[ -n $analysis ]]
}
check "a design is found and used" wait_for 200 rw_used
title=$(timeout 5 xdotool getwindowname "$analysis")
rw_note "the analysis opened: $title"
RW_WIN=$main
timeout 5 xdotool windowactivate --sync "$main" 2>/dev/null || focus_window "$main"
d=$(field_text "${dia[@]}")
l=$(field_text "${len[@]}")
rw_note "the fields: Diameter $d, Length $l"
expect_eq "the analysis is of the element in the fields" "$title" "Electrical analysis - $d x $l cm"
# Scaled from 15 x 30 cm, whose first resonance lies between 190 and 240 MHz:
# 39 to 50 cm long at 145.
check "Length lies between 39 and 50 cm" /usr/bin/python3 -c "import sys; sys.exit(not 39 <= float('$l') <= 50)"
check "the ratio is kept" /usr/bin/python3 -c "import sys; sys.exit(abs(float('$l') / float('$d') - 2) > 0.02)"
shot analysis "$analysis" >/dev/null
# The design window goes on with the final design's analysis meanwhile.
timeout 5 xdotool windowraise "$design"; focus_window "$design"
shot design "$design" >/dev/null
check "program still runs" app_running
finish
