# Shared library of the real-window scenarios; a scenario sources it first:
#
#   . "$(dirname "$0")/lib.sh"
#   start_display
#   start_app
#   main_window "Nevik antenna shape designer"
#   s=$(shot start)
#   expect_eq "data area is white" "$(pixel "$s" 500 241)" "#ffffff"
#   finish
#
# Inputs from the environment (CTest sets them): RW_APP the program, RW_TOOL
# the rwtool helper, RW_OUT the directory for screenshots and logs. RW_TIMEOUT
# bounds the whole scenario (seconds, default 60).
#
# Coordinates given to move_to/click_at/double_click_at are client pixels of
# the main window ($RW_WIN, set by main_window).
# There is no window manager: keyboard input goes to the window that
# focus_window gave the X focus, and windows are never moved or framed.

set -u
set -o pipefail

RW_LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
RW_SCENARIO=$(basename "$0" .sh)
RW_SCENARIO=${RW_SCENARIO#scenario_}
RW_TIMEOUT=${RW_TIMEOUT:-60}
# A sanitizer build runs several times slower than a plain one; its tests get
# the factor from CMake, and every bound here (the scenario's own, each
# wait, each screenshot's) stretches by it.
RW_SLOWDOWN=${RW_SLOWDOWN:-1}

# Run the whole scenario under timeout(1): on expiry it signals our process
# group, which holds everything the scenario started, and the traps below
# still clean up by process id.
if [[ -z ${RW_UNDER_TIMEOUT:-} ]]; then
    if command -v timeout >/dev/null; then
        RW_UNDER_TIMEOUT=1 exec timeout -k 5 "$((RW_TIMEOUT * RW_SLOWDOWN))" bash "$0" "$@"
    fi
fi

RW_FAILED=0
RW_CHECKS=0
RW_APP_PID=
RW_XVFB_PID=
RW_BUS_PID=
RW_LAUNCHER_PID=
RW_BUS=
RW_ORCA_PID=
RW_SPEECH_PID=
RW_WIN=
RW_ENV=()

rw_note() { printf '%s\n' "$*" >&2; }

die() {
    rw_note "FAIL - $*"
    RW_FAILED=$((RW_FAILED + 1))
    exit 1
}

skip() {
    rw_note "SKIP - $*"
    exit 77
}

need() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || skip "$tool is not installed"
    done
}

