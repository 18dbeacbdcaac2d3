// The window's run through the NEC-2 solver: an electrical::NecAnalysis
// whose reports go to the window.

#include "AnalysisRun.h"
#include "AnalysisWindow.h"
#include "NecAnalysis.h"
#include "DipoleStatics.h"

#include <QThread>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

class NecAnalysisRun : public AnalysisRun {
public:
    NecAnalysisRun(const AnalysisRequest &request, AnalysisWindow &window) : m_request(request)
    {
        using electrical::NecAnalysis;
        QObject::connect(&m_analysis, &NecAnalysis::enteredReady, &window, &AnalysisWindow::enteredReady);
        // The first figure comes with the sweep's grid settled: its cells
        // make the static problem.
        QObject::connect(&m_analysis, &NecAnalysis::enteredReady, &window, [this, &window] { solveStatics(window); });
        QObject::connect(&m_analysis, &NecAnalysis::pointReady, &window, &AnalysisWindow::pointReady);
        QObject::connect(&m_analysis, &NecAnalysis::pointOmitted, &window, &AnalysisWindow::pointOmitted);
        // An entered frequency NEC-2 cannot solve keeps its static figures,
        // which do not need it.
        QObject::connect(&m_analysis, &NecAnalysis::pointOmitted, &window, [this, &window](double mhz) {
            if (mhz == m_request.frequencyMHz)
                solveStatics(window);
        });
        QObject::connect(&m_analysis, &NecAnalysis::progress, &window, &AnalysisWindow::progressed);
        QObject::connect(&m_analysis, &NecAnalysis::resonance, &window, &AnalysisWindow::resonanceFound);
        QObject::connect(&m_analysis, &NecAnalysis::convergence, &window, &AnalysisWindow::convergenceFound);
        QObject::connect(&m_analysis, &NecAnalysis::convergenceLost, &window, &AnalysisWindow::convergenceLost);
        QObject::connect(&m_analysis, &NecAnalysis::finished, &window, &AnalysisWindow::runFinished);
        QObject::connect(&m_analysis, &NecAnalysis::failed, &window, &AnalysisWindow::runFailed);
        m_analysis.start(request.dipole, request.frequencyMHz, request.band);
    }

    ~NecAnalysisRun() override { cancel(); }

    void cancel() override
    {
        m_analysis.disconnect();
        m_analysis.cancel();
    }

    // The sweep's deck holds the entered frequency too: every figure the
    // window shows or saves comes from it.
    QString deck() const override { return m_analysis.deck(); }
    double meshSpacing() const override { return m_analysis.mesh().spacing; }
    double meshAlongSpacing() const override { return m_analysis.mesh().alongSpacing; }
    QString gridNote() const override { return m_analysis.gridNote(); }

private:
    // The static solve takes 30-50 ms: on a thread of its own, the windows
    // answer meanwhile. It works on copies, and its answer is dropped if
    // the run has gone by then (the connection goes with m_analysis).
    void solveStatics(AnalysisWindow &window)
    {
        if (!electrical::electricallySmall(m_request.dipole, m_request.frequencyMHz))
            return;
        struct Outcome {
            std::optional<electrical::SmallAntennaFigures> small;
            std::string error;
        };
        auto outcome = std::make_shared<Outcome>();
        QThread *solver = QThread::create(
            [outcome, dipole = m_request.dipole, mesh = m_analysis.mesh(), mhz = m_request.frequencyMHz] {
                try {
                    outcome->small = electrical::staticFigures(dipole, mesh, mhz);
                } catch (const std::exception &e) {
                    outcome->error = e.what();
                }
            });
        QObject::connect(solver, &QThread::finished, solver, &QObject::deleteLater);
        QObject::connect(solver, &QThread::finished, &m_analysis, [outcome, &window] {
            if (!outcome->error.empty())
                window.runFailed(QStringLiteral("The static solve of the plates failed: ")
                                 + QString::fromStdString(outcome->error));
            else if (outcome->small)
                window.smallAntennaFound(*outcome->small);
        });
        solver->start();
    }

    AnalysisRequest m_request;
    electrical::NecAnalysis m_analysis;
};

} // namespace

std::unique_ptr<AnalysisRun> startNecAnalysis(const AnalysisRequest &request, AnalysisWindow &window)
{
    return std::make_unique<NecAnalysisRun>(request, window);
}
