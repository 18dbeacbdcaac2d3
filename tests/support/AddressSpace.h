#pragma once
// Address-space limits for the tests that run out of memory: the limit is
// what the process uses now plus some room, so that filling it takes
// little time and no resident memory.

#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <sys/resource.h>

constexpr std::size_t Megabyte = std::size_t(1) << 20;

inline std::size_t addressSpaceBytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    std::size_t kb = 0;
    while (status >> key) {
        if (key == "VmSize:") {
            status >> kb;
            return kb * 1024;
        }
        status.ignore(1 << 20, '\n');
    }
    return 0;
}

// Limits the address space to what is in use now plus `room` bytes, for the
// life of the object.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(std::size_t room)
    {
        getrlimit(RLIMIT_AS, &m_old);
        rlimit limited = m_old;
        limited.rlim_cur = addressSpaceBytes() + room;
        m_ok = setrlimit(RLIMIT_AS, &limited) == 0;
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &m_old); }
    bool ok() const { return m_ok; }

private:
    rlimit m_old{};
    bool m_ok = false;
};

// A mapping of `bytes`, or none when the limit refuses it.
struct Mapping {
    explicit Mapping(std::size_t bytes) : size(bytes)
    {
        p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    }
    ~Mapping()
    {
        if (p != MAP_FAILED)
            munmap(p, size);
    }
    bool ok() const { return p != MAP_FAILED; }
    void *p;
    std::size_t size;
};

// Every whole megabyte of address space still free, taken for the life of
// the object.
class FullMemory {
public:
    FullMemory()
    {
        for (void *p;
             (p = mmap(nullptr, Megabyte, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) != MAP_FAILED;)
            m_blocks.push_back(p);
    }
    ~FullMemory()
    {
        for (void *p : m_blocks)
            munmap(p, Megabyte);
    }
    FullMemory(const FullMemory &) = delete;
    FullMemory &operator=(const FullMemory &) = delete;

    // Frees `megabytes` of what it took again.
    void giveBack(std::size_t megabytes)
    {
        for (; megabytes > 0 && !m_blocks.empty(); --megabytes) {
            munmap(m_blocks.back(), Megabyte);
            m_blocks.pop_back();
        }
    }

private:
    std::vector<void *> m_blocks;
};
