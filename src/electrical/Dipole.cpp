/*
 * Names each feed layout in the words the files use.
 */
#include "Dipole.h"

namespace electrical {

std::string layoutName(FeedLayout layout) { return layout == FeedLayout::FlaredEnds ? "flared ends" : "wide edges"; }

} // namespace electrical
