#include "Deck.h"

namespace electrical {

std::string necDeck(const Mesh &, const std::vector<double> &, bool) { return {}; }

} // namespace electrical
