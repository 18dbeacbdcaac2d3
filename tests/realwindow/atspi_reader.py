#!/usr/bin/python3
"""Reads the running designer through AT-SPI as a screen reader does.

Run by scenario_atspi.sh with the private session bus in
DBUS_SESSION_BUS_ADDRESS, the program's pid in RW_APP_PID and its window in
RW_WIN. Keys go in through xdotool (real XTEST events); what the program says
comes back over the accessibility bus only. Prints one "ok - " or "FAIL - "
line per check; exits 0 only when every check passed.
"""

import subprocess
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

import atspi_common  # noqa: E402
from atspi_common import expect_eq, find_app, keys, pump, report, type_text, wait_until, walk  # noqa: E402

TITLE = "Nevik antenna shape designer"


def find(root, role, name):
    for node in walk(root):
        if node.get_role() == role and node.get_name() == name:
            return node
    return None


def states(node):
    return node.get_state_set()


class Recorder:
    """Every event of the kinds a screen reader listens to, as it came."""

    KINDS = [
        "object:text-changed",
        "object:property-change:accessible-value",
        "object:property-change:accessible-name",
        "object:property-change:accessible-description",
        "object:state-changed:focused",
    ]

    def __init__(self):
        self.events = []
        self.focus = None
        self.listener = Atspi.EventListener.new(self.on_event)
        for kind in self.KINDS:
            self.listener.register(kind)

    def on_event(self, event):
        try:
            source = event.source.get_name()
        except GLib.Error:
            source = None
        data = event.any_data if isinstance(event.any_data, str) else None
        self.events.append((event.type, source, data))
        if event.type.startswith("object:state-changed:focused") and event.detail1:
            self.focus = event.source

    def focused(self, name):
        """The object that took the focus last, if it is called name."""
        try:
            return self.focus if self.focus is not None and self.focus.get_name() == name else None
        except GLib.Error:
            return None

    def seen(self, kind, source, data=None):
        return any(t.startswith(kind) and s == source and (data is None or d == data)
                   for t, s, d in self.events)


