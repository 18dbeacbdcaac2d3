/*
 * Drives a WidestBandSearch. start() makes one DesignRun per candidate, each given a share of the
 * process limit and a mesh builder that refuses grids over MaxSweepSegments. When a design
 * finishes, designed() asks the search for its band frequencies, cuts them into decks of
 * BandDeckFrequencies and submits them to the one shared NecRunner, then gathers the answers back
 * in order for bandSolved. Every end of a candidate, solved or failed, goes through ended(), which
 * reports progress and emits finished once the search is done; cancel() stops the shared runner
 * and every design run.
 */
#include "WidestBandRun.h"

#include "Deck.h"
#include "GridPlan.h"
#include "NecRunner.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

namespace electrical {

namespace {

// Frequencies per band deck: eight band frequencies make decks of 3, 3 and 2.
constexpr std::size_t BandDeckFrequencies = 3;

int segmentsOf(const Mesh &mesh)
{
    int n = 0;
    for (const auto &wire : mesh.wires)
        n += wire.segments;
    return n;
}

} // namespace

WidestBandRun::WidestBandRun(QObject *parent) : QObject(parent), m_bands(new NecRunner(this))
{
    qRegisterMetaType<std::vector<electrical::BandCandidate>>();
}

WidestBandRun::~WidestBandRun()
{
    // The runs are this object's children; disconnecting first keeps anything they emit from
    // reaching this object's slots while it is being torn down.
    for (DesignRun *run : m_runs)
        run->disconnect(this);
}

void WidestBandRun::setProgram(const QString &program)
{
    m_program = program;
    m_bands->setProgram(program);
}

void WidestBandRun::setProcessLimit(int limit)
{
    // Clamped to at least one process; the shared band runner is given the whole limit.
    m_limit = std::max(1, limit);
    m_bands->setLimit(m_limit);
}

void WidestBandRun::setMeshBuilder(MeshBuilder builder) { m_builder = std::move(builder); }

int WidestBandRun::solves() const
{
    int n = m_bandSolves;
    for (const DesignRun *run : m_runs)
        n += run->solves();
    return n;
}

void WidestBandRun::start(const DesignRequest &request, double swrLimit, int count)
{
    // A run under way is cancelled, which emits its finished(), before the old runs are dropped;
    // deleteLater keeps a run from being freed while one of its own signals may still be on the
    // stack.
    cancel();
    for (DesignRun *run : m_runs)
        run->deleteLater();
    m_runs.clear();
    m_bandSolves = 0;
    try {
        // A request the search's constructor refuses as a whole ends here: failed() carries the
        // exception's text and no design run is made.
        m_search = std::make_unique<WidestBandSearch>(request, swrLimit, count);
    } catch (const std::exception &e) {
        m_search.reset();
        emit failed(QString::fromStdString(e.what()));
        return;
    }
    m_running = true;
    // Each design asks for a round at least two wide; the pool keeps the
    // processes in all to the limit.
    const int each = std::max(2, m_limit / m_search->count());
    // The grid rule gives an element much wider than long 3,000 to 11,000
    // segments: minutes to hours a solve. A candidate whose grid passes the
    // analysis's sweep limit is lost with that reason, in the table.
    MeshBuilder base =
        m_builder ? m_builder : MeshBuilder([](const DipoleShape &shape, double spacing, double factor, double along) {
            return makeDipoleMesh(shape, spacing, factor, along);
        });
    // Wraps whichever builder applies, held by copy, so every candidate's run shares the same
    // segment check.
    const MeshBuilder bounded = [base](const DipoleShape &shape, double spacing, double factor, double along) {
        Mesh mesh = base(shape, spacing, factor, along);
        // segmentsOf adds up every wire's segments; a total above MaxSweepSegments throws with
        // that count in the message.
        if (const int n = segmentsOf(mesh); n > MaxSweepSegments)
            throw std::runtime_error("its grid needs " + std::to_string(n) + " segments, more than the "
                                     + std::to_string(MaxSweepSegments) + " an analysis solves");
        return mesh;
    };
    // Every run is made before any starts, so that solves() and cancel() reach all of them even if
    // an early start ends the search.
    for (int i = 0; i < m_search->count(); ++i) {
        auto *run = new DesignRun(this);
        if (!m_program.isEmpty())
            run->setProgram(m_program);
        // each is max(2, limit / count): a limit of 8 over 8 candidates gives 1, raised to 2; a
        // limit of 32 over 8 gives 4.
        run->setProcessLimit(each);
        run->setMeshBuilder(bounded);
        m_runs.push_back(run);
    }
    for (int i = 0; i < m_search->count(); ++i) {
        DesignRun *run = m_runs[std::size_t(i)];
        // i is captured by value, so each run's signals reach the search under that run's own
        // index.
        connect(run, &DesignRun::finished, this, [this, i](const DesignOutcome &o) { designed(i, o); });
        connect(run, &DesignRun::failed, this, [this, i](const QString &message) {
            m_search->failed(i, message.toStdString());
            ended();
        });
        run->start(m_search->designRequest(i));
        // Signals emitted during start may already have finished or cancelled the search; the
        // candidates after it are then left unstarted.
        if (!m_running)
            return;
    }
}

void WidestBandRun::designed(int i, const DesignOutcome &outcome)
{
    // Outcomes that arrive after a cancel or after the search finished are dropped.
    if (!m_running)
        return;
    const std::vector<DesignSolve> solves = m_search->designed(i, outcome);
    // With no band frequencies to solve, ended() still reports the candidate's new state.
    if (solves.empty())
        return ended();
    Mesh mesh;
    try {
        // One mesh for the whole band, built from the first solve's shape by this candidate's own
        // run, so that run's grid rule and builder apply.
        mesh = m_runs[std::size_t(i)]->candidateMesh(solves.front().shape);
    } catch (const std::exception &e) {
        m_search->failed(i, std::string("No wire grid for its band: ") + e.what());
        return ended();
    }
    // A few frequencies a deck, so that the cores share a thin element's
    // big grid instead of one solver working through the whole band.
    auto answers = std::make_shared<std::vector<std::optional<NecPoint>>>(solves.size());
    // answers holds the band's results by index and waiting counts decks still out; both are
    // shared with the callbacks, which outlive this call. Once a failure sets waiting to -1, later
    // successes only count it further down and never reach zero, so bandSolved is never called for
    // a lost candidate.
    auto waiting = std::make_shared<int>(0);
    // Eight frequencies give decks starting at 0, 3 and 6, holding 3, 3 and 2 of them.
    for (std::size_t first = 0; first < solves.size(); first += BandDeckFrequencies) {
        std::vector<double> mhz;
        for (std::size_t j = first; j < std::min(solves.size(), first + BandDeckFrequencies); ++j)
            mhz.push_back(solves[j].frequencyMHz);
        std::string deck;
        try {
            deck = necDeck(mesh, mhz, false);
        } catch (const std::exception &e) {
            m_bands->cancel();
            m_search->failed(i, std::string("No deck for its band: ") + e.what());
            return ended();
        }
        ++*waiting;
        m_bands->submit(
            std::move(deck), mhz, false,
            [this, i, first, answers, waiting](const std::vector<NecPoint> &points) {
                m_bandSolves += int(points.size());
                for (std::size_t j = 0; j < points.size(); ++j)
                    (*answers)[first + j] = points[j];
                if (--*waiting == 0) {
                    m_search->bandSolved(i, *answers);
                    ended();
                }
            },
            [this, i, waiting](const QString &message) {
                // The band's other decks still come; the candidate is lost once.
                if (*waiting < 0)
                    return;
                *waiting = -1;
                m_search->failed(i, message.toStdString());
                ended();
            });
    }
}

void WidestBandRun::ended()
{
    // Counts candidates that are over, with a solved band or with a failure message: three such
    // out of eight gives progressed(3, 8).
    const auto &all = m_search->candidates();
    const int n = int(std::count_if(all.begin(), all.end(),
                                    [](const BandCandidate &c) { return c.bandSolved || !c.failure.empty(); }));
    emit progressed(n, m_search->count());
    // Clearing m_running keeps finished() from being emitted twice, and from following a cancel,
    // which emits its own.
    if (m_search->done() && m_running) {
        m_running = false;
        emit finished(m_search->table());
    }
}

void WidestBandRun::cancel()
{
    if (!m_running)
        return;
    m_running = false;
    m_bands->cancel();
    for (DesignRun *run : m_runs) {
        // Disconnected before cancelling, so nothing a run emits as it stops can reach designed()
        // or ended().
        run->disconnect(this);
        run->cancel();
    }
    emit finished(m_search->table());
}

} // namespace electrical
