#pragma once
// The baseline the sweep's benchmarks measure against: a whole deck solved
// by one nec2c process, as another NEC program or a script would run it.

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// Times one nec2c on `deck` per iteration (manual time).
inline void timeOneNec2c(benchmark::State &state, const QByteArray &deck)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("sweep.nec")), out = dir.filePath(QStringLiteral("sweep.out"));
    QFile f(in);
    if (deck.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(deck) != deck.size())
        return state.SkipWithError("no deck");
    f.close();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QProcess p;
        p.start(QStringLiteral("nec2c"), {QStringLiteral("-i"), in, QStringLiteral("-o"), out});
        if (!p.waitForFinished(600000) || p.exitCode() != 0)
            return state.SkipWithError("nec2c failed");
        state.SetIterationTime(t.nsecsElapsed() * 1e-9);
    }
}
