#include "MemoryReserve.h"

#include <sys/mman.h>

namespace {

constexpr std::size_t Megabyte = std::size_t(1) << 20;

void *mapBlock(std::size_t bytes) noexcept
{
    void *p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

} // namespace

MemoryReserve::MemoryReserve(std::size_t bytes) : m_bytes(bytes) { retake(); }

MemoryReserve::~MemoryReserve() { release(); }

void MemoryReserve::release() noexcept
{
    if (!m_block)
        return;
    munmap(m_block, m_held);
    m_block = nullptr;
    m_held = 0;
}

bool MemoryReserve::retake() noexcept
{
    if ((m_block && m_held == m_bytes) || m_bytes == 0)
        return m_block != nullptr;
    // Mapped directly rather than through malloc, whose threshold for mapping
    // large blocks would otherwise rise to this size once it is given back.
    // What a short block holds counts as free here: it is given up for the
    // whole one.
    void *both = mapBlock(2 * m_bytes - m_held);
    if (!both)
        return m_block != nullptr;
    munmap(static_cast<char *>(both) + m_bytes, m_bytes - m_held);
    release();
    m_block = both;
    m_held = m_bytes;
    return true;
}

bool MemoryReserve::reclaim() noexcept
{
    if (m_block || m_bytes == 0)
        return m_block != nullptr;
    if ((m_block = mapBlock(m_bytes))) {
        m_held = m_bytes;
        return true;
    }
    // The largest whole number of megabytes that still maps: what the last
    // error box kept (fonts, icons) is seldom given back, so the room it
    // borrowed may come back a little short.
    std::size_t low = 0, high = m_bytes / Megabyte;
    while (high - low > 1) {
        const std::size_t mid = low + (high - low) / 2;
        if (void *p = mapBlock(mid * Megabyte)) {
            munmap(p, mid * Megabyte);
            low = mid;
        } else {
            high = mid;
        }
    }
    if (low == 0 || !(m_block = mapBlock(low * Megabyte)))
        return false;
    m_held = low * Megabyte;
    return true;
}

bool addressSpaceFree(std::size_t bytes) noexcept
{
    void *p = mapBlock(bytes);
    if (!p)
        return false;
    munmap(p, bytes);
    return true;
}
