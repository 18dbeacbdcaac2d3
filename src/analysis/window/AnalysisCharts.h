#pragma once
// The analysis's two plots against a logarithmic frequency axis: R, X and
// |Z| in ohms, and the SWR against the reference impedance. Both mark the
// entered frequency and, once known, the resonance. Where the sweep solved
// only some of the band, the curves follow the rational fit through them
// and the solved frequencies are marked on them. A third view, the Smith
// chart, shows the sweep's reflection against the reference with the same
// marks; one view shows at a time (Ctrl+1, Ctrl+2, Ctrl+3). A measurement
// and a matched sweep may be drawn over the sweep in every view
// (AnalysisOverlays.cpp).

#include "NecOutput.h"

#include <QColor>
#include <QWidget>

#include <optional>
#include <vector>

class QChart;
class QChartView;
class QLineSeries;
class QLogValueAxis;
class QTabWidget;
class QScatterSeries;
class QValueAxis;
class SmithChart;

class AnalysisCharts : public QWidget {
    Q_OBJECT

public:
    explicit AnalysisCharts(QWidget *parent = nullptr);

    // Empties both plots for a sweep from start to stop with the entered
    // frequency marked.
    void reset(double enteredMHz, double startMHz, double stopMHz);
    // Shows the points, sorted by frequency. SWR above 100 is left out of
    // its plot rather than drawn at some made-up height. With a fit's curve
    // (sorted, dense across the band) the lines are drawn from it, and the
    // points solved marked as "solved"; without one, through the points.
    void setPoints(const std::vector<electrical::NecPoint> &points, double referenceOhms,
                   const std::vector<electrical::NecPoint> &fitCurve = {});
    void setResonance(std::optional<double> frequencyMHz);

    // The plotted series, for tests: R, X, |Z|, and the SWR's runs, as
    // drawn (from the fit's curve where there is one); the solved
    // frequencies' markers on the impedance plot (R, X and |Z| of each) and
    // on the SWR plot (where it is 100 or less), empty without a fit.
    QList<QLineSeries *> impedanceSeries() const;
    QList<QLineSeries *> swrRuns() const { return m_swrRuns; }
    QScatterSeries *solvedImpedanceMarkers() const { return m_solvedZ; }
    QScatterSeries *solvedSwrMarkers() const { return m_solvedSwr; }
    std::optional<double> resonanceMarker() const { return m_resonanceMHz; }

    enum class View { Impedance, Swr, Smith };
    void setView(View view);
    View view() const;
    QTabWidget *views() const { return m_views; }
    SmithChart *smith() const { return m_smith; }

    // A measured sweep under its name, and the sweep as a matching network
    // leaves it: each drawn over the sweep in every view, in colours of its
    // own, named in the legends. An empty vector takes it away.
    void setMeasurement(const std::vector<electrical::NecPoint> &points, const QString &name);
    void setMatched(const std::vector<electrical::NecPoint> &points);
    // Their colours, the same in every view.
    static QColor measurementColour();
    static QColor matchedColour();

private:
    // A sweep drawn over the computed one, and its series in the plots.
    struct Overlay {
        std::vector<electrical::NecPoint> points;
        QString name;
        QColor colour;
        QLineSeries *r = nullptr;
        QLineSeries *x = nullptr;
        QLineSeries *magnitude = nullptr;
        QList<QLineSeries *> swrRuns;
    };

    void placeMarkers();
    void buildViews();
    void keepPagesLaidOut(const QSize &size);
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Redraws the overlays against the reference after the sweep changed,
    // widens the impedance scale to hold them, and redraws the Smith chart.
    void showOverlays(double referenceOhms);
    void drawOverlay(Overlay &overlay);
    void thinAgainOnResize();
    void removeOverlaySeries(Overlay &overlay);
    void fitOverlays();
    void nameSwrRuns();
    void showSmith();
    void placeSmithMarkers();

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
    QScatterSeries *m_solvedZ;
    QScatterSeries *m_solvedSwr;
    double m_enteredMHz = 0;
    std::optional<double> m_resonanceMHz;
    double m_yLow = -1, m_yHigh = 1;
    QTabWidget *m_views;
    SmithChart *m_smith;
    Overlay m_measurement;
    Overlay m_matched;
    double m_referenceOhms = 50;
};
