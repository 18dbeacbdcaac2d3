#include "Electrostatic.h"

#include "PanelPotential.h"
#include "PanelRefinement.h"
#include "PotentialMatrix.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <stdexcept>

namespace electrical {

double selfCapacitance(const std::vector<Panel> &given)
{
    if (given.empty())
        throw std::invalid_argument("The static model has no panels");
    panelAreas(given); // refuses a panel without area before it is split
    const std::vector<Panel> panels = refinedTowardsEdges(given);
    const Eigen::MatrixXd P = potentialMatrix(panels);
    const Eigen::VectorXd sigma = P.partialPivLu().solve(Eigen::VectorXd::Ones(P.rows()));
    return panelAreas(panels).dot(sigma); // the charge at one volt
}

namespace {

std::vector<Panel> checkedDipole(const std::vector<Panel> &given)
{
    bool seen[2] = {false, false};
    for (const Panel &p : given) {
        if (p.conductor != 0 && p.conductor != 1)
            throw std::invalid_argument("A panel of the static model belongs to neither element");
        seen[p.conductor] = true;
    }
    if (!seen[0] || !seen[1])
        throw std::invalid_argument("The static model needs panels on both elements");
    panelAreas(given);
    return refinedTowardsEdges(given);
}

struct Mirror {
    std::vector<std::size_t> half;   // the panels of conductor 0
    std::vector<std::size_t> images; // each one's image on conductor 1
};

// Element 1 as element 0 mirrored in the plane x = 0, panel for panel (to
// a nanometre), as the dipole's two halves are; none otherwise.
std::optional<Mirror> mirrorImages(const std::vector<Panel> &panels)
{
    using Corner = std::array<long long, 3>;
    auto shape = [](const Panel &p, double sx) {
        std::array<Corner, 4> corners;
        for (std::size_t k = 0; k < 4; ++k)
            corners[k] = {std::llround(sx * p.corners[k].x * 1e9), std::llround(p.corners[k].y * 1e9),
                          std::llround(p.corners[k].z * 1e9)};
        std::sort(corners.begin(), corners.end());
        return corners;
    };
    std::map<std::array<Corner, 4>, std::size_t> onOne;
    Mirror m;
    for (std::size_t i = 0; i < panels.size(); ++i) {
        if (panels[i].conductor == 1)
            onOne.emplace(shape(panels[i], -1), i);
        else
            m.half.push_back(i);
    }
    if (onOne.size() != m.half.size())
        return std::nullopt;
    for (std::size_t i : m.half) {
        const auto it = onOne.find(shape(panels[i], 1));
        if (it == onOne.end())
            return std::nullopt;
        m.images.push_back(it->second);
    }
    return m;
}

StaticResult result(double q, double px, double py, double pz)
{
    if (!(q > 0) || !std::isfinite(q))
        throw std::runtime_error("The static model of the dipole has no solution");
    return {q, std::sqrt(px * px + py * py + pz * pz) / q};
}

// At +-V/2 on mirror images the charge is odd under the mirror: one
// element's charges decide all, in a system of half the size.
StaticResult mirroredSolve(const std::vector<Panel> &panels, const Mirror &m)
{
    const Eigen::MatrixXd P = antisymmetricPotentialMatrix(panels, m.half, m.images);
    const Eigen::VectorXd sigma = P.partialPivLu().solve(Eigen::VectorXd::Constant(P.rows(), 0.5));
    double q = 0, px = 0, py = 0, pz = 0;
    for (std::size_t i = 0; i < m.half.size(); ++i) {
        const double charge = sigma[Eigen::Index(i)] * panelArea(panels[m.half[i]]);
        const Vec3 a = panelCentroid(panels[m.half[i]]), b = panelCentroid(panels[m.images[i]]);
        q += charge;
        px += charge * (a.x - b.x);
        py += charge * (a.y - b.y);
        pz += charge * (a.z - b.z);
    }
    return result(q, px, py, pz);
}

// Each conductor at one volt in turn, the other at zero, gives the
// capacitance matrix; +-V/2 with charges +-Q is the combination of the two
// whose total charge is nil.
StaticResult generalSolve(const std::vector<Panel> &panels)
{
    const Eigen::Index n = Eigen::Index(panels.size());
    Eigen::MatrixXd onConductor = Eigen::MatrixXd::Zero(n, 2);
    for (Eigen::Index i = 0; i < n; ++i)
        onConductor(i, panels[std::size_t(i)].conductor) = 1;
    const Eigen::VectorXd areas = panelAreas(panels);
    const Eigen::MatrixXd sigma = potentialMatrix(panels).partialPivLu().solve(onConductor);
    // Maxwell's capacitance matrix: charge on conductor a at one volt on b.
    Eigen::Matrix2d C;
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b)
            C(a, b) = (onConductor.col(a).cwiseProduct(areas)).dot(sigma.col(b));
    // Potentials u0 on 0 and u1 on 1 with u0 - u1 = 1 and no net charge.
    const double u0 = (C(0, 1) + C(1, 1)) / C.sum();
    const double u1 = u0 - 1;
    const Eigen::VectorXd charges = (u0 * sigma.col(0) + u1 * sigma.col(1)).cwiseProduct(areas);
    double px = 0, py = 0, pz = 0;
    for (Eigen::Index i = 0; i < n; ++i) {
        const Vec3 c = panelCentroid(panels[std::size_t(i)]);
        px += charges[i] * c.x;
        py += charges[i] * c.y;
        pz += charges[i] * c.z;
    }
    return result(charges.dot(onConductor.col(0)), px, py, pz);
}

} // namespace

StaticResult dipoleStatics(const std::vector<Panel> &given)
{
    const std::vector<Panel> panels = checkedDipole(given);
    if (const auto mirror = mirrorImages(panels))
        return mirroredSolve(panels, *mirror);
    return generalSolve(panels);
}

StaticResult dipoleStaticsWithoutSymmetry(const std::vector<Panel> &given)
{
    return generalSolve(checkedDipole(given));
}

} // namespace electrical
