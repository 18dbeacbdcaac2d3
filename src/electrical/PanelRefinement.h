#pragma once
// The charge on a thin plate crowds to its edges, where its density grows
// as one over the square root of the distance. Panels of uniform charge
// follow that only if they shrink towards the edges: this splits each panel
// that lies along an edge of its plate into strips that halve in width
// towards that edge, and leaves the others as they are.

#include "Geometry.h"

#include <vector>

namespace electrical {

// The panels' edges that no other panel of the same conductor shares are the
// plate's edges. A panel with such an edge is split into `strips` strips
// along it (of widths 1/2, 1/4, ... of the panel, the last two equal).
std::vector<Panel> refinedTowardsEdges(const std::vector<Panel> &panels, int strips = 4);

} // namespace electrical
