#include "Mesh.h"

#include <stdexcept>

namespace electrical {

Mesh makeDipoleMesh(const DipoleSpec &, double, double)
{
    throw std::logic_error("the wire grid is not built yet");
}

double meshSpacing(const DipoleSpec &, double) { return 0.025; }

std::vector<Panel> platePanels(const Mesh &) { return {}; }

std::vector<std::string> meshViolations(const Mesh &, double) { return {}; }

} // namespace electrical
