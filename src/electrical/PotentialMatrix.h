#pragma once
// The moment method's matrix: entry (i, j) is the potential (volts) at
// panel i's centre of a unit surface charge (C/m^2) on panel j.

#include "Geometry.h"

#include <Eigen/Dense>

#include <vector>

namespace electrical {

// Near panels are integrated in closed form; beyond a few panel diameters a
// panel acts as its charge at its centre, which is then within a few parts
// in ten thousand.
Eigen::MatrixXd potentialMatrix(const std::vector<Panel> &panels);

// The same for a charge that is odd under a mirror: panel half[j] carries
// the unit density and panel mirror[j], its image, the opposite one;
// entry (i, j) is the potential at half[i]'s centre.
Eigen::MatrixXd antisymmetricPotentialMatrix(const std::vector<Panel> &panels, const std::vector<std::size_t> &half,
                                             const std::vector<std::size_t> &mirror);

// The panels' areas, in order; throws std::invalid_argument for a panel
// without area.
Eigen::VectorXd panelAreas(const std::vector<Panel> &panels);

} // namespace electrical