[[ -n ${RW_APP:-} && -x ${RW_APP} ]] || die "RW_APP must name the built program (got '${RW_APP:-}'); run through ctest"
[[ -n ${RW_TOOL:-} && -x ${RW_TOOL} ]] || die "RW_TOOL must name the built rwtool (got '${RW_TOOL:-}'); run through ctest"
RW_OUT=${RW_OUT:-$PWD/realwindow}
RW_SHOTS=$RW_OUT/$RW_SCENARIO
mkdir -p "$RW_SHOTS" || die "cannot create $RW_SHOTS"
rm -f "$RW_SHOTS"/*
RW_TMP=$(mktemp -d "${TMPDIR:-/tmp}/realwindow.XXXXXX") || die "cannot create a temporary directory"
mkdir -p "$RW_TMP/home" && mkdir -m 700 "$RW_TMP/run"

# The sanitizers' settings of the run (script/sanitize sets them) go into
# every clean environment below, so that a sanitizer build started there
# checks as the run asks rather than by the sanitizers' defaults. Their
# reports go to $RW_SHOTS/sanitizer.<pid>, one file for each process, so
# that none is lost to a restart or an output nobody reads; the clean-up
# fails the scenario on any.
RW_SANITIZER_ENV=()
for rw_var in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
    [[ -n ${!rw_var:-} ]] || continue
    rw_value=${!rw_var}
    [[ :$rw_value: == *:log_path=* ]] || rw_value+=:log_path=$RW_SHOTS/sanitizer
    RW_SANITIZER_ENV+=("$rw_var=$rw_value")
done
unset rw_var rw_value

# sanitizer_reports: the files and logs of this scenario that hold a
# sanitizer's error report (a warning, such as a refused allocation the
# program handles, is none).
sanitizer_reports() {
    local f
    for f in "$RW_SHOTS"/sanitizer.* "$RW_SHOTS"/app.log "$RW_SHOTS"/rwtool.log; do
        [[ -f $f ]] || continue
        grep -Eq '^==[0-9]+==ERROR: [A-Za-z]+Sanitizer|: runtime error: ' "$f" && echo "$f"
    done
    return 0
}

# Ends a process we started: TERM, a bounded wait, then KILL.
rw_stop() {
    local pid=$1 i
    [[ -n $pid ]] || return 0
    kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null; return 0; }
    kill -TERM "$pid" 2>/dev/null
    for ((i = 0; i < 60; i++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -0 "$pid" 2>/dev/null && kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 0
}

cleanup() {
    local rc=$?
    trap - EXIT
    if ((rc != 0 && rc != 77)) && [[ -s $RW_SHOTS/app.log ]]; then
        rw_note "--- last lines of $RW_SHOTS/app.log"
        tail -n 20 "$RW_SHOTS/app.log" >&2
    fi
    rw_stop "$RW_APP_PID"
    stop_screen_reader
    stop_atspi_bus
    rw_stop "$RW_XVFB_PID"
    local report
    for report in $(sanitizer_reports); do
        rw_note "FAIL - a sanitizer reported an error, in $report:"
        grep -Em 1 -A 40 '^==[0-9]+==ERROR: [A-Za-z]+Sanitizer|: runtime error: ' "$report" >&2
        ((rc == 0 || rc == 77)) && rc=1
    done
    rm -rf "$RW_TMP"
    exit "$rc"
}
trap cleanup EXIT
trap 'rw_note "FAIL - scenario $RW_SCENARIO was stopped (timeout after $((RW_TIMEOUT * RW_SLOWDOWN))s?)"; exit 124' TERM INT HUP

# Milliseconds since the epoch, for bounded polling.
rw_now_ms() {
    local t=${EPOCHREALTIME//[!0-9]/}   # the separator follows the locale
    echo $((t / 1000))
}

# wait_for SECONDS COMMAND...: runs COMMAND until it succeeds; 1 on timeout.
wait_for() {
    local limit=$1
    shift
    local deadline=$(($(rw_now_ms) + ${limit%.*} * 1000 * RW_SLOWDOWN))
    until "$@"; do
        (($(rw_now_ms) < deadline)) || return 1
        sleep 0.05
    done
}

# --- checks --------------------------------------------------------------

rw_result() {
    local ok=$1 description=$2 detail=${3:-}
    RW_CHECKS=$((RW_CHECKS + 1))
    if ((ok)); then
        rw_note "ok - $description"
    else
        RW_FAILED=$((RW_FAILED + 1))
        rw_note "FAIL - $description${detail:+ ($detail)}"
    fi
}

# check DESCRIPTION COMMAND...: passes when COMMAND succeeds.
check() {
    local description=$1
    shift
    if "$@"; then rw_result 1 "$description"; else rw_result 0 "$description"; fi
}

expect_eq() { [[ $2 == "$3" ]]; rw_result $((!$?)) "$1" "got '$2', want '$3'"; }
expect_ne() { [[ $2 != "$3" ]]; rw_result $((!$?)) "$1" "got '$2', want anything else"; }
expect_ge() { [[ $2 =~ ^-?[0-9]+$ ]] && (($2 >= $3)); rw_result $((!$?)) "$1" "got '$2', want at least $3"; }
expect_le() { [[ $2 =~ ^-?[0-9]+$ ]] && (($2 <= $3)); rw_result $((!$?)) "$1" "got '$2', want at most $3"; }

# Ends the scenario: exit 0 only when every check passed.
finish() {
    if ((RW_FAILED)); then
        rw_note "$RW_SCENARIO: $RW_FAILED of $RW_CHECKS checks failed"
        exit 1
    fi
    rw_note "$RW_SCENARIO: all $RW_CHECKS checks passed"
    exit 0
}

# --- the window's layout (client pixels at scale 1) ------------------------

# A point inside each button and on the "Grid on" check box, for click_at.
DRAW_BUTTON=(45 591)
CALC_BUTTON=(126 591)
SAVE_BUTTON=(207 591)
EXIT_BUTTON=(958 591)
GRID_CHECKBOX=(664 595)
# The number boxes of the X and Y labels (x = 623 + 35, width 50 + 2 + 1).
X_LABEL_BOX=(658 520 53 23)
Y_LABEL_BOX=(658 549 53 25)
# Rows 190..292 of the default data area lie between the outline's runs
# (they end at y = +-2.09 cm, rows 179 and 303): only the grid can be there.
FREE_BAND=(51 190 930 103)

# --- display and program -------------------------------------------------

# start_display [WxHxDEPTH]: a fresh Xvfb on a free display; exports DISPLAY.
# The pointer is parked in the screen's bottom-right corner, off the window.
start_display() {
    local screen=${1:-1280x1024x24}
    need Xvfb xdotool
    local fdfile=$RW_TMP/displayfd n=
    : >"$fdfile"
    # -displayfd lets the server pick an unused display and tell us once it
    # accepts connections; -br gives a black root, so an unpainted window
    # shows black.
    Xvfb -displayfd 3 -screen 0 "$screen" -dpi 96 -nolisten tcp -noreset -br \
        3>"$fdfile" >"$RW_SHOTS/xvfb.log" 2>&1 &
    RW_XVFB_PID=$!
    rw_display_ready() {
        kill -0 "$RW_XVFB_PID" 2>/dev/null || return 0
        read -r n <"$fdfile" && [[ $n =~ ^[0-9]+$ ]]
    }
    wait_for 15 rw_display_ready || die "Xvfb gave no display number within 15 s"
    kill -0 "$RW_XVFB_PID" 2>/dev/null || die "Xvfb ended at start: $(tail -n 5 "$RW_SHOTS/xvfb.log")"
    read -r n <"$fdfile"
    export DISPLAY=:$n
    export XAUTHORITY=/dev/null
    RW_SCREEN_W=${screen%%x*}
    local rest=${screen#*x}
    RW_SCREEN_H=${rest%%x*}
    RW_ENV=(env -i "PATH=$PATH" "DISPLAY=$DISPLAY" "HOME=$RW_TMP/home" "XDG_RUNTIME_DIR=$RW_TMP/run"
        "TMPDIR=$RW_TMP" "LC_ALL=C.UTF-8" "LANG=C.UTF-8" "QT_QPA_PLATFORM=xcb"
        "QT_ENABLE_HIGHDPI_SCALING=0" "QT_FONT_DPI=96" "QT_ACCESSIBILITY=0" "NO_AT_BRIDGE=1"
        "DBUS_SESSION_BUS_ADDRESS=unix:path=$RW_TMP/no-bus" "${RW_SANITIZER_ENV[@]}")
    xdotool mousemove $((RW_SCREEN_W - 1)) $((RW_SCREEN_H - 1))
    rw_note "display $DISPLAY ($screen), screenshots in $RW_SHOTS"
}

# start_app [NAME=VALUE...]: starts the program in a clean environment (the
# arguments are added to or override it), working directory $RW_TMP/home.
start_app() {
    [[ -n ${DISPLAY:-} && -n $RW_XVFB_PID ]] || die "start_app needs start_display first"
    (cd "$RW_TMP/home" && exec "${RW_ENV[@]}" "$@" "$RW_APP") >"$RW_SHOTS/app.log" 2>&1 &
    RW_APP_PID=$!
}

app_running() { [[ -n $RW_APP_PID ]] && kill -0 "$RW_APP_PID" 2>/dev/null; }

# wait_app_exit SECONDS: waits for the program to end and sets
# $RW_APP_STATUS to its exit status; 1 if it is still running. Not in a
# subshell: only this shell can collect its child.
wait_app_exit() {
    rw_app_gone() { ! app_running; }
    wait_for "$1" rw_app_gone || return 1
    RW_APP_STATUS=0
    wait "$RW_APP_PID" || RW_APP_STATUS=$?
    RW_APP_PID=
}

# Visible top-level windows of the program, one id a line.
app_windows() {
    timeout 5 xdotool search --onlyvisible --pid "$RW_APP_PID" 2>/dev/null
}

# Id of the program's visible window whose title is exactly TITLE.
rw_window_titled() {
    local title=$1 id
    for id in $(app_windows); do
        if [[ $(timeout 5 xdotool getwindowname "$id" 2>/dev/null) == "$title" ]]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# wait_window TITLE [SECONDS]: prints the id of the program's visible window
# titled exactly TITLE. (xdotool search --name looks only at WM_NAME, which
# Qt leaves empty for a dialog without a title of its own, so the match goes
# through getwindowname.)
wait_window() {
    local title=$1 limit=${2:-15} found=
    rw_window_seen() {
        app_running || return 0
        found=$(rw_window_titled "$title")
    }
    wait_for "$limit" rw_window_seen
    if [[ -z $found ]]; then
        app_running || rw_note "the program ended (see $RW_SHOTS/app.log)"
        return 1
    fi
    echo "$found"
}

# main_window TITLE [SECONDS]: waits for the main window and makes it $RW_WIN,
# the window the pointer helpers work in and gives it the keyboard focus;
# ends the scenario if it never comes.
main_window() {
    RW_WIN=$(wait_window "$1" "${2:-15}") || die "no window titled '$1' appeared"
    rw_note "main window $RW_WIN"
    # What a window manager would do for a newly shown window.
    focus_window "$RW_WIN"
}

# wait_other_window [SECONDS]: prints the id of a visible window of the
# program other than $RW_WIN (a dialog whose title is the system's choice).
wait_other_window() {
    local found=
    rw_other_seen() {
        app_running || return 0
        found=$(app_windows | grep -vx -- "$RW_WIN" | head -n 1)
        [[ -n $found ]]
    }
    wait_for "${1:-10}" rw_other_seen
    [[ -n $found ]] && echo "$found"
}

# wait_window_gone ID [SECONDS]
wait_window_gone() {
    local id=$1
    rw_gone() { ! app_windows | grep -qx "$id"; }
    wait_for "${2:-10}" rw_gone
}

# client_geometry ID: prints "X Y W H" of the window's client area on the
# screen (no window manager, so no frame).
client_geometry() {
    local WINDOW X= Y= WIDTH= HEIGHT= SCREEN
    eval "$(timeout 5 xdotool getwindowgeometry --shell "$1" 2>/dev/null)"
    [[ -n $WIDTH ]] || return 1
    echo "$X $Y $WIDTH $HEIGHT"
}

# --- pictures ------------------------------------------------------------

# shot NAME [ID] [rwtool grab options...]: screenshot of window ID (default
# $RW_WIN, 0 = whole screen) once it has settled, saved as $RW_SHOTS/NAME.png;
# prints the path. Extra options (--unlike REF X Y W H, --like ...) make it
# wait for a change first; the return status says whether they were met.
shot() {
    local name=$1 id=${2:-$RW_WIN}
    shift $(($# >= 2 ? 2 : 1))
    local file=$RW_SHOTS/$name.png rc=0
    "${RW_ENV[@]}" "$RW_TOOL" grab "$file" "${id:-0}" --painted --settle 250 --timeout $((8000 * RW_SLOWDOWN)) "$@" \
        2>>"$RW_SHOTS/rwtool.log" || rc=$?
    rw_note "screenshot: $file"
    echo "$file"
    return "$rc"
}

pixel() { "$RW_TOOL" pixel "$@"; }                 # PNG X Y -> #rrggbb
count_colour() { "$RW_TOOL" count "$@"; }          # PNG X Y W H COLOUR [TOL] -> n
image_size() { "$RW_TOOL" size "$1"; }             # PNG -> "W H"
crop() { "$RW_TOOL" crop "$@"; }                   # PNG X Y W H OUT
# region_diff A B X Y W H [BX BY]: differing pixels between the region at X,Y
# of A and the same-sized region of B (at BX,BY, default X,Y).
region_diff() { "$RW_TOOL" diff "$1" "$3" "$4" "$2" "${7:-$3}" "${8:-$4}" "$5" "$6"; }

# --- pointer and keyboard (real XTEST events) -----------------------------

# move_to X Y: pointer to client pixel X,Y of $RW_WIN. (mousemove --sync
# hangs when the pointer is already there, so the position is polled.)
move_to() {
    [[ -n $RW_WIN ]] || die "move_to needs the main window (main_window)"
    local x=$1 y=$2 gx gy gw gh geometry
    # Not a process substitution: bash 5.2 may later wait for its finished
    # child and report "wait_for: No record of process".
    geometry=$(client_geometry "$RW_WIN") || die "cannot read window geometry"
    read -r gx gy gw gh <<<"$geometry"
    timeout 5 xdotool mousemove $((gx + x)) $((gy + y)) || die "xdotool mousemove failed"
    rw_pointer_at() {
        local X Y SCREEN WINDOW
        eval "$(timeout 5 xdotool getmouselocation --shell)"
        ((X == gx + x && Y == gy + y))
    }
    wait_for 5 rw_pointer_at || die "pointer did not reach $x,$y"
}

# click_at X Y [BUTTON]
click_at() {
    move_to "$1" "$2"
    timeout 5 xdotool click "${3:-1}" || die "xdotool click failed"
}

# double_click_at X Y: two clicks 60 ms apart, well inside the double-click
# interval.
double_click_at() {
    move_to "$1" "$2"
    timeout 5 xdotool click --repeat 2 --delay 60 1 || die "xdotool click failed"
}

# drag X1 Y1 X2 Y2: left button pressed at X1,Y1, released at X2,Y2.
drag() {
    move_to "$1" "$2"
    timeout 5 xdotool mousedown 1 || die "xdotool mousedown failed"
    move_to "$3" "$4"
    timeout 5 xdotool mouseup 1 || die "xdotool mouseup failed"
}

# focus_window ID: gives ID the X keyboard focus (no window manager, so
# windowactivate is not available).
focus_window() {
    timeout 5 xdotool windowfocus --sync "$1" || die "cannot focus window $1"
}

# type_keys TEXT: types TEXT into the focused window, one key press a char.
type_keys() { timeout 20 xdotool type --delay 40 -- "$1" || die "xdotool type failed"; }

# press_key KEY...: key names as xdotool knows them (Return, BackSpace,
# ctrl+c, Home, shift+End ...).
press_key() { timeout 20 xdotool key --delay 40 -- "$@" || die "xdotool key failed"; }

# --- clipboard ------------------------------------------------------------
# Read while the program runs: it owns the selection and bare Xvfb has no
# clipboard manager. A scenario that uses these calls "need xclip" first.

read_clipboard_targets() {
    timeout 5 xclip -selection clipboard -t TARGETS -o 2>/dev/null
}

clipboard_has_target() { read_clipboard_targets | grep -qx -- "$1"; }

# read_clipboard_image OUT [MIMETYPE]: saves the clipboard image; prints OUT.
read_clipboard_image() {
    timeout 5 xclip -selection clipboard -t "${2:-image/png}" -o >"$1" 2>/dev/null || return 1
    [[ -s $1 ]] || return 1
    rw_note "clipboard image: $1"
    echo "$1"
}

read_clipboard_text() {
    timeout 5 xclip -selection clipboard -t UTF8_STRING -o 2>/dev/null
}

# The time the clipboard's owner took it; changes with every new copy.
clipboard_stamp() { timeout 5 xclip -selection clipboard -t TIMESTAMP -o 2>/dev/null; }

# copy_selection: presses Ctrl+C in the focused window, waits until the
# clipboard really was taken anew (so a stale text is never read) and prints
# its text.
copy_selection() {
    local before
    before=$(clipboard_stamp)
    press_key ctrl+c
    rw_stamp_changed() { [[ $(clipboard_stamp) != "$before" ]]; }
    wait_for 3 rw_stamp_changed || { rw_note "Ctrl+C put nothing new on the clipboard"; return 1; }
    read_clipboard_text
}

# field_text X1 X2 Y: selects a field's whole text by dragging across its box
# (from X1 to X2 on row Y, client pixels) and prints it, read back through
# Ctrl+C. The text stays selected, so typing next replaces it.
field_text() {
    drag "$1" "$3" "$2" "$3"
    copy_selection
}

# --- files -----------------------------------------------------------------

# wait_file FILE [SECONDS]: waits until FILE exists, is not empty and its size
# has held still for 200 ms (the program may still be writing it).
wait_file() {
    local file=$1 last=-1
    rw_file_done() {
        local size
        size=$(stat -c %s -- "$file" 2>/dev/null) || return 1
        ((size > 0)) || return 1
        [[ $size == "$last" ]] && return 0
        last=$size
        sleep 0.15
        return 1
    }
    wait_for "${2:-5}" rw_file_done
}

# --- the accessibility bus --------------------------------------------------

# start_atspi_bus: a private session bus on a socket of our own and
# at-spi2-core's bus launcher on it, which starts the accessibility bus (and,
# on the first request, the registry). Sets RW_BUS to the session bus's
# address for start_app and the AT-SPI clients; skips the scenario where
# dbus-daemon or at-spi2-core is missing. The clean-up ends all of it.
start_atspi_bus() {
    local launcher=/usr/libexec/at-spi-bus-launcher
    [[ -n ${DISPLAY:-} ]] || die "start_atspi_bus needs start_display first"
    need dbus-daemon dbus-send
    [[ -x $launcher ]] || skip "at-spi2-core's bus launcher is not installed"
    : >"$RW_TMP/bus-address"
    dbus-daemon --session --nofork --nopidfile --address="unix:path=$RW_TMP/session-bus" \
        --print-address=3 3>"$RW_TMP/bus-address" >"$RW_SHOTS/dbus.log" 2>&1 &
    RW_BUS_PID=$!
    rw_bus_ready() { [[ -s $RW_TMP/bus-address ]]; }
    wait_for 10 rw_bus_ready || die "the session bus did not start"
    RW_BUS=$(head -n 1 "$RW_TMP/bus-address")
    env -i "PATH=$PATH" "DISPLAY=$DISPLAY" "HOME=$RW_TMP/home" "XDG_RUNTIME_DIR=$RW_TMP/run" \
        "DBUS_SESSION_BUS_ADDRESS=$RW_BUS" "${RW_SANITIZER_ENV[@]}" "$launcher" --launch-immediately --a11y=1 \
        >"$RW_SHOTS/at-spi.log" 2>&1 &
    RW_LAUNCHER_PID=$!
    rw_a11y_bus_ready() {
        DBUS_SESSION_BUS_ADDRESS=$RW_BUS timeout 5 dbus-send --session --print-reply \
            --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1
    }
    wait_for 15 rw_a11y_bus_ready || die "the AT-SPI bus did not start: $(tail -n 5 "$RW_SHOTS/at-spi.log")"
}

# Every process below the given ones, found through /proc.
rw_descendants() {
    local pid child
    for pid in "$@"; do
        for child in $(cat /proc/"$pid"/task/*/children 2>/dev/null); do
            echo "$child"
            rw_descendants "$child"
        done
    done
}

