#!/usr/bin/python3
# scikit-rf's view of an L network: each line on standard input names the
# network's parts, the load, the reference and the frequency,
#   SeriesAtLoad|ShuntAtLoad  L|C|- series_value  L|C|- shunt_value  R X  R0  f_MHz  Q
# (Q "inf" for ideal coils); each line out is the S11 that scikit-rf's
# cascade of the same parts gives against R0, "re im".
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from skrf_compat import skrf as rf  # noqa: E402


def part(media, kind, value, q, f_hz):
    """The part as a series two-port; None for no part."""
    if kind == "-":
        return None
    if kind == "C":
        return media.capacitor(value)
    coil = media.inductor(value)
    if math.isfinite(q):
        coil = coil ** media.resistor(2 * math.pi * f_hz * value / q)
    return coil


for line in sys.stdin:
    w = line.split()
    if not w:
        continue
    topology, sk, sv, hk, hv = w[0], w[1], float(w[2]), w[3], float(w[4])
    r, x, r0, f_mhz, q = (float(v) for v in w[5:10])
    freq = rf.Frequency(f_mhz, f_mhz, 1, "MHz")
    media = rf.media.DefinedGammaZ0(freq, z0=r0)
    z = complex(r, x)
    net = media.load((z - r0) / (z + r0))
    series = part(media, sk, sv, q, f_mhz * 1e6)
    shunt_part = part(media, hk, hv, q, f_mhz * 1e6)
    shunt = media.shunt(shunt_part ** media.short(nports=1)) if shunt_part is not None else None
    # From the line towards the load.
    order = [shunt, series] if topology == "SeriesAtLoad" else [series, shunt]
    for two_port in reversed(order):
        if two_port is not None:
            net = two_port ** net
    s = net.s[0, 0, 0]
    print(repr(s.real), repr(s.imag))
