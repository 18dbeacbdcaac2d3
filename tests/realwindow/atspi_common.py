"""What the AT-SPI readers of the real-window scenarios share: the checks'
report lines, the bus's event pump, the keys sent through xdotool and the
walk of the accessible tree. The program under test is RW_APP_PID's."""

import os
import subprocess
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

APP_PID = int(os.environ["RW_APP_PID"])
failures = 0


def report(ok, what, detail=""):
    global failures
    if ok:
        print(f"ok - {what}", flush=True)
    else:
        failures += 1
        print(f"FAIL - {what}" + (f" ({detail})" if detail else ""), flush=True)
    return ok


def expect_eq(what, got, want):
    return report(got == want, what, f"got {got!r}, want {want!r}")


def pump(seconds):
    """Lets the bus deliver events for a while."""
    end = time.monotonic() + seconds
    ctx = GLib.MainContext.default()
    while time.monotonic() < end:
        while ctx.iteration(False):
            pass
        time.sleep(0.01)


def wait_until(seconds, probe, step=0.05):
    end = time.monotonic() + seconds
    while True:
        try:
            value = probe()
        except GLib.Error:
            value = None
        if value or time.monotonic() >= end:
            return value
        pump(step)


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "60", "--", *names], check=True, timeout=20)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "60", "--", text], check=True, timeout=20)


def walk(node):
    yield node
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from walk(child)


def find_app():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == APP_PID:
            return app
    return None
