// The design window's search through nec2c: an electrical::DesignRun whose
// reports go to a receiver.

#include "DesignRun.h"
#include "DesignStart.h"
#include "WidestBandRun.h"

#include <QThread>

#include <algorithm>

namespace {

// Every connection uses m_run as its context, so it ends with the run. The receiver must outlive
// this object.
class NecDesignRun : public DesignRunning {
public:
    NecDesignRun(const electrical::DesignRequest &request, DesignReceiver &to)
    {
        using electrical::DesignRun;
        // The process limit is at least two, and more where the machine offers more threads.
        m_run.setProcessLimit(std::max(2, QThread::idealThreadCount()));
        QObject::connect(&m_run, &DesignRun::progressed, &m_run,
                         [this, &to](int round, const electrical::DesignOutcome &best) {
                             // The solve count is read from the run when each report arrives.
                             to.designProgressed(round, m_run.solves(), best);
                         });
        QObject::connect(&m_run, &DesignRun::finished, &m_run, [this, &to](const electrical::DesignOutcome &o) {
            to.designFinished(o, m_run.rounds(), m_run.solves());
        });
        QObject::connect(&m_run, &DesignRun::failed, &m_run,
                         [&to](const QString &message) { to.designFailed(message); });
        m_run.start(request);
    }

    ~NecDesignRun() override
    {
        // Disconnecting before cancelling means destruction reports nothing, unlike cancel(),
        // which lets the best so far through first.
        m_run.disconnect();
        m_run.cancel();
    }

    void cancel() override
    {
        // The best so far is reported once, then nothing more.
        m_run.cancel();
        m_run.disconnect();
    }

private:
    electrical::DesignRun m_run;
};

// Has the same shape as NecDesignRun, but searches the widest SWR band under swrLimit and reports
// a table of candidates.
class NecWidestBandRun : public DesignRunning {
public:
    NecWidestBandRun(const electrical::DesignRequest &request, double swrLimit, WidestBandReceiver &to)
    {
        using electrical::WidestBandRun;
        m_run.setProcessLimit(std::max(2, QThread::idealThreadCount()));
        QObject::connect(&m_run, &WidestBandRun::progressed, &m_run,
                         [this, &to](int ended, int count) { to.bandProgressed(ended, count, m_run.solves()); });
        QObject::connect(&m_run, &WidestBandRun::finished, &m_run,
                         [this, &to](const std::vector<electrical::BandCandidate> &table) {
                             to.bandFinished(table, m_run.solves());
                         });
        QObject::connect(&m_run, &WidestBandRun::failed, &m_run,
                         [&to](const QString &message) { to.bandFailed(message); });
        m_run.start(request, swrLimit);
    }

    ~NecWidestBandRun() override
    {
        m_run.disconnect();
        m_run.cancel();
    }

    void cancel() override
    {
        // Cancel runs before disconnect, as in NecDesignRun::cancel, so any report the cancel
        // triggers still reaches the receiver.
        m_run.cancel();
        m_run.disconnect();
    }

private:
    electrical::WidestBandRun m_run;
};

} // namespace

std::unique_ptr<DesignRunning> startNecWidestBand(const electrical::DesignRequest &request, double swrLimit,
                                                  WidestBandReceiver &receiver)
{
    // The caller owns the run. Dropping the pointer runs the destructor, which stops the search
    // without reporting.
    return std::make_unique<NecWidestBandRun>(request, swrLimit, receiver);
}

std::unique_ptr<DesignRunning> startNecDesign(const electrical::DesignRequest &request, DesignReceiver &receiver)
{
    return std::make_unique<NecDesignRun>(request, receiver);
}
