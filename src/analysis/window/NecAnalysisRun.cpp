// The window's run through the NEC-2 solver: an electrical::NecAnalysis
// whose reports go to a receiver.

#include "AnalysisRun.h"
#include "DipoleStatics.h"
#include "NecAnalysis.h"

#include <QThread>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

class NecAnalysisRun : public AnalysisRun {
public:
    NecAnalysisRun(const AnalysisRequest &request, AnalysisReceiver &to) : m_request(request)
    {
        using electrical::NecAnalysis;
        // Through m_analysis, so that each connection goes with the run.
        const auto report = [this](auto signal, auto receive) {
            QObject::connect(&m_analysis, signal, &m_analysis, std::move(receive));
        };
        report(&NecAnalysis::gridReady, [&to](const electrical::SweepGrid &grid) { to.gridReady(grid); });
        // Each report reaches the receiver first, and the static solve follows
        // in a connection of its own: should the receiver end the run as it
        // hears the report, Qt calls nothing more of the run.
        report(&NecAnalysis::enteredReady, [&to](const electrical::NecPoint &point) { to.enteredReady(point); });
        // The first figure comes with the sweep's grid settled: its cells
        // make the static problem.
        report(&NecAnalysis::enteredReady, [this, &to](const electrical::NecPoint &) { solveStatics(to); });
        report(&NecAnalysis::pointReady, [&to](const electrical::NecPoint &point) { to.pointReady(point); });
        report(&NecAnalysis::fitReady, [&to](const electrical::SweepFit &fit) { to.fitReady(fit); });
        report(&NecAnalysis::pointOmitted, [&to](double mhz, const QString &reason) { to.pointOmitted(mhz, reason); });
        // An entered frequency NEC-2 cannot solve keeps its static figures,
        // which do not need it.
        report(&NecAnalysis::pointOmitted, [this, &to](double mhz, const QString &) {
            if (mhz == m_request.frequencyMHz)
                solveStatics(to);
        });
        report(&NecAnalysis::progress, [&to](int done, int total) { to.progressed(done, total); });
        report(&NecAnalysis::resonance, [&to](const electrical::Resonance &r) { to.resonanceFound(r); });
        report(&NecAnalysis::convergence, [&to](const electrical::Convergence &c) { to.convergenceFound(c); });
        report(&NecAnalysis::convergenceLost,
               [&to](electrical::Convergence::At at, const QString &message) { to.convergenceLost(at, message); });
        report(&NecAnalysis::finished, [&to] { to.runFinished(); });
        report(&NecAnalysis::failed, [&to](const QString &message) { to.runFailed(message); });
        m_analysis.start(request.dipole, request.frequencyMHz, request.band);
    }

    ~NecAnalysisRun() override { cancel(); }

    void cancel() override
    {
        m_analysis.disconnect();
        // A static solve still under way reports to nobody.
        m_statics.reset();
        m_analysis.cancel();
    }

private:
    // The static solve takes 30-50 ms: on a thread of its own, the windows
    // answer meanwhile. It works on copies, and its answer is dropped if
    // the run has gone or been cancelled by then (the connection goes with
    // m_statics).
    void solveStatics(AnalysisReceiver &to)
    {
        if (!electrical::electricallySmall(m_request.dipole, m_request.frequencyMHz) || !m_statics)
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
        QObject::connect(solver, &QThread::finished, m_statics.get(), [outcome, &to] {
            if (!outcome->error.empty())
                to.runFailed(QStringLiteral("The static solve of the plates failed: ")
                             + QString::fromStdString(outcome->error));
            else if (outcome->small)
                to.smallAntennaFound(*outcome->small);
        });
        solver->start();
    }

    AnalysisRequest m_request;
    electrical::NecAnalysis m_analysis;
    std::unique_ptr<QObject> m_statics = std::make_unique<QObject>();
};

} // namespace

std::unique_ptr<AnalysisRun> startNecAnalysis(const AnalysisRequest &request, AnalysisReceiver &receiver)
{
    return std::make_unique<NecAnalysisRun>(request, receiver);
}