# stop_atspi_bus: ends what the launcher and the session bus started (the
# accessibility bus's dbus-daemon and the registry it activated), then the
# launcher and the session bus, each by its own id. The deepest go first, so
# that each is collected by its own parent rather than left, a zombie, to
# init; they are all listed before any ends, while they are still children.
stop_atspi_bus() {
    local pid children i
    [[ -n $RW_BUS_PID || -n $RW_LAUNCHER_PID ]] || return 0
    children=($(rw_descendants $RW_LAUNCHER_PID $RW_BUS_PID))
    for ((i = ${#children[@]} - 1; i >= 0; i--)); do rw_stop "${children[i]}"; done
    rw_stop "$RW_LAUNCHER_PID"
    rw_stop "$RW_BUS_PID"
    RW_LAUNCHER_PID= RW_BUS_PID= RW_BUS=
}

# start_accessible_app: the program with its AT-SPI bridge on, talking to a
# private accessibility bus started here; RW_BUS is that bus's address.
start_accessible_app() {
    start_atspi_bus
    start_app QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0 \
        "DBUS_SESSION_BUS_ADDRESS=$RW_BUS"
    main_window "Nevik antenna shape designer"
}

# --- a screen reader on the accessibility bus -------------------------------

# start_screen_reader: Orca on the bus of start_atspi_bus, speaking through a
# speech-dispatcher of our own whose dummy module plays nothing (to ALSA's
# null device). What Orca
# says goes to its debug log, $RW_SHOTS/orca.log, as "SPEECH OUTPUT: '...'"
# lines (spoken_lines reads them). Orca's settings, speech-dispatcher's
# configuration and both sockets live in $RW_TMP, so the user's own settings
# neither leak in nor change. Skips where Orca or speech-dispatcher is missing,
# where another Orca of this user runs (Orca refuses a second one), or where
# Orca does not come up; the clean-up ends both by process id.
start_screen_reader() {
    [[ -n $RW_BUS ]] || die "start_screen_reader needs start_atspi_bus first"
    need orca speech-dispatcher
    [[ -x /usr/lib/speech-dispatcher-modules/sd_dummy ]] || skip "speech-dispatcher's dummy module is not installed"
    pgrep -u "$(id -u)" -x orca >/dev/null && skip "another Orca of this user is running; Orca will not start a second one"
    local conf=$RW_TMP/config/speech-dispatcher sock=$RW_TMP/run/speech-dispatcher/speechd.sock
    mkdir -p "$conf" "$RW_TMP/run/speech-dispatcher" "$RW_TMP/orca" "$RW_TMP/cache" "$RW_TMP/data"
    # A client that finds no server would spawn a detached one; this one
    # refuses to be spawned.
    cat >"$conf/speechd.conf" <<'CONF'
DisableAutoSpawn
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
AudioOutputMethod "alsa"
AudioALSADevice "null"
CONF
    local -a env=(env -i "PATH=$PATH" "DISPLAY=$DISPLAY" "HOME=$RW_TMP/home" "XDG_RUNTIME_DIR=$RW_TMP/run"
        "XDG_CONFIG_HOME=$RW_TMP/config" "XDG_CACHE_HOME=$RW_TMP/cache" "XDG_DATA_HOME=$RW_TMP/data"
        "TMPDIR=$RW_TMP" "LC_ALL=C.UTF-8" "LANG=C.UTF-8" "GSETTINGS_BACKEND=memory"
        "DBUS_SESSION_BUS_ADDRESS=$RW_BUS" "${RW_SANITIZER_ENV[@]}")
    "${env[@]}" speech-dispatcher --run-single --timeout 0 --config-dir "$conf" \
        --communication-method unix_socket --socket-path "$sock" --log-dir "$RW_SHOTS" \
        >"$RW_SHOTS/speechd.out" 2>&1 &
    RW_SPEECH_PID=$!
    rw_speech_ready() { [[ -S $sock ]] || ! kill -0 "$RW_SPEECH_PID" 2>/dev/null; }
    wait_for 10 rw_speech_ready
    [[ -S $sock ]] || skip "speech-dispatcher did not start: $(tail -n 3 "$RW_SHOTS/speechd.out")"
    "${env[@]}" "SPEECHD_ADDRESS=unix_socket:$sock" /usr/bin/python3 "$RW_LIB_DIR/orca_linelog.py" \
        --user-prefs "$RW_TMP/orca" --disable braille --disable braille-monitor --disable magnifier \
        --disable main-window --disable splash-window \
        --debug-file "$RW_SHOTS/orca.log" >"$RW_SHOTS/orca.out" 2>&1 &
    RW_ORCA_PID=$!
    rw_orca_ready() { spoken_lines | grep -qx "Screen reader on."; }
    wait_for 20 rw_orca_ready || skip "Orca did not start: $(tail -n 3 "$RW_SHOTS/orca.out")"
}

# spoken_lines [--timed]: what Orca has said so far, one utterance a line,
# without the voice that follows each in the log; with --timed each line
# starts with Orca's clock in seconds since midnight and a tab.
spoken_lines() {
    local q="'"
    sed -n "s/^\([0-9:.]*\) - SPEECH OUTPUT: $q\(.*\)$q\( voice=[^{]*\)\? \?{.*}\$/\1\t\2/p" \
        "$RW_SHOTS/orca.log" 2>/dev/null |
        if [[ ${1:-} == --timed ]]; then
            awk -F '\t' '{ split($1, t, ":"); printf "%.6f\t%s\n", t[1] * 3600 + t[2] * 60 + t[3], $2 }'
        else
            cut -f 2-
        fi
}

# spoken_count: how many utterances Orca has made so far.
spoken_count() { spoken_lines | wc -l; }

# spoken_after N [--timed]: the utterances after the first N.
spoken_after() { spoken_lines ${2:+"$2"} | tail -n +$(($1 + 1)); }

# wait_spoken SECONDS N REGEX: waits until an utterance after the first N
# matches the extended REGEX; 1 on timeout.
wait_spoken() {
    local n=$2 re=$3
    rw_heard() { spoken_after "$n" | grep -Eq -- "$re"; }
    wait_for "$1" rw_heard
}

# wait_speech_quiet MS: waits until Orca has said nothing new for MS
# milliseconds (at most 5 s in all).
wait_speech_quiet() {
    local quiet=$1 count last since deadline=$(($(rw_now_ms) + 5000))
    last=$(spoken_count)
    since=$(rw_now_ms)
    while (($(rw_now_ms) < deadline)); do
        sleep 0.05
        count=$(spoken_count)
        if ((count != last)); then
            last=$count
            since=$(rw_now_ms)
        elif (($(rw_now_ms) - since >= quiet)); then
            return 0
        fi
    done
    return 1
}

# stop_screen_reader: ends Orca, then speech-dispatcher and its module.
stop_screen_reader() {
    local children i
    rw_stop "$RW_ORCA_PID"
    if [[ -n $RW_SPEECH_PID ]]; then
        children=($(rw_descendants $RW_SPEECH_PID))
        for ((i = ${#children[@]} - 1; i >= 0; i--)); do rw_stop "${children[i]}"; done
        rw_stop "$RW_SPEECH_PID"
    fi
    RW_ORCA_PID= RW_SPEECH_PID=
}
