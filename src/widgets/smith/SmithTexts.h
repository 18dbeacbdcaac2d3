#pragma once
// What the Smith chart says in words: the read-out of one point and the
// description a screen reader reads of the whole chart.

#include "SmithGeometry.h"

#include <QLocale>
#include <QString>

#include <optional>
#include <vector>

namespace smith {

// One point of a curve as the chart read it.
struct Reading {
    QString curve;
    double frequency = 0;
    Complex gamma;
    std::optional<Complex> z; // as given, where the curve gave impedances
};

struct TextContext {
    QLocale locale;
    QString unit;           // of the frequencies
    double referenceOhms;   // Z is Γ's against it
    bool nameCurve = false; // several curves: say which one
};

// "7.1 MHz: Z = 0.04 - j14000 Ω, SWR > 100"
QString readingText(const Reading &reading, const TextContext &context);
// A number with four significant digits in the locale's form, or an
// exponent where that would be long.
QString numberText(double value, const QLocale &locale);
QString impedanceText(Complex z, const QLocale &locale);
QString swrText(double swr, const QLocale &locale);

// A curve's extremes: its first and last frequency and where it comes
// closest to the centre (the lowest SWR).
struct CurveSummary {
    QString name;
    std::vector<Reading> points; // by frequency; Γ may be NaN where not drawable
};
QString curveSentence(const CurveSummary &curve, const TextContext &context);

} // namespace smith
