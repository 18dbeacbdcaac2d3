# A screen reader's view through the real accessibility bus: a private
# session bus, the AT-SPI bus launcher and registry of at-spi2-core, the
# program with its AT-SPI bridge on, and atspi_reader.py reading the tree
# and listening to events as Orca would.
. "$(dirname "$0")/lib.sh"
need dbus-daemon xdotool
launcher=/usr/libexec/at-spi-bus-launcher
[[ -x $launcher ]] || skip "at-spi2-core's bus launcher is not installed"
python=/usr/bin/python3
$python -c 'import gi; gi.require_version("Atspi", "2.0"); from gi.repository import Atspi' 2>/dev/null \
    || skip "python3-gi with gir1.2-atspi-2.0 is not installed"

start_display

# The session bus, on a socket of our own.
RW_BUS_PID=
RW_LAUNCHER_PID=
RW_BUS_CHILDREN=()
: >"$RW_TMP/bus-address"
dbus-daemon --session --nofork --nopidfile --address="unix:path=$RW_TMP/session-bus" \
    --print-address=3 3>"$RW_TMP/bus-address" >"$RW_SHOTS/dbus.log" 2>&1 &
RW_BUS_PID=$!
bus_ready() { [[ -s $RW_TMP/bus-address ]]; }
wait_for 10 bus_ready || die "the session bus did not start"
bus=$(head -n 1 "$RW_TMP/bus-address")

# Everything below the launcher (its accessibility bus and the registry it
# activates), found through /proc so that each is ended by its own id.
descendants() {
    local pid child
    for pid in "$@"; do
        for child in $(cat /proc/"$pid"/task/*/children 2>/dev/null); do
            echo "$child"
            descendants "$child"
        done
    done
}
stop_buses() {
    local pid
    RW_BUS_CHILDREN+=($(descendants "$RW_LAUNCHER_PID" "$RW_BUS_PID"))
    rw_stop "$RW_APP_PID"
    RW_APP_PID=
    rw_stop "$RW_LAUNCHER_PID"
    for pid in "${RW_BUS_CHILDREN[@]}"; do rw_stop "$pid"; done
    rw_stop "$RW_BUS_PID"
    RW_LAUNCHER_PID= RW_BUS_PID= RW_BUS_CHILDREN=()
}
# Before lib.sh's own clean-up, which ends the display and the files.
trap 'rc=$?; stop_buses; (exit $rc); cleanup' EXIT

env -i "PATH=$PATH" "DISPLAY=$DISPLAY" "HOME=$RW_TMP/home" "XDG_RUNTIME_DIR=$RW_TMP/run" \
    "DBUS_SESSION_BUS_ADDRESS=$bus" "$launcher" --launch-immediately --a11y=1 \
    >"$RW_SHOTS/at-spi.log" 2>&1 &
RW_LAUNCHER_PID=$!
a11y_bus_ready() {
    DBUS_SESSION_BUS_ADDRESS=$bus timeout 5 dbus-send --session --print-reply --dest=org.a11y.Bus \
        /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1
}
wait_for 15 a11y_bus_ready || die "the AT-SPI bus did not start: $(tail -n 5 "$RW_SHOTS/at-spi.log")"

start_app QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0 \
    "DBUS_SESSION_BUS_ADDRESS=$bus"
main_window "Nevik antenna shape designer"
shot start >/dev/null

# The reader prints "ok - ..." / "FAIL - ..." lines; its status says whether
# every check passed.
env "DBUS_SESSION_BUS_ADDRESS=$bus" "DISPLAY=$DISPLAY" "RW_WIN=$RW_WIN" "RW_APP_PID=$RW_APP_PID" \
    "HOME=$RW_TMP/home" "XDG_RUNTIME_DIR=$RW_TMP/run" \
    timeout 50 $python "$(dirname "$0")/atspi_reader.py" 2>&1 | tee "$RW_SHOTS/reader.log" >&2
reader=${PIPESTATUS[0]}
shot end >/dev/null
expect_eq "screen reader heard everything" "$reader" 0
check "program still runs" app_running
finish
