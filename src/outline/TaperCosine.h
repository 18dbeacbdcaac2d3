#pragma once
// R * cos(a) as the outline stores it, toDouble(mul(R, cosine(a))), to the
// last bit, for a fraction of cosl's cost where the answer is certain.

#include "Extended.h"

namespace nevik {

// The same double, and the same fault, as toDouble(mul(R, cosine(a))).
double scaledCosine(Extended R, Extended a);

// The fast evaluation alone: true with *y set when it decides the double;
// false where only cosl's own result can (about 3% of the angles).
bool scaledCosineDecided(Extended R, Extended a, double *y);

// The series cos(a) the fast evaluation uses, for 0 <= a <= pi/2 (and the
// extended value just above it): within 5 units of 2^-64 of cos(a),
// relative.
Extended seriesCosine(Extended a);

} // namespace nevik
