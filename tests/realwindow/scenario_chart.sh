# The chart at start: white data area with a black frame, the default
# outline (Diameter 15, Length 30) in blue, nothing drawn outside the frame.
. "$(dirname "$0")/lib.sh"
start_display
start_app
main_window "Nevik antenna shape designer"
s=$(shot chart)
blue="#0000ff"

# Data area columns 50..984, rows 20..462.
expect_eq "data area is white between the outline's runs" \
    "$(count_colour "$s" "${FREE_BAND[@]}" "#ffffff")" $((930 * 103))
expect_eq "left frame column 50 is black" "$(count_colour "$s" 50 20 1 443 "#000000")" 443
expect_eq "right frame column 984 is black" "$(count_colour "$s" 984 20 1 443 "#000000")" 443
expect_eq "top frame row 20 is black" "$(count_colour "$s" 50 20 935 1 "#000000")" 935
expect_eq "bottom frame row 462 is black" "$(count_colour "$s" 50 462 935 1 "#000000")" 935

# Mapped outline points: x=0,y=7.5 -> (50,20); y(10) = 6.495 -> (361,50) and
# mirrored (361,432); chamfer near x=27.3 -> (900,100); closing line x=30.
expect_ge "outline starts at the top-left corner" "$(count_colour "$s" 51 21 10 4 "$blue")" 1
expect_ge "upper run passes (361,50)" "$(count_colour "$s" 357 46 9 9 "$blue")" 1
expect_ge "lower run passes (361,432)" "$(count_colour "$s" 357 428 9 9 "$blue")" 1
expect_ge "lower run starts at the bottom-left corner" "$(count_colour "$s" 51 458 10 4 "$blue")" 1
expect_ge "upper chamfer passes (900,100)" "$(count_colour "$s" 895 95 11 11 "$blue")" 1
expect_ge "lower chamfer passes (900,382)" "$(count_colour "$s" 895 377 11 11 "$blue")" 1
expect_ge "closing line runs down just inside column 984" "$(count_colour "$s" 980 100 4 300 "$blue")" 300
expect_eq "no blue below the outline's middle band" "$(count_colour "$s" "${FREE_BAND[@]}" "$blue")" 0

# The 4-pixel line is clipped to the data area.
expect_eq "no blue above the data area" "$(count_colour "$s" 0 0 1004 20 "$blue")" 0
expect_eq "no blue below the data area" "$(count_colour "$s" 0 463 1004 149 "$blue")" 0
expect_eq "no blue left of the data area" "$(count_colour "$s" 0 0 50 612 "$blue")" 0
expect_eq "no blue right of the data area" "$(count_colour "$s" 985 0 19 612 "$blue")" 0

# Margins are the form's button face (the strip below the 502-pixel chart is
# the form itself).
form=$(pixel "$s" 850 560)
for p in "5 5" "1000 5" "995 300" "5 495" "500 495"; do
    expect_eq "chart margin at $p has the form's colour" "$(pixel "$s" $p)" "$form"
done
finish
