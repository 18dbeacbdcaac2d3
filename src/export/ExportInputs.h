#pragma once
// What every export starts from: the element's numbers as the fields hold
// them, and the texts made of them.

#include "Extended.h"

#include <QString>

struct ElementInputs {
    nevik::Extended D; // cm
    nevik::Extended L; // cm
    nevik::Extended f; // MHz
};

// The program's name as drawings and templates credit it.
inline const QString ProgramName = QStringLiteral("Nevik antenna shape designer");

// The shortest text that reads back as v: "15", "7.1".
QString numberText(nevik::Extended v);

// "Nevik antenna 15 x 30": the file name a drawing is first offered under.
QString exportBaseName(const ElementInputs &in);

// One line naming the element for titles: "Diameter 15 cm, Length 30 cm".
QString elementSummary(const ElementInputs &in);
