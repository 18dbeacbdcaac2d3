# At twice the pixel density (QT_SCALE_FACTOR=2) the window is twice as big
# in device pixels and the chart is painted at device resolution, not as a
# 1x picture blown up. The same window at scale 1, and that picture enlarged
# twice pixel by pixel, give the numbers to compare with.
#
# The crispness test: a picture painted at 1x and enlarged twice consists of
# uniform 2x2 blocks at even coordinates; lines and glyphs painted at device
# resolution have edges that cut through such blocks.
. "$(dirname "$0")/lib.sh"
start_display 2400x1400x24
blue="#0000ff"
white="#ffffff"

# Regions in logical pixels, multiplied by the scale K where they are used.
# Data area columns 50..984, rows 20..462; the tick label "10.0" centred under
# x = 10 (column 361), 7 pixels below the data area; the upper run crosses
# columns 356..365 around row 50, far from any other line.
outline_blocks() { "$RW_TOOL" blocks "$1" $((50 * $2)) $((20 * $2)) $((935 * $2)) $((443 * $2)) "$blue"; }
label_blocks() { "$RW_TOOL" blocks "$1" $((335 * $2)) $((465 * $2)) $((52 * $2)) $((22 * $2)); }
label_ink() { count_colour "$1" $((335 * $2)) $((465 * $2)) $((52 * $2)) $((22 * $2)) "#000000" 100; }

# line_thickness PNG K: "MIN MAX" blue pixels down the columns of logical
# x = 356..365, rows 30..70.
line_thickness() {
    local x n min=999999 max=0
    for ((x = 356 * $2; x < 366 * $2; x++)); do
        n=$(count_colour "$1" "$x" $((30 * $2)) 1 $((40 * $2)) "$blue")
        ((n < min)) && min=$n
        ((n > max)) && max=$n
    done
    echo "$min $max"
}

# frame_column PNG X0 X1 Y H: first column from X0 to X1 that is black over
# rows Y .. Y+H-1; frame_row PNG Y0 Y1 X W likewise for rows. Empty if none.
frame_column() {
    local x
    for ((x = $2; x <= $3; x++)); do
        (($(count_colour "$1" "$x" "$4" 1 "$5" "#000000") == $5)) && { echo "$x"; return; }
    done
}
frame_row() {
    local y
    for ((y = $2; y <= $3; y++)); do
        (($(count_colour "$1" "$4" "$y" "$5" 1 "#000000") == $5)) && { echo "$y"; return; }
    done
}

# --- scale 1: the numbers to compare with
start_app
main_window "Nevik antenna shape designer"
one=$(shot scale1)
expect_eq "scale 1: screenshot is 1004 x 612" "$(image_size "$one")" "1004 612"
read -r one_mixed one_blocks < <(outline_blocks "$one" 1)
read -r one_label_mixed one_label_blocks < <(label_blocks "$one" 1)
read -r one_min one_max < <(line_thickness "$one" 1)
rw_note "scale 1: $one_mixed of $one_blocks 2x2 blocks along the outline are mixed," \
    "$one_label_mixed of $one_label_blocks in the label \"10.0\"; line $one_min..$one_max pixels thick at x 356..365"
expect_ge "scale 1: the label \"10.0\" is where it is looked for" "$(label_ink "$one" 1)" 20

# The same picture enlarged twice is what a 1x cache scaled up would show.
big=$RW_SHOTS/scale1-enlarged.png
"$RW_TOOL" scale "$one" 2 "$big" || die "cannot enlarge $one"
rw_note "enlarged: $big"
read -r big_mixed big_blocks < <(outline_blocks "$big" 2)
read -r big_label_mixed big_label_blocks < <(label_blocks "$big" 2)
rw_note "scale 1 enlarged twice: $big_mixed of $big_blocks blocks along the outline are mixed," \
    "$big_label_mixed of $big_label_blocks in the label"
expect_eq "the test can tell: the enlarged 1x outline has no mixed blocks" "$big_mixed" 0
expect_eq "the test can tell: the enlarged 1x label has no mixed blocks" "$big_label_mixed" 0

click_at "${EXIT_BUTTON[@]}"
wait_app_exit 10 || die "the program did not end on Exit"
RW_WIN=

