/*
 * Turns an element's diameter and length into the texts the exports show, each number as the
 * shortest decimal that reads back as the same double.
 */
#include "ExportInputs.h"

#include "DecimalText.h"

QString numberText(nevik::Extended v) { return QString::fromStdString(nevik::ShortestText(double(v))); }

QString exportBaseName(const ElementInputs &in)
{
    return QStringLiteral("Nevik antenna %1 x %2").arg(numberText(in.D), numberText(in.L));
}

QString elementSummary(const ElementInputs &in)
{
    return QStringLiteral("Diameter %1 cm, Length %2 cm").arg(numberText(in.D), numberText(in.L));
}
