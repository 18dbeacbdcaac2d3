# The program writes no file but the ones the user asks for: a save and an
# export through the real dialogs, then Exit, leave nothing else under a
# fresh HOME and XDG_CONFIG_HOME (no dialog history, no last folder).
. "$(dirname "$0")/lib.sh"
start_display
config=$RW_TMP/config
mkdir -p "$config"
start_app "XDG_CONFIG_HOME=$config"
main_window "Nevik antenna shape designer"
home=$RW_TMP/home

# Everything under HOME and XDG_CONFIG_HOME, one path a line, relative to $RW_TMP.
files_below() { (cd "$RW_TMP" && find home config -mindepth 1 | LC_ALL=C sort); }
before=$(files_below)

click_at "${CALC_BUTTON[@]}"
click_at "${SAVE_BUTTON[@]}"
dialog=$(wait_other_window) || die "no save dialog appeared"
focus_window "$dialog"
type_keys "coords.txt"
press_key Return
check "the save dialog closes" wait_window_gone "$dialog"
check "the list is written" wait_file "$home/coords.txt"

click_at 500 240 3
menu=$(wait_other_window) || die "no menu appeared on the right click"
press_key Down Down Return   # Copy chart, SVG
check "the menu closes" wait_window_gone "$menu"
dialog=$(wait_other_window) || die "no export dialog appeared"
focus_window "$dialog"
type_keys "outline.svg"
press_key Return
check "the export dialog closes" wait_window_gone "$dialog"
check "the outline is exported" wait_file "$home/outline.svg"

click_at "${EXIT_BUTTON[@]}"
check "the program ends after Exit" wait_app_exit 10
after=$(files_below)
new=$(comm -13 <(echo "$before") <(echo "$after") | tr '\n' ' ')
expect_eq "nothing new under HOME and XDG_CONFIG_HOME but the two files asked for" \
    "$new" "home/coords.txt home/outline.svg "
finish
