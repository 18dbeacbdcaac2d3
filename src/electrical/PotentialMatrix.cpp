#include "PotentialMatrix.h"

#include "Electrostatic.h"
#include "PanelPotential.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace electrical {

namespace {

// Beyond this many diameters of the source panel its centre stands for it.
constexpr double NearDiameters = 6;

double distance(const Vec3 &a, const Vec3 &b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

} // namespace

Eigen::VectorXd panelAreas(const std::vector<Panel> &panels)
{
    Eigen::VectorXd areas(Eigen::Index(panels.size()));
    for (std::size_t j = 0; j < panels.size(); ++j) {
        const double a = panelArea(panels[j]);
        if (!(a > 0) || !std::isfinite(a))
            throw std::invalid_argument("A panel of the static model has no area");
        areas[Eigen::Index(j)] = a;
    }
    return areas;
}

Eigen::MatrixXd potentialMatrix(const std::vector<Panel> &panels)
{
    const Eigen::Index n = Eigen::Index(panels.size());
    const Eigen::VectorXd areas = panelAreas(panels);
    std::vector<Vec3> centres(panels.size());
    std::vector<double> diameters(panels.size());
    for (std::size_t j = 0; j < panels.size(); ++j) {
        centres[j] = panelCentroid(panels[j]);
        diameters[j] = panelDiameter(panels[j]);
    }
    const double k = 1 / (4 * std::numbers::pi * Epsilon0);
    Eigen::MatrixXd P(n, n);
    for (Eigen::Index j = 0; j < n; ++j) {
        const Panel &source = panels[std::size_t(j)];
        const double near = NearDiameters * diameters[std::size_t(j)];
        for (Eigen::Index i = 0; i < n; ++i) {
            const Vec3 &at = centres[std::size_t(i)];
            const double r = distance(at, centres[std::size_t(j)]);
            P(i, j) = k * (r < near ? panelPotentialIntegral(source, at) : areas[j] / r);
        }
    }
    return P;
}

} // namespace electrical
