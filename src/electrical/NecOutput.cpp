#include "NecOutput.h"

namespace electrical {

std::vector<NecPoint> parseNecOutput(std::string_view, bool)
{
    throw NecOutputError("The solver's output is not read yet.");
}

} // namespace electrical
