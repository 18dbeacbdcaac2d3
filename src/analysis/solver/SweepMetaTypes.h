#pragma once
// What an analysis reports, as Qt meta types: for the signals that carry it
// and the tests' data tables, declared once wherever it is used.

#include "NecOutput.h"
#include "SweepReport.h"

#include <QMetaType>

Q_DECLARE_METATYPE(electrical::SweepGrid)
Q_DECLARE_METATYPE(electrical::NecPoint)
Q_DECLARE_METATYPE(electrical::Resonance)
Q_DECLARE_METATYPE(electrical::Convergence)
Q_DECLARE_METATYPE(electrical::SweepFit)