# --- scale 2
start_app QT_SCALE_FACTOR=2
main_window "Nevik antenna shape designer"
read -r x y w h < <(client_geometry "$RW_WIN") || die "cannot read the window geometry"
expect_eq "client area is 2008 x 1224 device pixels" "$w x $h" "2008 x 1224"
two=$(shot scale2)
expect_eq "screenshot is 2008 x 1224" "$(image_size "$two")" "2008 1224"

# The frame is one logical pixel: two device columns or rows.
expect_eq "left frame at device column 100" "$(frame_column "$two" 96 104 60 840)" 100
expect_eq "right frame at device column 1968" "$(frame_column "$two" 1964 1972 60 840)" 1968
expect_eq "top frame at device row 40" "$(frame_row "$two" 36 44 120 1800)" 40
expect_eq "bottom frame at device row 924" "$(frame_row "$two" 920 928 120 1800)" 924

# The Diameter field's box (client columns 58..109, rows 518..542) at scale
# 2: its grey outline on whole device pixels, two of them wide, the lowered
# edge inside it and the face outside, with no strip of the white fill.
grey="#808080"
dark="#404040"
face=$(pixel "$two" 4 1220)
all_of() { (($(count_colour "$1" "$2" "$3" "$4" "$5" "$6") == $4 * $5)) && echo yes || echo no; }
expect_eq "nioDia: face at device column 115" "$(all_of "$two" 115 1036 1 50 "$face")" yes
expect_eq "nioDia: outline on device columns 116-117" "$(all_of "$two" 116 1036 2 50 "$grey")" yes
expect_eq "nioDia: lowered edge on device columns 118-119" "$(all_of "$two" 118 1038 2 46 "$dark")" yes
expect_eq "nioDia: outline on device columns 218-219" "$(all_of "$two" 218 1036 2 50 "$grey")" yes
expect_eq "nioDia: face at device column 220" "$(all_of "$two" 220 1036 1 50 "$face")" yes
expect_eq "nioDia: outline on device rows 1036-1037" "$(all_of "$two" 116 1036 104 2 "$grey")" yes
expect_eq "nioDia: lowered edge on device rows 1038-1039" "$(all_of "$two" 118 1038 98 2 "$dark")" yes
expect_eq "nioDia: outline on device rows 1084-1085" "$(all_of "$two" 116 1084 104 2 "$grey")" yes
expect_eq "nioDia: white edge inside, on device columns 216-217" "$(all_of "$two" 216 1040 2 44 "#ffffff")" yes

read -r two_mixed two_blocks < <(outline_blocks "$two" 2)
read -r two_label_mixed two_label_blocks < <(label_blocks "$two" 2)
read -r two_min two_max < <(line_thickness "$two" 2)
rw_note "scale 2: $two_mixed of $two_blocks 2x2 blocks along the outline are mixed," \
    "$two_label_mixed of $two_label_blocks in the label \"10.0\"; line $two_min..$two_max device pixels thick at device x 712..731"
expect_ge "outline drawn at device resolution (mixed 2x2 blocks along it; 0 means a 1x picture enlarged)" \
    "$two_mixed" 200
expect_ge "label \"10.0\" drawn at device resolution (mixed 2x2 blocks; 0 means a 1x picture enlarged)" \
    "$two_label_mixed" 30
expect_ge "the label \"10.0\" is where it is looked for" "$(label_ink "$two" 2)" 80
# Flat stretches of the run are exactly the pen's 8 device pixels; a diagonal
# step between two rows adds up to two.
expect_eq "line is 8 device pixels thick on its flat stretches" "$two_min" 8
expect_le "line is at most 10 device pixels thick at its steps" "$two_max" 10
# The outline's points lie on device pixels: the run steps one device row at
# a time, adding at most one to a column's thickness; points on whole 1x
# pixels would step two rows at once.
expect_le "outline steps by one device pixel (at most 9 thick at its steps)" "$two_max" 9
# The line is not antialiased: a smoothly enlarged 1x picture would blend
# its edges into in-between colours.
around=(600 60 250 100)
expect_eq "only blue and white around the upper run (no blended edges)" \
    $(($(count_colour "$two" "${around[@]}" "$blue") + $(count_colour "$two" "${around[@]}" "$white"))) $((250 * 100))
finish
