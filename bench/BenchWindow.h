#pragma once
// What the window benchmarks share: the window with its boxes answered, so
// that a fault or a notice never waits for a person, and the process's own
// memory figures.

#include "Unit1.h"

#include <QString>
#include <QStringList>

#include <fstream>
#include <string>

class QuietWindow : public TfrmMain {
public:
    QStringList errors;

protected:
    void showErrorBox(const QString &text) override { errors << text; }
    void showNotice(const QString &) override {}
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
