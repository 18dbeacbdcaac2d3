# What an assistive tool sees of a long Draw: a real AT-SPI client on a
# private accessibility bus finds the progress dialog, its name and its bar.
. "$(dirname "$0")/lib.sh"
python=/usr/bin/python3
# A Draw at Length 50000 runs for seconds; the chart refuses it outright
# where a quarter of the memory cannot hold its 100 million items.
mem_kb=$(awk '/^MemTotal:/ {print $2}' /proc/meminfo)
((mem_kb >= 8 * 1024 * 1024)) || skip "a Draw long enough to stop needs 8 GB of memory"
"$python" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null || skip "python3-gi with Atspi is not installed"

start_display
start_accessible_app
bus=$RW_BUS

click_at 236 530
press_key End BackSpace BackSpace BackSpace BackSpace
type_keys 50000
click_at "${DRAW_BUTTON[@]}"
seen=$(env -i "PATH=$PATH" "DISPLAY=$DISPLAY" "DBUS_SESSION_BUS_ADDRESS=$bus" "${RW_SANITIZER_ENV[@]}" \
    "XDG_RUNTIME_DIR=$RW_TMP/run" timeout 20 "$python" - <<'PY'
import time
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi

# While the Draw runs, the program answers between its slices, so every
# request can wait up to one slice: only the dialogs are walked into, not
# the main window's many controls.
def walk(node, found, depth=0):
    role = node.get_role_name()
    if role in ("dialog", "progress bar", "push button"):
        found.append((role, node))
    if depth == 1 and role != "dialog":
        return
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            walk(child, found, depth + 1)

start = time.time()

deadline = time.time() + 15
while time.time() < deadline:
    found = []
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None:
            walk(app, found, 0)
    dialogs = [n for r, n in found if r == "dialog"]
    bars = [n for r, n in found if r == "progress bar"]
    if dialogs and bars:
        d = dialogs[0]
        buttons = [n.get_name() for r, n in found if r == "push button"]
        value = bars[0].get_value_iface()
        print("dialog=" + d.get_name())
        print("modal-state=" + str(d.get_state_set().contains(Atspi.StateType.MODAL)))
        print("bar-max=%g" % value.get_maximum_value())
        print("bar-value=%g" % value.get_current_value())
        print("cancel=" + str("Cancel" in buttons))
        print("found after %.1f s" % (time.time() - start))
        break
    time.sleep(0.1)
PY
)
rw_note "$seen"
expect_eq "the dialog's name says what runs" "$(grep '^dialog=' <<<"$seen")" "dialog=Drawing the outline"
check "it has a progress bar with a value" grep -q '^bar-max=1000$' <<<"$seen"
check "and a Cancel button" grep -q '^cancel=True$' <<<"$seen"
click_at "${EXIT_BUTTON[@]}"
check "Exit ends the Draw and the program" wait_app_exit 5
finish
