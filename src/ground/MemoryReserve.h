#pragma once
// MemoryReserve: address space held back from the allocator, so that telling
// the user that memory ran out does not itself run out of memory.
//
// The block is mapped but never touched: it costs no resident memory, only
// its share of an address-space or commit limit, which is exactly what an
// allocation failure has used up.

#include <cstddef>

class MemoryReserve {
public:
    explicit MemoryReserve(std::size_t bytes);
    ~MemoryReserve();
    MemoryReserve(const MemoryReserve &) = delete;
    MemoryReserve &operator=(const MemoryReserve &) = delete;

    // Hands the block back to the system, for what comes next to use.
    void release() noexcept;
    // Takes the block again, whole, but only while as much again is free
    // beyond it: a reserve taken from the last free bytes would leave the
    // user nothing to save or erase with. A block held short of its size is
    // made whole so. True when a block is held afterwards.
    bool retake() noexcept;
    // Takes the block again even from the last free bytes, whole or as many
    // whole megabytes of it as are free, for a command about to fill memory:
    // what the reserve holds then is what that command leaves for showing
    // its own failure. True when a block is held afterwards.
    bool reclaim() noexcept;

    bool held() const noexcept { return m_block != nullptr; }
    // What the block holds now: its size, or less after a reclaim().
    std::size_t heldBytes() const noexcept { return m_block ? m_held : 0; }
    std::size_t size() const noexcept { return m_bytes; }

private:
    std::size_t m_bytes;
    std::size_t m_held = 0;
    void *m_block = nullptr;
};

// Whether `bytes` of address space are free now: mapped and at once given
// back, so that what is built next can use them.
bool addressSpaceFree(std::size_t bytes) noexcept;
