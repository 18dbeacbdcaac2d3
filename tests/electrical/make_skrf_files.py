#!/usr/bin/python3
# Writes the Touchstone files tst_touchstonereader reads back: a series
# R 12 ohm, L 1 uH, C 100 pF load from 1 to 30 MHz, as scikit-rf saves it
# in three forms, units and references. Run from this folder to remake
# data/skrf_series_rlc_*.s1p.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from skrf_compat import skrf as rf  # noqa: E402

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
for form, unit, z0 in (("ri", "MHz", 50), ("db", "GHz", 75), ("ma", "kHz", 50)):
    f = rf.Frequency(1, 30, 30, "MHz")
    f.unit = unit
    media = rf.media.DefinedGammaZ0(f, z0=z0)
    load = media.resistor(12) ** media.inductor(1e-6) ** media.capacitor(100e-12) ** media.short()
    load.write_touchstone(os.path.join(here, "skrf_series_rlc_" + form), form=form)
