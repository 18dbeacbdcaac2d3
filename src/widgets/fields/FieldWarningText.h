#pragma once
// The words in which assistive tools hear that a numeric field warns: both
// the editor's description and the warning notice use them.

#include <QString>

namespace nevik {

// The words added to a warning field's description.
inline const QString OutsideUsualRange = QStringLiteral("outside the usual range");

// The inner editor's description: the unit, and the warning while it shows.
QString FieldDescription(const QString &unit, bool warning);

} // namespace nevik
