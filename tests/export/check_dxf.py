"""Reads a DXF back as CAD users' tools do (ezdxf) and checks it holds the
element's contour: python3 check_dxf.py FILE.dxf REFERENCE LENGTH_MM DIAMETER_MM

REFERENCE holds the outline as drawn, in millimetres: "x y" per line, a blank
line between polylines. Exits 0 when every check holds; prints one line each.
"""
import math
import sys
from collections import defaultdict

import ezdxf
from ezdxf import bbox

TOLERANCE = 0.005  # mm
CELL = 1.0  # mm, buckets for the nearest-segment search

failed = 0


def check(what, ok, detail=""):
    global failed
    print(("ok - " if ok else "FAIL - ") + what + ("" if ok else " (" + detail + ")"))
    if not ok:
        failed += 1


def seg_distance(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    l2 = dx * dx + dy * dy
    t = 0.0 if l2 == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / l2))
    return math.hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy)


class Segments:
    """Segments bucketed by the grid cells their bounding boxes touch."""

    def __init__(self, segments):
        self.cells = defaultdict(list)
        for a, b in segments:
            x0, x1 = sorted((a[0], b[0]))
            y0, y1 = sorted((a[1], b[1]))
            for i in range(math.floor((x0 - TOLERANCE) / CELL), math.floor((x1 + TOLERANCE) / CELL) + 1):
                for j in range(math.floor((y0 - TOLERANCE) / CELL), math.floor((y1 + TOLERANCE) / CELL) + 1):
                    self.cells[(i, j)].append((a, b))

    def distance(self, p):
        near = self.cells.get((math.floor(p[0] / CELL), math.floor(p[1] / CELL)), [])
        return min((seg_distance(p, a, b) for a, b in near), default=math.inf)


def read_reference(path):
    lines, current = [], []
    for row in open(path):
        row = row.split()
        if not row:
            if current:
                lines.append(current)
            current = []
            continue
        current.append((float(row[0]), float(row[1])))
    if current:
        lines.append(current)
    return lines


def main():
    path, reference, length, diameter = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4])
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    check("the file audits clean", not auditor.has_errors and not auditor.has_fixes,
          "; ".join(e.message for e in auditor.errors + auditor.fixes))
    check("units are millimetres ($INSUNITS 4)", doc.header.get("$INSUNITS") == 4, str(doc.header.get("$INSUNITS")))
    entities = list(doc.modelspace())
    check("the model space holds one entity", len(entities) == 1, str([e.dxftype() for e in entities]))
    polylines = [e for e in entities if e.dxftype() in ("LWPOLYLINE", "POLYLINE")]
    if not polylines:
        check("it is a polyline", False, "none found")
        return
    outline = polylines[0]
    check("on layer OUTLINE", outline.dxf.layer == "OUTLINE", outline.dxf.layer)
    closed = outline.closed if outline.dxftype() == "LWPOLYLINE" else outline.is_closed
    check("closed", bool(closed))
    if outline.dxftype() == "LWPOLYLINE":
        vertices = [(x, y) for x, y in outline.get_points("xy")]
    else:
        vertices = [(v.dxf.location.x, v.dxf.location.y) for v in outline.vertices]

    drawn = read_reference(reference)
    drawn_segments = Segments([(l[i], l[i + 1]) for l in drawn for i in range(len(l) - 1)])
    worst = max(drawn_segments.distance(v) for v in vertices)
    check("every vertex lies on the drawn outline within 0.005 mm", worst <= TOLERANCE, "%.6f mm" % worst)
    ring = Segments([(vertices[i], vertices[(i + 1) % len(vertices)]) for i in range(len(vertices))])
    worst = max(ring.distance(p) for l in drawn for p in l)
    check("every drawn point lies on the polyline within 0.005 mm", worst <= TOLERANCE, "%.6f mm" % worst)

    box = bbox.extents([outline])
    size = box.size
    check("extents are L x D", abs(size.x - length) < 1e-9 and abs(size.y - diameter) < 1e-9,
          "%r x %r, want %r x %r" % (size.x, size.y, length, diameter))
    check("from (0, -R)", abs(box.extmin.x) < 1e-9 and abs(box.extmin.y + diameter / 2) < 1e-9, str(box.extmin))
    for name, corner in (("$EXTMIN", box.extmin), ("$EXTMAX", box.extmax)):
        stated = doc.header.get(name)
        check("the header's %s is the outline's corner" % name,
              stated is not None and abs(stated[0] - corner.x) < 1e-9 and abs(stated[1] - corner.y) < 1e-9,
              "%r, want %r" % (stated, (corner.x, corner.y)))

    # Colour 7 shows white on a dark canvas and black on a light one.
    layer = doc.layers.get("OUTLINE")
    check("layer OUTLINE has colour 7", layer.dxf.color == 7, str(layer.dxf.color))
    check("the outline takes its layer's colour (BYLAYER)", outline.dxf.color == 256, str(outline.dxf.color))
    print("vertices: %d" % len(vertices))


main()
sys.exit(1 if failed else 0)
