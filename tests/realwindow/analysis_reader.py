#!/usr/bin/python3
"""Reads the electrical analysis window through AT-SPI as a screen reader does.

Run by scenario_analysis_atspi.sh with the private session bus in
DBUS_SESSION_BUS_ADDRESS and the program's pid in RW_APP_PID, the main
window focused. Opens the analysis with Ctrl+R (xdotool), waits for its
figures on the bus, and checks that every input and figure can be read.
Prints "ok - " or "FAIL - " per check; exits 0 only when all passed.
"""

import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

import atspi_common  # noqa: E402
from atspi_common import find_app, keys, report, wait_until, walk  # noqa: E402

TITLE = "Electrical analysis - 15.0 x 30.0 cm"


def find_window(app):
    for i in range(app.get_child_count()):
        w = app.get_child_at_index(i)
        if w is not None and w.get_name() == TITLE:
            return w
    return None


def labels(window):
    return [n.get_name() for n in walk(window) if n.get_role() == Atspi.Role.LABEL]


def labelled_by(node):
    for relation in node.get_relation_set():
        if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY:
            return [relation.get_target(i).get_name() for i in range(relation.get_n_targets())]
    return []


def value_of(node):
    v = node.get_value_iface()
    return v.get_current_value() if v is not None else None


def main():
    app = wait_until(15, find_app)
    if not report(app is not None, "the program is on the accessibility bus"):
        return
    keys("ctrl+r")
    window = wait_until(15, lambda: find_window(app))
    if not report(window is not None, f"Ctrl+R opens a window the reader hears as \"{TITLE}\""):
        return

    # The inputs, by the caption a reader speaks with them and their value.
    combo = next((n for n in walk(window) if n.get_role() == Atspi.Role.COMBO_BOX), None)
    report(combo is not None and labelled_by(combo) == ["Feed"] and combo.get_name() == "wide edges",
           "the feed layout reads as Feed: wide edges",
           combo and f"{labelled_by(combo)} {combo.get_name()!r}")
    want = {"Feed gap": 1.0, "Reference impedance": 50.0, "Band start": 1.0, "Band points": 100.0}
    spins = {n.get_name(): n for n in walk(window) if n.get_role() == Atspi.Role.SPIN_BUTTON}
    for name, value in want.items():
        node = spins.get(name)
        report(node is not None and abs((value_of(node) or 0) - value) < 1e-9, f"{name} reads {value:g}",
               f"got {node and value_of(node)!r}")
    report("Band stop" in spins and (value_of(spins["Band stop"]) or 0) > 100, "Band stop reads its value")

    # The figures, once the solver is done.
    done = wait_until(240, lambda: any(t.startswith("Done:") for t in labels(window)))
    report(bool(done), "the status says the sweep is done", repr([t for t in labels(window) if t][:3]))
    texts = labels(window)
    for start in ["Z = ", "SWR against 50", "2L/\u03bb = ", "Capacitance ", "Radiation resistance ",
                  "Bandwidth (SWR < 2, resonated and matched at 7.100 MHz): ", "Mesh spacing ", "Average gain ", "Convergence at 7.100 MHz",
                  "Two elements in free space"]:
        hit = next((t for t in texts if t.startswith(start)), None)
        report(hit is not None, f"a figure reads \"{hit or start}\"")
    report(any(t.startswith("Resonance at ") or t.startswith("No resonance in the band") for t in texts),
           "the resonance is read")
    bar = next((n for n in walk(window) if n.get_role() == Atspi.Role.PROGRESS_BAR), None)
    report(bar is not None and bar.get_name() == "Frequencies solved" and value_of(bar) == bar.get_value_iface()
           .get_maximum_value(), "the progress reads as complete", bar and f"{value_of(bar)!r}")
    for name in ["Impedance against frequency", "SWR against frequency", "Modelled dipole"]:
        report(any(n.get_name() == name for n in walk(window)), f"\"{name}\" is on the bus")
    for button in ["Save Touchstone...", "Save CSV...", "Save NEC-2 deck..."]:
        node = next((n for n in walk(window) if n.get_role() == Atspi.Role.PUSH_BUTTON
                     and n.get_name().replace("&", "") == button), None)
        report(node is not None and node.get_state_set().contains(Atspi.StateType.ENABLED),
               f"\"{button}\" is there and enabled")


try:
    main()
except Exception as e:
    report(False, "the reader ran to its end", repr(e))
sys.exit(1 if atspi_common.failures else 0)
