#pragma once
// Geometry of a linear chart scale, with no widget involved.
