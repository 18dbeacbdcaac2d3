#pragma once
// The analysis's two plots against a logarithmic frequency axis: R, X and
// |Z| in ohms, and the SWR against the reference impedance. Both mark the
// entered frequency and, once known, the resonance.

#include "NecOutput.h"

#include <QWidget>

#include <optional>
#include <vector>

class QChart;
class QChartView;
class QLineSeries;
class QLogValueAxis;
class QValueAxis;

class AnalysisCharts : public QWidget {
    Q_OBJECT

public:
    explicit AnalysisCharts(QWidget *parent = nullptr);

    // Empties both plots for a sweep from start to stop with the entered
    // frequency marked.
    void reset(double enteredMHz, double startMHz, double stopMHz);
    // Shows the points, sorted by frequency. SWR above 100 is left out of
    // its plot rather than drawn at some made-up height.
    void setPoints(const std::vector<electrical::NecPoint> &points, double referenceOhms);
    void setResonance(std::optional<double> frequencyMHz);

    // The plotted series, for tests: R, X, |Z|, and the SWR's runs.
    QList<QLineSeries *> impedanceSeries() const;
    QList<QLineSeries *> swrRuns() const { return m_swrRuns; }
    std::optional<double> resonanceMarker() const { return m_resonanceMHz; }

private:
    void placeMarkers();

    QChartView *m_impedanceView;
    QChartView *m_swrView;
    QChart *m_impedance;
    QChart *m_swr;
    QLogValueAxis *m_impedanceX;
    QValueAxis *m_impedanceY;
    QLogValueAxis *m_swrX;
    QLogValueAxis *m_swrY;
    QLineSeries *m_r;
    QLineSeries *m_x;
    QLineSeries *m_magnitude;
    QLineSeries *m_enteredZ;
    QLineSeries *m_enteredSwr;
    QLineSeries *m_resonanceZ;
    QLineSeries *m_resonanceSwr;
    QList<QLineSeries *> m_swrRuns;
    double m_enteredMHz = 0;
    std::optional<double> m_resonanceMHz;
    double m_yLow = -1, m_yHigh = 1;
};
