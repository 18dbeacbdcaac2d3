# The electrical analysis from the keyboard: Ctrl+R opens its window beside
# the main one; once the sweep is solved Ctrl+S saves it as Touchstone and
# Alt+D saves the NEC-2 deck that was run. The deck then goes through nec2c
# directly, read here by a reader of its own, and gives the impedance the
# Touchstone file holds at the entered frequency. Without nec2c on PATH the
# window says so, and the main window still answers.
RW_TIMEOUT=${RW_TIMEOUT:-280}
. "$(dirname "$0")/lib.sh"
need nec2c
python=/usr/bin/python3
[[ -x $python ]] || skip "python3 is not installed"
title="Electrical analysis - 15.0 x 30.0 cm"

# new_window MAIN ANALYSIS: a window of the program that is neither of them.
new_window() { app_windows | grep -vx -e "$1" -e "$2" | head -n 1; }

# save_from WINDOW KEYS NAME: opens the save dialog with KEYS, types NAME.
save_from() {
    local window=$1 keys=$2 name=$3 dialog=
    focus_window "$window"
    press_key "$keys"
    rw_dialog_seen() { dialog=$(new_window "$main" "$window"); [[ -n $dialog ]]; }
    wait_for 5 rw_dialog_seen || return 1
    focus_window "$dialog"
    type_keys "$name"
    press_key Return
    wait_window_gone "$dialog"
}

# wait_solved WINDOW: waits until the sweep is solved (Ctrl+S does nothing
# until then) and prints the save dialog Ctrl+S then opened.
wait_solved() {
    local window=$1 dialog=
    rw_solved() {
        focus_window "$window"
        press_key ctrl+s
        sleep 0.5
        dialog=$(new_window "$main" "$window")
        [[ -n $dialog ]]
    }
    wait_for 240 rw_solved || return 1
    echo "$dialog"
}

start_display
start_app
main_window "Nevik antenna shape designer"
main=$RW_WIN
press_key ctrl+r
analysis=$(wait_window "$title") || die "Ctrl+R opened no window titled '$title'"
check "the main window stays open" rw_window_titled "Nevik antenna shape designer"
dialog=$(wait_solved "$analysis") || die "the sweep was not solved in time"
focus_window "$dialog"
type_keys "sweep.s1p"
press_key Return
check "the dialog closes" wait_window_gone "$dialog"
check "the Touchstone file is written" wait_file "$RW_TMP/home/sweep.s1p"
shot analysis "$analysis" >/dev/null
check "the deck is saved" save_from "$analysis" alt+d "dipole.nec"
check "the deck file is written" wait_file "$RW_TMP/home/dipole.nec"
cp "$RW_TMP/home/sweep.s1p" "$RW_TMP/home/dipole.nec" "$RW_SHOTS/" 2>/dev/null

(cd "$RW_TMP" && timeout 60 nec2c -i home/dipole.nec -o direct.out) >"$RW_SHOTS/nec2c.log" 2>&1 \
    || die "nec2c failed on the saved deck: $(tail -n 3 "$RW_SHOTS/nec2c.log")"
cp "$RW_TMP/direct.out" "$RW_SHOTS/" 2>/dev/null
compared=$("$python" - "$RW_TMP/home/sweep.s1p" "$RW_TMP/direct.out" 7.1 <<'PY'
import re, sys
touchstone, output, f = sys.argv[1], sys.argv[2], float(sys.argv[3])
# Touchstone v1: S11 in real and imaginary parts against the file's reference.
ref, rows = None, {}
for line in open(touchstone):
    line = line.split("!")[0].split()
    if not line:
        continue
    if line[0] == "#":
        ref = float(line[line.index("R") + 1])
        assert line[1:4] == ["MHz", "S", "RI"], line
        continue
    fr, re_, im = map(float, line)
    s = complex(re_, im)
    rows[fr] = ref * (1 + s) / (1 - s)
# nec2c's own printout: each FREQUENCY block, then its ANTENNA INPUT
# PARAMETERS table, whose row holds the impedance in columns 7 and 8.
direct, freq, want_row = {}, None, False
for line in open(output):
    m = re.search(r"FREQUENCY\s*[:=]\s*([0-9.Ee+-]+)\s*MHZ", line, re.I)
    if m:
        freq = float(m.group(1))
    if "ANTENNA INPUT PARAMETERS" in line:
        want_row = True
        continue
    if want_row:
        fields = line.split()
        if len(fields) >= 9 and fields[0].isdigit():
            direct.setdefault(freq, complex(float(fields[6]), float(fields[7])))
            want_row = False
# nec2c prints the frequency to five figures.
near = min(rows, key=lambda x: abs(x - f))
nearest = min(direct, key=lambda x: abs(x - f))
assert abs(nearest - f) <= 1e-4 * f, "nec2c solved no frequency near %g" % f
a, b = rows[near], direct[nearest]
same = abs(a - b) <= 1e-6 * abs(b) and abs(a.real - b.real) <= 1e-4 * abs(b.real)
print("%s %.6g %.6g %.6g%+.6gj %.6g%+.6gj" % ("same" if same else "different", near, nearest, a.real, a.imag, b.real, b.imag))
PY
) || die "the saved files could not be read"
rw_note "Touchstone and nec2c: $compared"
expect_eq "the Touchstone file and nec2c on the saved deck agree at the entered frequency" \
    "$(cut -d' ' -f1-3 <<<"$compared")" "same 7.1 7.1"

# The main window was never held up, and closes the analysis with it.
focus_window "$main"
press_key Tab
check "the main window answers" rw_window_titled "Nevik antenna shape designer"
check "program still runs" app_running

# Exit ends the program, analysis and all.
RW_WIN=$main
click_at "${EXIT_BUTTON[@]}"
check "Exit ends the program" wait_app_exit 10

# Without nec2c the window says why, and the main window carries on.
rm -rf "$RW_TMP/nopath" && mkdir -p "$RW_TMP/nopath"
for tool in sh env; do ln -s "$(command -v $tool)" "$RW_TMP/nopath/$tool"; done
start_app "PATH=$RW_TMP/nopath"
main_window "Nevik antenna shape designer"
press_key ctrl+r
analysis=$(wait_window "$title") || die "Ctrl+R opened no window without nec2c"
missing=$(shot missing "$analysis")
rw_note "the window without nec2c: $missing"
expect_ge "the window says, in red under the plots, why nothing was solved" \
    "$(count_colour "$missing" 0 640 860 40 '#b40000' 60)" 100
check "no box over the windows" bash -c "[[ \$(timeout 5 xdotool search --onlyvisible --pid $RW_APP_PID | wc -l) -eq 2 ]]"
focus_window "$RW_WIN"
press_key ctrl+r
check "a second analysis opens beside the first" bash -c \
    "for i in \$(seq 50); do [[ \$(timeout 5 xdotool search --onlyvisible --name '$title' | wc -l) -ge 2 ]] && exit 0; sleep 0.1; done; exit 1"
check "program still runs" app_running
finish
