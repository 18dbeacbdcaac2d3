#include "FaultReport.h"

#include "MemoryReserve.h"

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

void writeAll(const char *text, std::size_t size) noexcept
{
    while (size > 0) {
        const ssize_t n = ::write(STDERR_FILENO, text, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text += n;
        size -= std::size_t(n);
    }
}

void writeAll(const char *text) noexcept { writeAll(text, std::strlen(text)); }

} // namespace

QString faultText(std::exception_ptr fault)
{
    try {
        std::rethrow_exception(fault);
    } catch (const std::bad_alloc &) {
        return QStringLiteral("Out of memory");
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

void writeFaultToStandardError(std::exception_ptr fault) noexcept
{
    const char *text = "Unknown error";
    try {
        std::rethrow_exception(fault);
    } catch (const std::bad_alloc &) {
        text = "Out of memory";
    } catch (const std::exception &e) {
        text = e.what();
    } catch (...) {
    }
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
