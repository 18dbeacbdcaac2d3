/*
 * Builds the static model's potential matrices, where entry (i, j) is the potential at panel i's
 * centroid from a unit surface charge density on panel j. Sources computes each panel's area,
 * centroid and near radius once. A point within six diameters of a source gets the closed-form
 * integral; a farther point gets the panel's area over the distance, as from a point charge. The
 * antisymmetric form folds a mirror-symmetric plate into half the unknowns by pairing each half
 * panel's charge with the opposite charge on its mirror.
 */
#include "PotentialMatrix.h"

#include "PanelPotential.h"
#include "PhysicalConstants.h"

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
        // The negated test also catches NaN; a zero-area panel would give a zero far-field column.
        if (!(a > 0) || !std::isfinite(a))
            throw std::invalid_argument("A panel of the static model has no area");
        areas[Eigen::Index(j)] = a;
    }
    return areas;
}

namespace {

// The potential at a point of a unit charge density on each panel.
class Sources {
public:
    // Only a reference to the panels is kept, so they must outlive this object.
    explicit Sources(const std::vector<Panel> &panels) : m_panels(panels), m_areas(panelAreas(panels))
    {
        for (const Panel &p : panels) {
            m_centres.push_back(panelCentroid(p));
            // A panel 1 cm across is integrated exactly for points closer than 6 cm to its
            // centroid.
            m_near.push_back(NearDiameters * panelDiameter(p));
        }
    }
    const Vec3 &centre(std::size_t i) const { return m_centres[i]; }
    double at(std::size_t j, const Vec3 &r) const
    {
        const double d = distance(r, m_centres[j]);
        // K turns the integral, in metres, into volts per unit surface charge density.
        return K * (d < m_near[j] ? panelPotentialIntegral(m_panels[j], r) : m_areas[Eigen::Index(j)] / d);
    }

private:
    static constexpr double K = 1 / (4 * std::numbers::pi * Epsilon0);
    const std::vector<Panel> &m_panels;
    Eigen::VectorXd m_areas;
    std::vector<Vec3> m_centres;
    std::vector<double> m_near;
};

} // namespace

Eigen::MatrixXd potentialMatrix(const std::vector<Panel> &panels)
{
    const Sources sources(panels);
    const Eigen::Index n = Eigen::Index(panels.size());
    Eigen::MatrixXd P(n, n);
    for (Eigen::Index j = 0; j < n; ++j)
        for (Eigen::Index i = 0; i < n; ++i)
            P(i, j) = sources.at(std::size_t(j), sources.centre(std::size_t(i)));
    return P;
}

Eigen::MatrixXd antisymmetricPotentialMatrix(const std::vector<Panel> &panels, const std::vector<std::size_t> &half,
                                             const std::vector<std::size_t> &mirror)
{
    const Sources sources(panels);
    const Eigen::Index n = Eigen::Index(half.size());
    Eigen::MatrixXd P(n, n);
    for (Eigen::Index j = 0; j < n; ++j) {
        for (Eigen::Index i = 0; i < n; ++i) {
            const Vec3 &r = sources.centre(half[std::size_t(i)]);
            // half and mirror must have the same length, with mirror[j] the mirror image of
            // half[j]. Subtracting places density -1 on the mirror, so only antisymmetric charge
            // is modelled.
            P(i, j) = sources.at(half[std::size_t(j)], r) - sources.at(mirror[std::size_t(j)], r);
        }
    }
    return P;
}

} // namespace electrical
