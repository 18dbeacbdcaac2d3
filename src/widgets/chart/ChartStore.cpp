/*
 * Stores the drawing list in fixed blocks and grows it one block at a time, taking a prepared
 * spare block before allocating a new one. The inline append in the header compares the count with
 * m_room only, and updateRoom keeps m_room at the smaller of the cap and the block capacity, so
 * that one comparison catches both the cap and a full last block. The styled append opens runs and
 * clears the opacity flag. clear hands the blocks to the caller, who later passes them to release;
 * on glibc, release also trims the heap after a large list.
 */
#include "ChartStore.h"

#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <unistd.h>

namespace chart {

namespace {

// Whole blocks' worth of items in a quarter of physical memory. If sysconf reports nothing usable,
// the cap is 256 << 20 items.
std::size_t defaultCapacityLimit()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return std::size_t(256) << 20;
    const std::size_t blocks = std::size_t(pages) / 4 * std::size_t(pageSize) / sizeof(ChartStore::Block);
    return blocks * ChartStore::BlockSize;
}

// Grows the capacity ahead, doubling with at least 8 slots, so the push_back or insert that
// follows cannot reallocate and so cannot throw.
template <class T> void reserveOneMore(std::vector<T> &v)
{
    if (v.size() == v.capacity())
        v.reserve(std::max<std::size_t>(8, 2 * v.size()));
}

} // namespace

ChartStore::ChartStore() : m_limit(defaultCapacityLimit()) {}

// At the cap this stays below the block capacity, and makeRoom's first check throws.
void ChartStore::updateRoom() { m_room = std::min(m_limit, m_blocks.size() * BlockSize); }

void ChartStore::setLimit(std::size_t items)
{
    m_limit = items;
    updateRoom();
}

// Also reached when the cap was lowered below the count: the first check then throws before
// anything changes.
void ChartStore::makeRoom()
{
    if (m_count >= m_limit)
        throw StoreFull();
    if (m_count == m_blocks.size() * BlockSize) {
        try {
            reserveOneMore(m_blocks);
            if (m_spare.empty()) {
                m_blocks.push_back(std::unique_ptr<Block>(new Block));
            } else {
                m_blocks.push_back(std::move(m_spare.back()));
                m_spare.pop_back();
            }
        } catch (const std::bad_alloc &) {
            throw StoreFull();
        }
        // m_last moves only after the block is safely in m_blocks, so a failure leaves put's
        // target as it was.
        m_last = m_blocks.back().get();
    }
    updateRoom();
}

void ChartStore::append(bool line, double x, double y, const Style &style)
{
    if (m_count >= m_limit)
        throw StoreFull();
    // A run is opened only when the style differs from the last run's. Alternating between two
    // styles opens a run each time but stores each style once.
    const bool newRun = m_runs.empty() || m_styles[m_runs.back().style] != style;
    // Everything that can fail is allocated before anything is written.
    if (newRun) {
        try {
            reserveOneMore(m_runs);
            reserveOneMore(m_styles);
        } catch (const std::bad_alloc &) {
            throw StoreFull();
        }
    }
    // The item's place is secured before any run or style is written, so a StoreFull from here
    // leaves runs, styles and count untouched.
    if (m_count >= m_room)
        makeRoom();
    if (newRun) {
        auto it = std::find(m_styles.begin(), m_styles.end(), style);
        if (it == m_styles.end()) {
            it = m_styles.insert(it, style);
            // The flag only ever goes from true to false here; clear alone sets it back.
            m_opaque = m_opaque && style.color.alpha() == 255;
        }
        // The run starts at m_count before put increments it, so its first item is the one being
        // appended.
        m_runs.push_back({m_count, std::uint32_t(it - m_styles.begin())});
    }
    put(line, x, y);
}

void ChartStore::prepareSpare(std::size_t blocks) noexcept
{
    // A smaller request frees the surplus first, so the spare never exceeds `blocks`.
    if (m_spare.size() > blocks)
        m_spare.resize(blocks);
    try {
        m_spare.reserve(blocks);
        // Value-initialised: the zeroing touches every page now.
        while (m_spare.size() < blocks)
            m_spare.push_back(std::unique_ptr<Block>(new Block()));
    } catch (const std::bad_alloc &) {
        // Memory is short: what is left belongs to the list and the user.
        Blocks().swap(m_spare);
    }
}

ChartStore::Blocks ChartStore::clear()
{
    // Swapping with an empty vector frees both the spare blocks and the pointer array's capacity.
    Blocks().swap(m_spare);
    Blocks blocks = std::exchange(m_blocks, {});
    m_last = nullptr;
    m_room = 0;
    m_runs.clear();
    m_styles.clear();
    m_count = 0;
    m_opaque = true;
    return blocks;
}

void ChartStore::release(Blocks &blocks) noexcept
{
    // Below this, what the allocator keeps is its ordinary working set.
    constexpr std::size_t TrimAfterBytes = std::size_t(8) << 20;
    // The size is read before the swap empties `blocks`.
    const bool large = blocks.size() * sizeof(Block) >= TrimAfterBytes;
    Blocks().swap(blocks);
#ifdef __GLIBC__
    if (large)
        malloc_trim(0);
#endif
}

std::size_t ChartStore::memoryBytes() const
{
    // sizeof(m_blocks[0]) is not evaluated, so it is valid even when m_blocks is empty.
    return (m_blocks.size() + m_spare.size()) * sizeof(Block) +
           (m_blocks.capacity() + m_spare.capacity()) * sizeof(m_blocks[0]) +
           m_styles.capacity() * sizeof(Style) + m_runs.capacity() * sizeof(StyleRun);
}

// upper_bound finds the first run that starts after i, and the run before it holds i. With runs
// starting at 0, 5 and 9, i = 5 finds the run at 9 and steps back to the run at 5. The list must
// hold at least one item, so the first run exists and starts at 0.
std::vector<StyleRun>::const_iterator ChartStore::runOf(std::size_t i) const
{
    return std::upper_bound(m_runs.begin(), m_runs.end(), i,
                            [](std::size_t item, const StyleRun &r) { return item < r.start; }) - 1;
}

} // namespace chart