def main():
    app = wait_until(15, find_app)
    if not report(app is not None, "the program is on the accessibility bus"):
        return
    frame = wait_until(10, lambda: find(app, Atspi.Role.FRAME, TITLE))
    report(frame is not None, "the main window is a frame named by its caption")
    if frame is None:
        return

    # The tree: each field's focus object by caption, unit and state.
    fields = {
        "Diameter": ("cm", True), "Length": ("cm", True), "Frequency": ("MHz", True),
        "Diam/Length ratio 1 :": ("", False), "Antenna length (m)": ("m", False),
        "Antenna length (%)": ("%", False),
    }
    for name, (unit, editable) in fields.items():
        node = find(frame, Atspi.Role.TEXT, name)
        if not report(node is not None, f"field {name!r} is a text object"):
            continue
        expect_eq(f"{name!r} is described by its unit", node.get_description(), unit)
        expect_eq(f"{name!r} editable state", states(node).contains(Atspi.StateType.EDITABLE), editable)
        expect_eq(f"{name!r} read-only state", states(node).contains(Atspi.StateType.READ_ONLY), not editable)
        report("Text" in node.get_interfaces() and "Value" in node.get_interfaces(),
               f"{name!r} offers the Text and Value interfaces", str(node.get_interfaces()))
        report("EditableText" not in node.get_interfaces(),
               f"{name!r} offers no way to write past the edit rule")
    for role, name in [(Atspi.Role.PUSH_BUTTON, "Draw"), (Atspi.Role.PUSH_BUTTON, "Exit"),
                       (Atspi.Role.CHECK_BOX, "Grid on"), (Atspi.Role.LABEL, "X 0.0 cm"),
                       (Atspi.Role.LABEL, "Y 0.0 cm"), (Atspi.Role.TEXT, "Length 30.0 cm")]:
        report(find(frame, role, name) is not None, f"{role.value_nick} {name!r} in the tree")
    chart = find(frame, Atspi.Role.IMAGE, "Element outline")
    if report(chart is not None, "the chart is an image"):
        expect_eq("the chart says what it shows", chart.get_description(),
                  "Outline of a 15.0 cm by 30.0 cm element; horizontal 0 to 30 cm, vertical -7.5 to 7.5 cm")

    recorder = Recorder()
    pump(0.5)  # the program learns of the new listeners

    # A pointer sweep over the chart ends at the data area's top-right
    # corner, (30, 7.5) cm; the labels tell the last reading.
    win = Atspi.Component.get_extents(frame, Atspi.CoordType.SCREEN)
    for x in range(60, 985, 31):
        subprocess.run(["xdotool", "mousemove", str(win.x + x), str(win.y + 20 + x // 4)], check=True, timeout=5)
    subprocess.run(["xdotool", "mousemove", str(win.x + 984), str(win.y + 20)], check=True, timeout=5)
    label_x = find(frame, Atspi.Role.LABEL, "X 0.0 cm")
    label_y = find(frame, Atspi.Role.LABEL, "Y 0.0 cm")
    report(wait_until(5, lambda: recorder.seen("object:property-change:accessible-name", "X 30.0 cm")
                      and recorder.seen("object:property-change:accessible-name", "Y 7.5 cm")),
           "the labels announce the pointer's last position", str(recorder.events[-4:]))
    if label_x is not None and label_y is not None:
        expect_eq("X reads the last position", label_x.get_name(), "X 30.0 cm")
        expect_eq("Y reads the last position", label_y.get_name(), "Y 7.5 cm")

    # Tab from Draw (the start focus) to Length: eight steps in tab order.
    keys(*["Tab"] * 8)
    length = wait_until(5, lambda: recorder.focused("Length"))
    if not report(length is not None, "Tab reaches Length"):
        return
    expect_eq("Length reads its text", Atspi.Text.get_text(length, 0, -1), "30.0")
    expect_eq("Length reads its number", Atspi.Value.get_current_value(length), 30.0)
    expect_eq("Length's usual range starts", Atspi.Value.get_minimum_value(length), 1.0)
    expect_eq("Length's usual range ends", Atspi.Value.get_maximum_value(length), 100.0)
    outer = find(frame, Atspi.Role.TEXT, "Length 30.0 cm")
    # A tool's write would pass the field's edit rule by, so it is refused.
    try:
        Atspi.Value.set_current_value(length, 1e6)
    except GLib.Error:
        pass
    pump(0.3)
    expect_eq("an assistive write leaves the text alone", Atspi.Text.get_text(length, 0, -1), "30.0")

    keys("End")
    type_text("5")
    heard = wait_until(5, lambda: recorder.seen("object:property-change:accessible-value", "Length")
                       and recorder.seen("object:text-changed:insert", "Length", "30.05"))
    report(heard, "typing a digit sends the text and value events", str(recorder.events[-6:]))
    expect_eq("the caret follows", Atspi.Text.get_caret_offset(length), 5)
    expect_eq("the new number", Atspi.Value.get_current_value(length), 30.05)
    if outer is not None:
        expect_eq("the outer object's name follows (no stale cache)", outer.get_name(), "Length 30.05 cm")
    if chart is not None:
        erased = "Empty chart; horizontal 0 to 30.05 cm, vertical -7.5 to 7.5 cm"
        report(wait_until(5, lambda: recorder.seen("object:property-change:accessible-description",
                                                   "Element outline")),
               "the erased chart announces its new description")
        expect_eq("the erased chart says so", chart.get_description(), erased)

    # Diameter 60 lies above its usual range.
    keys("shift+Tab")
    diameter = wait_until(5, lambda: recorder.focused("Diameter"))
    if report(diameter is not None, "Shift+Tab reaches Diameter"):
        type_text("60")
        warned = wait_until(5, lambda: recorder.seen("object:property-change:accessible-description",
                                                     "Diameter"))
        report(warned, "the warning is announced")
        expect_eq("the warning is read", diameter.get_description(), "cm, outside the usual range")
        expect_eq("Diameter's number", Atspi.Value.get_current_value(diameter), 60.0)

    # Length 0, then Draw: the fault shows in the error box, an alert.
    keys("Tab")
    report(wait_until(5, lambda: recorder.focused("Length")), "Tab goes back to Length")
    type_text("0")
    wait_until(5, lambda: Atspi.Text.get_text(length, 0, -1) == "0")
    expect_eq("Length now reads", Atspi.Text.get_text(length, 0, -1), "0")
    draw = find(frame, Atspi.Role.PUSH_BUTTON, "Draw")
    box = Atspi.Component.get_extents(draw, Atspi.CoordType.SCREEN)
    subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2),
                    "click", "1"], check=True, timeout=10)

    def alert():
        for node in walk(app):
            if node.get_role() == Atspi.Role.ALERT:
                return node
        return None

    box = wait_until(10, alert)
    if report(box is not None, "the error box is an alert"):
        words = [n.get_name() for n in walk(box)] + [box.get_description()]
        report(any(w == "Invalid floating point operation." for w in words),
               "the alert carries the error's text", str(words))
        expect_eq("the alert's caption is the program's name", box.get_name(), "antenna-designer")
        keys("Return")
        report(wait_until(5, lambda: alert() is None), "OK closes the error box")

    # A double click on the chart shows the notice first, also an alert.
    subprocess.run(["xdotool", "mousemove", str(win.x + 500), str(win.y + 240), "click", "--repeat", "2",
                    "--delay", "60", "1"], check=True, timeout=10)
    notice = wait_until(10, alert)
    if report(notice is not None, "the notice is an alert"):
        words = [n.get_name() for n in walk(notice)] + [notice.get_description()]
        report("Graph will be copied to clipboard!" in words, "the alert carries the notice's text", str(words))
        expect_eq("the notice's caption is the program's name", notice.get_name(), "antenna-designer")
        keys("Return")
        report(wait_until(5, lambda: alert() is None), "OK closes the notice")


try:
    main()
except Exception as e:  # a reader that breaks fails the scenario, loudly
    report(False, "the reader ran to its end", repr(e))
sys.exit(1 if atspi_common.failures else 0)
