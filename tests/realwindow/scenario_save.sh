# Calc values (twice) and Save values through the real save dialog: the file
# holds the memo's rows with CR LF line ends; the dialog then offers the path
# last saved.
. "$(dirname "$0")/lib.sh"
need xclip
start_display
start_app
main_window "Nevik antenna shape designer"
file=$RW_TMP/home/coords.txt   # the dialog starts in the program's working directory

click_at "${CALC_BUTTON[@]}"
click_at "${CALC_BUTTON[@]}"
click_at "${SAVE_BUTTON[@]}"
dialog=$(wait_other_window) || die "no save dialog appeared"
focus_window "$dialog"
shot save-dialog 0 >/dev/null
expect_eq "the dialog offers Nevik antenna.txt" "$(copy_selection)" "Nevik antenna.txt"
type_keys "coords.txt"
press_key Return
check "the dialog closes" wait_window_gone "$dialog"
check "the file is written" wait_file "$file"
cp "$file" "$RW_SHOTS/coords.txt" 2>/dev/null

expect_eq "UTF-8 code page: the file starts with EF BB BF" "$(head -c 3 "$file" | od -An -tx1 | tr -d ' ')" "efbbbf"
expect_eq "header and 31 rows, not doubled" "$(wc -l <"$file")" 32
expect_eq "every line ends in CR LF" "$(grep -c $'\r$' "$file")" 32
expect_eq "header line" "$(sed -n '1s/^\xef\xbb\xbf//p' "$file" | tr -d '\r')" "X-value(cm);Y-value(cm)"
for row in "2 0.0;7.5" "22 20.0;3.8" "27 25.0;2.5" "32 30.0;7.5"; do
    read -r line text <<<"$row"
    expect_eq "line $line reads $text" "$(sed -n "${line}p" "$file" | tr -d '\r')" "$text"
done

# Qt's dialog shows the last path as its folder plus the name, so the check
# is what a person sees happen: confirming at once saves to that file again.
rm -f "$file"
click_at "${SAVE_BUTTON[@]}"
dialog=$(wait_other_window) || die "no save dialog appeared the second time"
focus_window "$dialog"
press_key Return
check "the dialog closes again" wait_window_gone "$dialog"
check "the dialog then offers the file last saved" wait_file "$file"

click_at "${SAVE_BUTTON[@]}"
dialog=$(wait_other_window) || die "no save dialog appeared the third time"
focus_window "$dialog"
press_key Escape
check "Escape cancels the dialog" wait_window_gone "$dialog"
finish
