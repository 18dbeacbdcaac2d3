#include "MemoryReserve.h"

#include <sys/mman.h>

namespace {

void *mapBlock(std::size_t bytes) noexcept
{
    void *p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

} // namespace

MemoryReserve::MemoryReserve(std::size_t bytes) : m_bytes(bytes)
{
    retake();
}

MemoryReserve::~MemoryReserve()
{
    release();
}

void MemoryReserve::release() noexcept
{
    if (!m_block)
        return;
    munmap(m_block, m_bytes);
    m_block = nullptr;
}

bool MemoryReserve::retake() noexcept
{
    if (m_block || m_bytes == 0)
        return m_block != nullptr;
    // Mapped directly rather than through malloc, whose threshold for mapping
    // large blocks would otherwise rise to this size once it is given back.
    void *both = mapBlock(2 * m_bytes);
    if (!both)
        return false;
    munmap(static_cast<char *>(both) + m_bytes, m_bytes);
    m_block = both;
    return true;
}
