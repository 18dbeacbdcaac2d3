# A screen reader's view through the real accessibility bus: a private
# session bus, the AT-SPI bus launcher and registry of at-spi2-core, the
# program with its AT-SPI bridge on, and atspi_reader.py reading the tree
# and listening to events as Orca would.
. "$(dirname "$0")/lib.sh"
need xdotool
python=/usr/bin/python3
$python -c 'import gi; gi.require_version("Atspi", "2.0"); from gi.repository import Atspi' 2>/dev/null \
    || skip "python3-gi with gir1.2-atspi-2.0 is not installed"

start_display
start_accessible_app
bus=$RW_BUS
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
