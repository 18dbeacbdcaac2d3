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
    // Takes the block again, but only while as much again is free beyond it:
    // a reserve taken from the last free bytes would leave the user nothing
    // to save or erase with. True when it is held afterwards.
    bool retake() noexcept;

    bool held() const noexcept { return m_block != nullptr; }
    std::size_t size() const noexcept { return m_bytes; }

private:
    std::size_t m_bytes;
    void *m_block = nullptr;
};
