#!/usr/bin/python3
"""Runs Orca (/usr/bin/orca, same arguments) with its debug log written out
line by line, so that a scenario reads what Orca said while it still runs:
Orca itself leaves the log in a buffer until the buffer fills or Orca ends.
"""

import runpy
import sys

from orca import debug

_println = debug.println


def println(level, text="", timestamp=False):
    _println(level, text, timestamp)
    if debug.debugFile:
        debug.debugFile.flush()


debug.println = println
sys.argv[0] = "/usr/bin/orca"
runpy.run_path("/usr/bin/orca", run_name="__main__")
