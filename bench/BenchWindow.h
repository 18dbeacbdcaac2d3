#pragma once
// What the window benchmarks share: the window with its boxes answered, so
// that a fault or a notice never waits for a person, the clock of a
// widget's paints, and the process's own memory figures.

#include "Unit1.h"

#include <QCoreApplication>
#include <QEvent>
#include <QString>
#include <QStringList>

#include <chrono>
#include <fstream>
#include <string>

class QuietWindow : public TfrmMain {
public:
    QStringList errors;

protected:
    void showErrorBox(const QString &text) override { errors << text; }
    void showNotice(const QString &) override {}
};

// Notes when a widget's paint events end: the paint is run from inside the
// filter, so that the time is taken after it.
class PaintClock : public QObject {
public:
    explicit PaintClock(QWidget *w) : m_widget(w) { w->installEventFilter(this); }
    std::chrono::steady_clock::time_point lastEnd;
    int paints = 0;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o != m_widget || e->type() != QEvent::Paint || m_inside)
            return false;
        m_inside = true;
        QCoreApplication::sendEvent(m_widget, e);
        m_inside = false;
        ++paints;
        lastEnd = std::chrono::steady_clock::now();
        return true;
    }

private:
    QWidget *m_widget;
    bool m_inside = false;
};

// A field of /proc/self/status ("VmRSS:", "VmHWM:") in bytes; -1 where the
// field is missing.
inline long long statusBytes(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long long kb = 0;
    while (status >> key) {
        if (key == field) {
            status >> kb;
            return kb * 1024;
        }
        status.ignore(1 << 20, '\n');
    }
    return -1;
}
