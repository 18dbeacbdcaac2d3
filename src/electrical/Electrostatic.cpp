#include "Electrostatic.h"

#include "PanelPotential.h"
#include "PotentialMatrix.h"

#include <cmath>
#include <stdexcept>

namespace electrical {

double selfCapacitance(const std::vector<Panel> &panels)
{
    if (panels.empty())
        throw std::invalid_argument("The static model has no panels");
    const Eigen::MatrixXd P = potentialMatrix(panels);
    const Eigen::VectorXd sigma = P.partialPivLu().solve(Eigen::VectorXd::Ones(P.rows()));
    return panelAreas(panels).dot(sigma); // the charge at one volt
}

// Each conductor at one volt in turn, the other at zero, gives the
// capacitance matrix; ±V/2 with charges ±Q is the combination of the two
// whose total charge is nil.
StaticResult dipoleStatics(const std::vector<Panel> &panels)
{
    const Eigen::Index n = Eigen::Index(panels.size());
    Eigen::MatrixXd onConductor = Eigen::MatrixXd::Zero(n, 2);
    for (Eigen::Index i = 0; i < n; ++i) {
        const int c = panels[std::size_t(i)].conductor;
        if (c != 0 && c != 1)
            throw std::invalid_argument("A panel of the static model belongs to neither element");
        onConductor(i, c) = 1;
    }
    if (onConductor.col(0).sum() == 0 || onConductor.col(1).sum() == 0)
        throw std::invalid_argument("The static model needs panels on both elements");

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
    const double q = charges.dot(onConductor.col(0));
    if (!(q > 0) || !std::isfinite(q))
        throw std::runtime_error("The static model of the dipole has no solution");

    double px = 0, py = 0, pz = 0;
    for (Eigen::Index i = 0; i < n; ++i) {
        const Vec3 c = panelCentroid(panels[std::size_t(i)]);
        px += charges[i] * c.x;
        py += charges[i] * c.y;
        pz += charges[i] * c.z;
    }
    return {q, std::sqrt(px * px + py * py + pz * pz) / q};
}

} // namespace electrical
