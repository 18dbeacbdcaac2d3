# The chart menu's shortcuts work whichever control has the focus: a Tab
# walk visits the twelve controls in their order, and from each one Ctrl+E,
# Ctrl+D, Ctrl+Shift+P and Ctrl+P open the SVG, DXF and PDF save dialogs and
# the print dialog (each cancelled with Escape), and Ctrl+R an electrical
# analysis (closed as a window manager closes it). In the three editable
# fields the own editing keys still work on the way: End, BackSpace, a
# digit, Home, Right, Shift+End, Ctrl+C, Ctrl+X, Ctrl+V, Shift+Home.
RW_TIMEOUT=${RW_TIMEOUT:-110}
. "$(dirname "$0")/lib.sh"
need xclip
start_display
start_app
main_window "Nevik antenna shape designer"

# The tab order from Draw, which has the focus at start.
controls=(Draw "Calc values" Exit "the ratio" "the percentage" "the antenna length" Frequency Diameter Length
    "Save values" "the memo" "Grid on")
# key, what opens: the suffix the save dialog offers, or the print dialog
shortcuts=("ctrl+e svg" "ctrl+d dxf" "ctrl+shift+p pdf" "ctrl+p print")
[[ -n ${RW_CLOSE:-} && -x ${RW_CLOSE} ]] && shortcuts+=("ctrl+r analysis")
# What the editing keys leave in each editable field: after End BackSpace 5
# the selection from the third character to the end, then the whole text.
declare -A edited=([Frequency]="15 7.15" [Diameter]=".5 15.5" [Length]=".5 30.5")

# opens KEY's dialog from CONTROL and checks it is the one WANTED
shortcut_opens() {
    local control=$1 key=$2 wanted=$3 dialog name
    press_key "$key"
    if ! dialog=$(wait_other_window 10); then
        check "$key from $control opens a dialog" false
        return
    fi
    focus_window "$dialog"
    if [[ $wanted == print ]]; then
        name=$(timeout 5 xdotool getwindowname "$dialog")
        expect_eq "$key from $control opens the print dialog" "$name" "Print"
    elif [[ $wanted == analysis ]]; then
        name=$(timeout 5 xdotool getwindowname "$dialog")
        expect_eq "$key from $control opens an analysis" "${name%% - *}" "Electrical analysis"
        "$RW_CLOSE" "$dialog"
        wait_window_gone "$dialog" || die "the analysis of $key did not close"
        focus_window "$RW_WIN"
        return
    else
        name=$(copy_selection)
        expect_eq "$key from $control opens the .$wanted export's dialog" "${name##*.}" "$wanted"
    fi
    press_key Escape
    wait_window_gone "$dialog" || { shot "stuck-$key" 0 >/dev/null; die "Escape left the dialog of $key open"; }
    # Without a window manager nobody gives the focus back.
    focus_window "$RW_WIN"
}

for ((i = 0; i < ${#controls[@]}; i++)); do
    control=${controls[i]}
    for entry in "${shortcuts[@]}"; do
        read -r key wanted <<<"$entry"
        shortcut_opens "$control" "$key" "$wanted"
    done
    if [[ -n ${edited[$control]:-} ]]; then
        read -r tail whole <<<"${edited[$control]}"
        press_key End BackSpace 5 Home Right Right shift+End
        expect_eq "the editing keys work in $control after the shortcuts" "$(copy_selection)" "$tail"
        press_key ctrl+x End ctrl+v shift+Home
        expect_eq "Ctrl+X and Ctrl+V in $control" "$(copy_selection)" "$whole"
    fi
    ((i + 1 < ${#controls[@]})) && press_key Tab
done

# The walk ended on the check box: Space there turns the grid on.
before=$(shot walked)
press_key space
after=$(shot grid-on "" --unlike "$before" 51 21 933 441)
expect_ne "the focus went round to Grid on" "$(region_diff "$before" "$after" 51 21 933 441)" 0
finish
