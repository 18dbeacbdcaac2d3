#pragma once
// The contour as a DXF drawing for CAD and CAM, written with dxflib.

#include "Outline.h"

#include <QByteArray>

#include <vector>

// AutoCAD R2000 ASCII, units millimetres ($INSUNITS 4), the contour as one
// closed LWPOLYLINE on layer OUTLINE (colour 7, the entity BYLAYER), y up,
// the header's $EXTMIN and $EXTMAX its extents. `contour` is in centimetres.
QByteArray outlineDxf(const std::vector<nevik::Point> &contour);
