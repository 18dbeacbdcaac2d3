/*
 * Drives a DesignSearch round by round. Each round's candidate shapes are gridded by
 * candidateMesh() and submitted together to the NecRunner as one-frequency decks. When a round's
 * last answer arrives, the search gets all the answers in order, progressed() is emitted, and the
 * next round begins. An empty round ends the run with finished(). m_generation is bumped on every
 * start, cancel, runner failure and lost round, and callbacks holding an older number are dropped.
 */
#include "DesignRun.h"

#include "Deck.h"
#include "NecRunner.h"
#include "WireRadius.h"

#include <exception>
#include <new>

namespace electrical {

namespace {

// The grid is made for a band reaching this far above the target, as the
// analysis's default band does past the first resonance.
constexpr double TopOverTarget = 1.5;

} // namespace

DesignRun::DesignRun(QObject *parent) : QObject(parent), m_runner(new NecRunner(this))
{
    // Registered so DesignOutcome can travel through queued connections.
    qRegisterMetaType<electrical::DesignOutcome>();
    m_builder = [](const DipoleShape &shape, double spacing, double factor, double along) {
        return makeDipoleMesh(shape, spacing, factor, along);
    };
    // A runner failure ends the search without finished(); the generation bump silences any
    // answers still on their way.
    connect(m_runner, &NecRunner::failed, this, [this](const QString &message) {
        m_running = false;
        ++m_generation;
        emit failed(message);
    });
}

DesignRun::~DesignRun() = default;

void DesignRun::setProgram(const QString &program) { m_runner->setProgram(program); }
void DesignRun::setProcessLimit(int limit) { m_runner->setLimit(limit); }
void DesignRun::setMeshBuilder(MeshBuilder builder) { m_builder = std::move(builder); }
void DesignRun::setRadiusFactor(double factor) { m_factor = factor; }
int DesignRun::solves() const { return m_search ? m_search->solves() : 0; }
int DesignRun::rounds() const { return m_search ? m_search->rounds() : 0; }

Mesh DesignRun::candidateMesh(const DipoleShape &shape) const
{
    // For example, a 100 MHz target is gridded for 150 MHz.
    const double topHz = m_request.targetMHz * 1e6 * TopOverTarget;
    const double spacing = meshSpacing(shape, topHz);
    // A factor of 0 or below, the default, means none was set, so the expected one for this
    // spacing is used.
    const double factor = m_factor > 0 ? m_factor : expectedRadiusFactor(spacing);
    return m_builder(shape, spacing, factor, alongSpacing(spacing, topHz));
}

void DesignRun::start(const DesignRequest &request)
{
    // Whatever is left of an earlier run is killed and its callbacks made stale before the new
    // search is built.
    m_runner->cancel();
    ++m_generation;
    m_running = false;
    m_request = request;
    // At least 2 solves per round, or the runner's limit when that is larger: a limit of 8 gives
    // 8, and a limit of 1 gives 2.
    m_request.solvesPerRound = std::max(2, m_runner->limit());
    try {
        // A request the search refuses throws; the refusal reaches failed() before start()
        // returns, and no search is kept.
        m_search = std::make_unique<DesignSearch>(m_request);
    } catch (const std::exception &e) {
        m_search.reset();
        emit failed(QString::fromStdString(e.what()));
        return;
    }
    m_running = true;
    nextRound();
}

void DesignRun::nextRound()
{
    const std::vector<DesignSolve> round = m_search->nextRound();
    if (round.empty())
        return end();
    // Answers are slotted by the candidate's index, so they reach the search in round order
    // whatever order the processes end in.
    m_answers.assign(round.size(), std::nullopt);
    m_waiting = int(round.size());
    const int generation = m_generation;
    for (std::size_t i = 0; i < round.size(); ++i) {
        std::string deck;
        try {
            const Mesh mesh = candidateMesh(round[i].shape);
            const std::vector<std::string> broken = meshViolations(mesh, round[i].frequencyMHz * 1e6);
            if (!broken.empty())
                return roundLost(tr("No grid NEC-2 can solve for Length %1 cm, Diameter %2 cm: %3")
                                     .arg(round[i].shape.lengthCm, 0, 'f', 2)
                                     .arg(round[i].shape.diameterCm, 0, 'f', 2)
                                     .arg(QString::fromStdString(broken.front())));
            deck = necDeck(mesh, {round[i].frequencyMHz}, false);
        } catch (const std::bad_alloc &) {
            return roundLost(tr("Not enough memory for a candidate's wire grid."));
        } catch (const std::exception &e) {
            return roundLost(tr("No wire grid for a candidate: %1").arg(QString::fromStdString(e.what())));
        }
        m_runner->submit(
            std::move(deck), {round[i].frequencyMHz}, false,
            [this, i, generation](const std::vector<NecPoint> &p) {
                if (generation != m_generation)
                    return;
                // Each deck asks for one frequency and the runner checks the count, so front() is
                // that frequency's answer.
                m_answers[i] = p.front();
                // Only the round's last answer moves the search on.
                if (--m_waiting == 0) {
                    m_search->solved(m_answers);
                    emit progressed(m_search->rounds(), m_search->outcome());
                    nextRound();
                }
            },
            [this, generation](const QString &message) {
                if (generation == m_generation)
                    roundLost(message);
            });
    }
}

void DesignRun::roundLost(const QString &message)
{
    m_runner->cancel();
    ++m_generation;
    m_running = false;
    emit failed(message);
}

void DesignRun::cancel()
{
    // When nothing is running, cancelling does nothing and finished() is not emitted.
    if (!m_running)
        return;
    m_runner->cancel();
    ++m_generation;
    // The search is stopped, but finished() still carries its best outcome so far.
    m_search->stop();
    end();
}

void DesignRun::end()
{
    m_running = false;
    emit finished(m_search->outcome());
}

} // namespace electrical
