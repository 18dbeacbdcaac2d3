#pragma once
// The save tests run their own program again as a helper (as another user,
// or under strace) that saves once and ends.

#include "SafeSave.h"

#include <QByteArray>
#include <QFile>

#include <cstdio>
#include <cstdlib>

// What a fault other than a refused save does to the helper: count as a
// refusal, or end it as a crash would, so that the test cannot take it for
// a refusal.
enum class OtherFaults { Refuse, Abort };

// When the environment names a target under `variable`, this run is the
// helper: it saves `bytes` to the target and ends the program, with 0, or
// with 3 and the error's text on stdout. Otherwise returns false.
inline bool runAsSaveHelper(const char *variable, const QByteArray &bytes, OtherFaults others)
{
    const QByteArray target = qgetenv(variable);
    if (target.isNull())
        return false;
    try {
        writeFileBytes(QFile::decodeName(target), bytes);
    } catch (const FileWriteError &e) {
        std::fputs(e.what(), stdout);
        std::fflush(stdout);
        std::_Exit(3);
    } catch (...) {
        if (others == OtherFaults::Abort)
            std::abort();
        std::_Exit(3);
    }
    std::_Exit(0);
}
