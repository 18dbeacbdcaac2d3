# Save values under a KOI8-R locale with a memo the charset cannot hold:
# the question box appears over the window, Cancel (Escape) writes nothing,
# "Save anyway" writes the list with "?" in place of the six characters.
. "$(dirname "$0")/lib.sh"
need xclip localedef
start_display
locales=$RW_TMP/locales
mkdir -p "$locales"
# Exit status 1 only reports warnings.
localedef -f KOI8-R -i ru_RU "$locales/ru_RU.KOI8-R" >"$RW_SHOTS/localedef.log" 2>&1
(($? <= 1)) && [[ -d $locales/ru_RU.KOI8-R ]] || skip "localedef could not make ru_RU.KOI8-R (see $RW_SHOTS/localedef.log)"
start_app "LOCPATH=$locales" LC_ALL=ru_RU.KOI8-R LANG=ru_RU.KOI8-R
main_window "Nevik antenna shape designer"
file=$RW_TMP/home/koi8.txt
memo=(530 560)

printf '\xc3\x85\xc2\xb0\xc2\xb5\xe2\x82\xac \xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80' >"$RW_TMP/memo"
xclip -quiet -selection clipboard -i "$RW_TMP/memo" >/dev/null 2>&1 &
owner=$!
rw_owned() { timeout 5 xclip -o -selection clipboard >/dev/null 2>&1; }
wait_for 5 rw_owned || die "xclip did not take the clipboard"
click_at "${memo[@]}"
press_key ctrl+v
kill "$owner" 2>/dev/null
wait "$owner" 2>/dev/null

# save_once KEY: Save values, a name in the dialog, then KEY in the question box.
save_once() {
    local key=$1 shot_name=$2 dialog box
    click_at "${SAVE_BUTTON[@]}"
    dialog=$(wait_other_window) || die "no save dialog appeared"
    focus_window "$dialog"
    press_key ctrl+a
    type_keys "koi8.txt"
    press_key Return
    check "the save dialog closes" wait_window_gone "$dialog"
    box=$(wait_other_window) || die "no question box appeared"
    shot "$shot_name" 0 >/dev/null
    focus_window "$box"
    press_key "$key"
    check "the question box closes on $key" wait_window_gone "$box"
}

save_once Escape question
check "Cancel writes nothing" test ! -e "$file"
check "the program carries on" app_running

save_once alt+s question-again
check "Save anyway writes the list" wait_file "$file"
expect_eq "the six characters are \"?\", the Cyrillic and the degree sign kept" \
    "$(od -An -tx1 "$file" | tr -d ' \n')" "3f9c3f3f20f0d2c9d7c5d4203f3f203f0d0a"
finish
