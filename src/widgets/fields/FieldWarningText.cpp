/*
 * Joins the unit and warning words, e.g. "cm, outside the usual range".
 */
#include "FieldWarningText.h"

QString nevik::FieldDescription(const QString &unit, bool warning)
{
    if (!warning)
        return unit;
    return unit.isEmpty() ? OutsideUsualRange : unit + QStringLiteral(", ") + OutsideUsualRange;
}
