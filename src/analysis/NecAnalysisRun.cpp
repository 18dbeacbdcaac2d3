// The window's run through the NEC-2 solver: an electrical::NecAnalysis
// whose reports go to the window.

#include "AnalysisRun.h"
#include "AnalysisWindow.h"
#include "NecAnalysis.h"
#include "StaticFigures.h"

#include <stdexcept>

namespace {

// Each run object serves one request for one window. The analysis's signals are wired to that
// window, and the run's life bounds the analysis's.
class NecAnalysisRun : public AnalysisRun {
public:
    NecAnalysisRun(const AnalysisRequest &request, AnalysisWindow &window) : m_request(request)
    {
        using electrical::NecAnalysis;
        // enteredReady goes to the window here and to the static solve below. Slots on one signal
        // run in the order they were connected, so the window gets the entered point before the
        // static figures.
        QObject::connect(&m_analysis, &NecAnalysis::enteredReady, &window, &AnalysisWindow::enteredReady);
        // Once the sweep's grid is settled its cells make the static problem,
        // a few milliseconds' solve.
        const auto statics = [this, request, &window] {
            // Runs at most once per run. The first enteredReady or pointReady that finds the mesh
            // holding wires starts it; an empty mesh leaves it for a later signal.
            if (m_staticsDone || m_analysis.mesh().wires.empty())
                return;
            // Set before the solve, so a solve that throws is reported once and not tried again on
            // the next point.
            m_staticsDone = true;
            try {
                // When staticFigures gives nothing, the window is told nothing.
                if (const auto small = electrical::staticFigures(request.dipole, m_analysis.mesh(), request.frequencyMHz))
                    window.smallAntennaFound(*small);
            } catch (const std::exception &e) {
                window.runFailed(QStringLiteral("The static solve of the plates failed: ") + QString::fromUtf8(e.what()));
            }
        };
        QObject::connect(&m_analysis, &NecAnalysis::enteredReady, &window, statics);
        QObject::connect(&m_analysis, &NecAnalysis::pointReady, &window, statics);
        QObject::connect(&m_analysis, &NecAnalysis::pointReady, &window, &AnalysisWindow::pointReady);
        QObject::connect(&m_analysis, &NecAnalysis::progress, &window, &AnalysisWindow::progressed);
        QObject::connect(&m_analysis, &NecAnalysis::resonance, &window, &AnalysisWindow::resonanceFound);
        QObject::connect(&m_analysis, &NecAnalysis::convergence, &window, &AnalysisWindow::convergenceFound);
        QObject::connect(&m_analysis, &NecAnalysis::finished, &window, &AnalysisWindow::runFinished);
        QObject::connect(&m_analysis, &NecAnalysis::failed, &window, &AnalysisWindow::runFailed);
        // Started last, so every connection is in place before any signal that start() may emit at
        // once, such as failed().
        m_analysis.start(request.dipole, request.frequencyMHz, request.band);
    }

    // Cancelling here cuts the connections, so nothing from an analysis being torn down reaches
    // the window.
    ~NecAnalysisRun() override { cancel(); }

    void cancel() override
    {
        // Cut before cancelling, so nothing the cancelled analysis emits afterwards reaches the
        // window.
        m_analysis.disconnect();
        m_analysis.cancel();
    }

    // The sweep's deck holds the entered frequency too: every figure the
    // window shows or saves comes from it.
    QString deck() const override { return m_analysis.deck(); }
    double meshSpacing() const override { return m_analysis.mesh().spacing; }
    double meshAlongSpacing() const override { return m_analysis.mesh().alongSpacing; }

private:
    AnalysisRequest m_request;
    electrical::NecAnalysis m_analysis;
    bool m_staticsDone = false;
};

} // namespace

// The constructor connects and starts, so the returned run is already under way; destroying it
// cancels it.
std::unique_ptr<AnalysisRun> startNecAnalysis(const AnalysisRequest &request, AnalysisWindow &window)
{
    return std::make_unique<NecAnalysisRun>(request, window);
}
