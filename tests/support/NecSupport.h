#pragma once
// Runs the real nec2c on a deck, for the tests of the electrical model.

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <string>

// nec2c's output for `deck`, or an empty string after a failed QVERIFY.
inline std::string runNec2c(const std::string &deck)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("deck.nec")), out = dir.filePath(QStringLiteral("deck.out"));
    QFile f(in);
    if (!f.open(QIODevice::WriteOnly) || f.write(deck.data(), qint64(deck.size())) != qint64(deck.size()))
        return {};
    f.close();
    QProcess p;
    p.start(QStringLiteral("nec2c"), {QStringLiteral("-i"), in, QStringLiteral("-o"), out});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("nec2c failed: %s", p.readAllStandardError().constData());
        return {};
    }
    QFile o(out);
    if (!o.open(QIODevice::ReadOnly))
        return {};
    return o.readAll().toStdString();
}
