# The electrical analysis through the real accessibility bus: opened with
# Ctrl+R, each input and figure read back by analysis_reader.py as a
# screen reader reads them.
RW_TIMEOUT=${RW_TIMEOUT:-280}
. "$(dirname "$0")/lib.sh"
need xdotool nec2c
python=/usr/bin/python3
$python -c 'import gi; gi.require_version("Atspi", "2.0"); from gi.repository import Atspi' 2>/dev/null \
    || skip "python3-gi with gir1.2-atspi-2.0 is not installed"

start_display
start_accessible_app
env "DBUS_SESSION_BUS_ADDRESS=$RW_BUS" "DISPLAY=$DISPLAY" "RW_APP_PID=$RW_APP_PID" \
    "HOME=$RW_TMP/home" "XDG_RUNTIME_DIR=$RW_TMP/run" \
    timeout 260 $python "$(dirname "$0")/analysis_reader.py" 2>&1 | tee "$RW_SHOTS/reader.log" >&2
reader=${PIPESTATUS[0]}
expect_eq "the screen reader read every input and figure" "$reader" 0
check "program still runs" app_running
finish
