#pragma once
// A WidestBandSearch run over nec2c processes: each candidate ratio's
// design is a DesignRun of its own, all of them side by side (the program's
// solver pool shares the cores between them), and each design's band is
// read off one deck of frequencies round f, gridded by that design's rule.

#include "DesignRun.h"
#include "WidestBand.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

Q_DECLARE_METATYPE(std::vector<electrical::BandCandidate>)

namespace electrical {

class NecRunner;

class WidestBandRun : public QObject {
    Q_OBJECT
public:
    explicit WidestBandRun(QObject *parent = nullptr);
    ~WidestBandRun() override;

    void setProgram(const QString &program);
    // Processes in all, shared between the candidates.
    void setProcessLimit(int limit);
    // As DesignRun's, for every candidate.
    void setMeshBuilder(MeshBuilder builder);

    // Starts over; a run under way is stopped first. A request refused as a
    // whole comes through failed() before this returns.
    void start(const DesignRequest &request, double swrLimit, int count = 8);
    // Stops every solver; finished() then reports the candidates ended so far.
    void cancel();
    bool isRunning() const { return m_running; }
    // Solver calls so far, over every candidate's design and band.
    int solves() const;
    const WidestBandSearch *search() const { return m_search.get(); }

signals:
    void progressed(int ended, int count);
    void finished(const std::vector<electrical::BandCandidate> &table);
    void failed(const QString &message);

private:
    void designed(int i, const DesignOutcome &outcome);
    void ended();

    QString m_program;
    int m_limit = 8;
    MeshBuilder m_builder;
    std::unique_ptr<WidestBandSearch> m_search;
    std::vector<DesignRun *> m_runs;
    NecRunner *m_bands;
    int m_bandSolves = 0;
    bool m_running = false;
};

} // namespace electrical
