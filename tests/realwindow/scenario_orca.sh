# What the Orca screen reader says of the fields, read from Orca's own log:
# a private session bus with the AT-SPI registry, Orca speaking to a
# speech-dispatcher whose dummy module plays nothing, and the program with
# its accessibility bridge on. Tab walks the fields from Draw; each is to be
# heard once, by caption, number and unit, with its role. Typing Diameter
# into its warning is to be heard at once, once per entry into it, and
# leaving it says nothing.
. "$(dirname "$0")/lib.sh"
need xdotool
start_display
start_accessible_app
start_screen_reader
wait_spoken 10 0 '^Draw push button\.$' || die "Orca never presented the focused Draw button: $(spoken_lines | tail -n 3)"
wait_speech_quiet 300

# count_in TEXT WORD: how often WORD stands in TEXT as a word of its own.
count_in() { grep -oF -- "$2" <<<"$1" | wc -l; }

# Tab order from Draw: Calc values, Exit, then the fields.
press_key Tab Tab
wait_spoken 5 0 '^Exit push button\.$' || die "Tab did not reach Exit: $(spoken_lines | tail -n 3)"
wait_speech_quiet 300
# Each row: caption | number | unit as heard (a result field's caption holds
# it) | role as heard.
while IFS='|' read -r caption number unit role; do
    n=$(spoken_count)
    press_key Tab
    wait_spoken 5 "$n" "^${caption//[()%]/.} ${role}\\.\$" || { rw_result 0 "Tab reaches $caption" "heard: $(spoken_after "$n" | tr '\n' '|')"; continue; }
    wait_speech_quiet 400
    heard=$(spoken_after "$n" | tr '\n' ' ')
    rw_note "heard on Tab into $caption: $heard"
    expect_eq "$caption: caption heard once" "$(count_in "$heard" "$caption")" 1
    expect_eq "$caption: number heard once" "$(count_in "$heard" "$number")" 1
    [[ -n $unit ]] && expect_eq "$caption: unit heard once" "$(count_in "$heard" "$unit")" 1
    expect_eq "$caption: role heard once" "$(count_in "$heard" "$role.")" 1
    expect_eq "$caption: no whole reading spoken as a second object" "$(count_in "$heard" "$caption $number")" 0
done <<'FIELDS'
Diam/Length ratio 1 :|2.00||read only text
Antenna length (%)|2.84|(%)|read only text
Antenna length (m)|0.600|(m)|read only text
Frequency|7.10|MHz|text
Diameter|15.0|cm|text
FIELDS

# Diameter holds 15.0, all selected. "6" stays inside the usual range 1 to
# 50, "60" goes above it, "600" stays above; back to "6" leaves it, and "60"
# enters it again.
warning='^notification Diameter outside the usual range\.$'
# warned_after N: how often the warning was heard after the first N utterances.
warned_after() { spoken_after "$1" | grep -cE -- "$warning"; }
n=$(spoken_count)
type_keys 6
wait_speech_quiet 400
expect_eq "a number inside the range is no warning" "$(warned_after "$n")" 0
type_keys 0
if wait_spoken 3 "$n" "$warning"; then
    # From Orca's echo of the key to the warning, on Orca's own clock.
    delay=$(spoken_after "$n" --timed | awk -F '\t' '
        $2 == "0 " { key = $1 } $2 ~ /outside the usual range/ && key { printf "%d", ($1 - key) * 1000; exit }')
    rw_note "warning heard ${delay:-?} ms after the key"
    expect_le "the warning is heard within a second of the key" "${delay:-99999}" 1000
else
    rw_result 0 "the warning is heard" "heard: $(spoken_after "$n" | tr '\n' '|')"
fi
wait_speech_quiet 600
type_keys 0
wait_speech_quiet 600
expect_eq "entering the warning is heard once, a key inside it adds nothing" "$(warned_after "$n")" 1
m=$(spoken_count)
press_key BackSpace BackSpace
wait_speech_quiet 600
expect_eq "leaving the warning says nothing of it" "$(spoken_after "$m" | grep -c 'usual range')" 0
m=$(spoken_count)
type_keys 0
wait_spoken 3 "$m" "$warning"
wait_speech_quiet 600
expect_eq "entering it again is heard again, once" "$(warned_after "$m")" 1
rw_note "heard while typing: $(spoken_after "$n" | tr '\n' '|')"

# On to Length and back: the field is heard once again, and the warning
# with it while it lasts.
for step in "Tab|Length|30.0|cm|" "shift+Tab|Diameter|60|cm|outside the usual range"; do
    IFS='|' read -r key caption number unit words <<<"$step"
    n=$(spoken_count)
    press_key "$key"
    wait_spoken 5 "$n" "^$caption text\.\$" || { rw_result 0 "$key reaches $caption" "heard: $(spoken_after "$n" | tr '\n' '|')"; continue; }
    wait_speech_quiet 400
    heard=$(spoken_after "$n" | tr '\n' ' ')
    rw_note "heard on $key into $caption: $heard"
    expect_eq "$key into $caption: caption heard once" "$(count_in "$heard" "$caption")" 1
    expect_eq "$key into $caption: number heard once" "$(count_in "$heard" "$number")" 1
    expect_eq "$key into $caption: unit heard once" "$(count_in "$heard" "$unit")" 1
    [[ -n $words ]] && expect_eq "$key into $caption: the warning heard with it" "$(count_in "$heard" "$words")" 1
done
check "program still runs" app_running
finish
