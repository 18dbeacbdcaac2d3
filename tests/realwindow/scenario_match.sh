# The analysis window's matching and measurement panel from the keyboard:
# Alt+H shows it, Alt+O opens an analyser's file through the real open
# dialog, and the measurement is drawn over the sweep in the measurement's
# orange, in the impedance plot and on the Smith chart (Ctrl+3). The file
# is a "built" element 3 % below the model's resonance, as an analyser
# writes it: S11 in real and imaginary parts, Hz, CR LF line ends.
RW_TIMEOUT=${RW_TIMEOUT:-280}
. "$(dirname "$0")/lib.sh"
need nec2c
need python3
title="Electrical analysis - 15.0 x 30.0 cm"
measured_orange="#e17300"

file=$RW_TMP/home/built.s1p   # the dialog starts in the program's working directory
mkdir -p "$RW_TMP/home"
/usr/bin/python3 - "$file" <<'PY' || die "could not write the measurement"
import sys
f0 = 217.4e6
with open(sys.argv[1], "w", newline="\r\n") as out:
    out.write("! a built element, measured at the feed point\n# Hz S RI R 50\n")
    for i in range(201):
        f = 150e6 + i * 0.75e6
        x = f / f0
        z = complex(73 * x * x, 260 * (x - 1 / x))
        s = (z - 50) / (z + 50)
        out.write(f"{f:.0f} {s.real:.6f} {s.imag:.6f}\n")
PY

start_display
start_app
main_window "Nevik antenna shape designer"
press_key ctrl+r
analysis=$(wait_window "$title") || die "Ctrl+R opened no window titled '$title'"
focus_window "$analysis"
press_key alt+h
sleep 1
press_key alt+o
# The dialog: a window of the program's other than its two.
rw_dialog_open() {
    dialog=$(app_windows | grep -vx -e "$RW_WIN" -e "$analysis" | head -n 1)
    [[ -n $dialog ]]
}
check "Alt+O opens the open dialog" wait_for 20 rw_dialog_open
focus_window "$dialog"
# The dialog lists its folder before its name field takes keys.
sleep 1.5
type_keys "built.s1p"
press_key Return
check "the open dialog closes" wait_window_gone "$dialog"
focus_window "$analysis"
read -r _ _ width height <<<"$(client_geometry "$analysis")"

orange_in() { count_colour "$1" 0 0 "$width" "$height" "$measured_orange" 40; }
rw_measurement_drawn() {
    local picture
    picture=$(shot match "$analysis")
    # A thin line over a sixth of the axis.
    (($(orange_in "$picture") >= 60))
}
check "the measurement is drawn over the sweep" wait_for 60 rw_measurement_drawn
press_key ctrl+3
smith=$(shot match_smith "$analysis" --unlike "$RW_SHOTS/match.png" 0 0 "$width" "$height")
expect_ge "the Smith chart shows the measurement" "$(orange_in "$smith")" 200
finish
