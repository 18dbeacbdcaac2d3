#include "FaultReport.h"

#include "MemoryReserve.h"
#include "PosixFileIO.h"

#include <cerrno>
#include <cstring>
#include <new>

#include <unistd.h>

namespace {

// Under an address-space limit the error box took less than a megabyte of
// this; the rest is for what the user reaches for next, Save values above
// all, whose file dialog starts threads (8 MB of stack each) and ends the
// program when one of them cannot allocate: 48 MB was not always enough.
constexpr std::size_t FaultReserveBytes = std::size_t(128) << 20;

// The first error box under an address-space limit grew the program by
// 1.5 MB, later ones by less.
constexpr std::size_t ErrorBoxBytes = std::size_t(8) << 20;

// Nothing allocated: the standard error path runs where memory has run
// out. The text lives as long as the fault does.
const char *faultMessage(const std::exception_ptr &fault) noexcept
{
    try {
        std::rethrow_exception(fault);
    } catch (const std::bad_alloc &) {
        return "Out of memory";
    } catch (const std::exception &e) {
        return e.what();
    } catch (...) {
        return "Unknown error";
    }
}

void writeAll(const char *text) noexcept { ::writeAll(STDERR_FILENO, text, qint64(std::strlen(text))); }

} // namespace

QString faultText(std::exception_ptr fault) { return QString::fromUtf8(faultMessage(fault)); }

void writeFaultToStandardError(std::exception_ptr fault) noexcept
{
    const char *text = faultMessage(fault);
    writeAll(program_invocation_short_name);
    writeAll(": ");
    writeAll(text);
    // The error box's rule for the closing full stop, on the last byte.
    const std::size_t n = std::strlen(text);
    if (n > 0 && static_cast<unsigned char>(text[n - 1]) > '.')
        writeAll(".");
    writeAll("\n");
}

MemoryReserve &faultReserve()
{
    static MemoryReserve reserve(FaultReserveBytes);
    return reserve;
}

void reclaimFaultReserve() noexcept { faultReserve().reclaim(); }

bool errorBoxFits() noexcept { return addressSpaceFree(ErrorBoxBytes); }
