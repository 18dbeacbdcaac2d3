#pragma once
// The chart's drawing list: pen moves and lines in data units, in order,
// each with the style it was appended under. Items live in small fixed
// blocks, so growing never copies the list nor needs a second copy of it in
// memory: 16 bytes and a bit per item, a block's unused part at most about
// 16 kB. Styles are kept once each; items refer to them through runs of
// equal style.

#include <QColor>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace chart {

struct Point {
    double x;
    double y;
};

struct Style {
    QColor color;
    Qt::PenStyle pen;
    int width;
    bool operator==(const Style &) const = default;
};

// Items [start, next run's start) share one style.
struct StyleRun {
    std::size_t start;
    std::uint32_t style;
};

// Thrown when an item cannot be stored; the list is then as it was.
struct StoreFull {};

class ChartStore {
public:
    static constexpr std::size_t BlockShift = 10;
    static constexpr std::size_t BlockSize = std::size_t(1) << BlockShift;

    struct Block {
        Point points[BlockSize];
        std::uint64_t lines[BlockSize / 64]; // bit k set: item k is a line, else a pen move

        bool isLine(std::size_t k) const { return (lines[k >> 6] >> (k & 63)) & 1; }
    };

    ChartStore();

    // Appends one item in the style of the item before. Both appends throw
    // StoreFull, leaving the list intact, at the cap or when memory runs out.
    void append(bool line, double x, double y)
    {
        if (m_count >= m_room) [[unlikely]]
            makeRoom();
        put(line, x, y);
    }
    // Appends one item in `style`: it opens a new run unless the last run
    // has that style already. The first item needs this one.
    void append(bool line, double x, double y, const Style &style);

    using Blocks = std::vector<std::unique_ptr<Block>>;
    // Empties the list and hands over its storage: giving the memory back
    // takes time in proportion to its size, which the caller may spend
    // once the emptied picture is on the screen. The spare blocks are freed
    // at once.
    [[nodiscard]] Blocks clear();
    // Makes `blocks` spare blocks ready, their pages already in memory,
    // for the list's next growth to take before it allocates: a fresh page
    // costs the system a fault on first touch, and a list that grows by an
    // outline at a time would wait on hundreds of them. Holds that many at
    // most afterwards; on allocation failure holds none. Never throws.
    void prepareSpare(std::size_t blocks) noexcept;
    std::size_t blockCount() const { return m_blocks.size(); }
    // Frees what clear() handed over. After a large list the allocator is
    // asked to give its free pages back too: it keeps them otherwise, and
    // the program would go on holding the memory of its largest drawing.
    static void release(Blocks &blocks) noexcept;

    std::size_t size() const { return m_count; }
    std::size_t limit() const { return m_limit; }
    void setLimit(std::size_t items);
    // Bytes held, allocated but unused space and spare blocks included.
    std::size_t memoryBytes() const;

    const Block &block(std::size_t b) const { return *m_blocks[b]; }
    const Point &point(std::size_t i) const { return m_blocks[i >> BlockShift]->points[i & (BlockSize - 1)]; }
    bool isLine(std::size_t i) const { return m_blocks[i >> BlockShift]->isLine(i & (BlockSize - 1)); }

    const std::vector<StyleRun> &runs() const { return m_runs; }
    const Style &style(const StyleRun &run) const { return m_styles[run.style]; }
    // The run that holds item i.
    std::vector<StyleRun>::const_iterator runOf(std::size_t i) const;
    // True when every style in use paints fully opaque pixels.
    bool opaque() const { return m_opaque; }

private:
    // Item m_count goes into the last block, which makeRoom has provided.
    void put(bool line, double x, double y)
    {
        const std::size_t k = m_count & (BlockSize - 1);
        m_last->points[k] = {x, y};
        std::uint64_t &word = m_last->lines[k >> 6];
        word = (word & ~(std::uint64_t(1) << (k & 63))) | (std::uint64_t(line) << (k & 63));
        ++m_count;
    }
    // Adds a block when the last one is full; throws StoreFull at the cap or
    // when memory runs out.
    void makeRoom();
    void updateRoom();

    Blocks m_blocks;
    Blocks m_spare;
    Block *m_last = nullptr;
    std::size_t m_count = 0;
    std::size_t m_room = 0; // items that fit before makeRoom is needed
    std::size_t m_limit;
    std::vector<Style> m_styles;
    std::vector<StyleRun> m_runs;
    bool m_opaque = true;
};

} // namespace chart
