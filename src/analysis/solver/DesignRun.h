#pragma once
// A DesignSearch run over nec2c processes: each round's shapes are gridded
// and solved side by side, and their answers handed back, until the search
// is done or cancelled. Everything happens on the caller's thread, the
// processes being asynchronous.
//
// Every candidate is gridded by the same rule, the cells scaled with the
// element, and with one wire radius factor for the whole search: a grid
// whose cell count jumped between two candidates would make X jump too,
// and the bracket would close on the jump instead of on X = 0.

#include "DesignSearch.h"
#include "Mesh.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

Q_DECLARE_METATYPE(electrical::DesignOutcome)

namespace electrical {

class NecRunner;

class DesignRun : public QObject {
    Q_OBJECT
public:
    explicit DesignRun(QObject *parent = nullptr);
    ~DesignRun() override;

    void setProgram(const QString &program);
    void setProcessLimit(int limit);
    // What builds a candidate's grid (makeDipoleMesh unless set).
    void setMeshBuilder(MeshBuilder builder);
    // The grid wires' radius factor on the equal-area radius, for every
    // candidate: the analysis's calibrated one where it is known, else the
    // expected one for the first guess's spacing.
    void setRadiusFactor(double factor);

    // Starts over; a search under way is cancelled first. Refusals of the
    // request come through failed() before this returns.
    void start(const DesignRequest &request);
    // Stops the solvers and ends the search with the best design so far,
    // through finished().
    void cancel();
    bool isRunning() const { return m_running; }
    // Solver calls so far (one frequency of one candidate each) and rounds.
    int solves() const;
    int rounds() const;

    // The grid a candidate is solved on, by the rule above.
    Mesh candidateMesh(const DipoleShape &shape) const;

signals:
    // After each round: the best design so far.
    void progressed(int round, const electrical::DesignOutcome &best);
    void finished(const electrical::DesignOutcome &outcome);
    void failed(const QString &message);

private:
    void nextRound();
    void roundLost(const QString &message);
    void end();

    NecRunner *m_runner;
    MeshBuilder m_builder;
    double m_factor = 0;
    DesignRequest m_request;
    std::unique_ptr<DesignSearch> m_search;
    std::vector<std::optional<NecPoint>> m_answers;
    int m_waiting = 0;
    bool m_running = false;
    int m_generation = 0;
};

} // namespace electrical
