#include "MemoryReserve.h"

#include <QtTest>

#include <optional>

#include <fstream>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <sys/resource.h>

namespace {

constexpr std::size_t Megabyte = std::size_t(1) << 20;
constexpr std::size_t Reserve = 64 * Megabyte;

std::size_t addressSpaceBytes()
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
        for (void *p; (p = mmap(nullptr, Megabyte, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0))
                      != MAP_FAILED;)
            m_blocks.push_back(p);
    }
    ~FullMemory()
    {
        for (void *p : m_blocks)
            munmap(p, Megabyte);
    }
    FullMemory(const FullMemory &) = delete;
    FullMemory &operator=(const FullMemory &) = delete;

private:
    std::vector<void *> m_blocks;
};

} // namespace

class tst_MemoryReserve : public QObject {
    Q_OBJECT

private slots:
    void takenOnlyWithAsMuchAgainFree_data();
    void takenOnlyWithAsMuchAgainFree();
    void releaseLeavesItsRoomToOthers();
    void reclaimTakesBackWhatTheBoxLeft_data();
    void reclaimTakesBackWhatTheBoxLeft();
};

void tst_MemoryReserve::takenOnlyWithAsMuchAgainFree_data()
{
    QTest::addColumn<double>("room"); // in reserves
    QTest::addColumn<bool>("held");
    QTest::newRow("room for three") << 3.0 << true;
    QTest::newRow("room for a little more than two") << 2.2 << true;
    QTest::newRow("room for one and a half") << 1.5 << false;
    QTest::newRow("room for less than one") << 0.5 << false;
}

void tst_MemoryReserve::takenOnlyWithAsMuchAgainFree()
{
    QFETCH(double, room);
    QFETCH(bool, held);
    const AddressSpaceLimit limit(std::size_t(room * double(Reserve)));
    QVERIFY(limit.ok());
    MemoryReserve reserve(Reserve);
    QCOMPARE(reserve.held(), held);
    // What it held it keeps: a second chance changes nothing.
    QCOMPARE(reserve.retake(), held);
}

void tst_MemoryReserve::releaseLeavesItsRoomToOthers()
{
    const AddressSpaceLimit limit(3 * Reserve);
    QVERIFY(limit.ok());
    MemoryReserve reserve(Reserve);
    QVERIFY(reserve.held());
    // The rest of the room taken up: a block of the reserve's size no
    // longer fits ...
    Mapping filler(3 * Reserve / 2);
    QVERIFY(filler.ok());
    QVERIFY(!Mapping(Reserve).ok());
    // ... until the reserve is given up.
    reserve.release();
    QVERIFY(!reserve.held());
    {
        const Mapping box(Reserve * 9 / 10);
        QVERIFY(box.ok());
    }
    // With only its own room free it is not taken back: that room is the
    // program's to go on with.
    QVERIFY(!reserve.retake());
    QVERIFY(Mapping(Reserve).ok());
}

void tst_MemoryReserve::reclaimTakesBackWhatTheBoxLeft_data()
{
    QTest::addColumn<std::size_t>("kept"); // by the box, once it is gone
    QTest::addColumn<bool>("held");
    QTest::newRow("the box gave all back") << std::size_t(0) << true;
    QTest::newRow("the box kept its icons and fonts") << 3 * Megabyte / 2 << true;
    QTest::newRow("the box kept almost all") << Reserve - Megabyte << true;
    QTest::newRow("the box kept all") << Reserve << false;
}

// Memory is full but for the reserve, which an error box borrowed and gave
// back, maybe short of what it kept: a command about to fill memory takes
// that room back first, every whole megabyte of it, and the reserve comes
// back whole once memory is free again.
void tst_MemoryReserve::reclaimTakesBackWhatTheBoxLeft()
{
    QFETCH(std::size_t, kept);
    QFETCH(bool, held);
    const AddressSpaceLimit limit(3 * Reserve);
    QVERIFY(limit.ok());
    MemoryReserve reserve(Reserve);
    QVERIFY(reserve.held());
    std::optional<FullMemory> full;
    full.emplace();
    QVERIFY(!Mapping(Megabyte).ok());
    reserve.release();
    {
        const Mapping box(Reserve * 9 / 10);
        QVERIFY(box.ok());
    }
    const Mapping keptByBox(kept);
    QVERIFY(kept == 0 || keptByBox.ok());

    QCOMPARE(reserve.reclaim(), held);
    QCOMPARE(reserve.held(), held);
    QVERIFY(!Mapping(Megabyte).ok()); // nothing left for the command to take
    if (!held)
        return;
    QVERIFY(reserve.heldBytes() + kept + Megabyte > Reserve);
    QVERIFY(reserve.heldBytes() <= Reserve - kept);
    const std::size_t shortBlock = reserve.heldBytes();
    // As long as memory stays full the short block is what it keeps ...
    QVERIFY(reserve.retake());
    QCOMPARE(reserve.heldBytes(), shortBlock);
    // ... and once it is free again the reserve is whole, with as much
    // again left beside it.
    full.reset();
    QVERIFY(reserve.retake());
    QCOMPARE(reserve.heldBytes(), Reserve);
    QVERIFY(Mapping(Reserve).ok());
}

QTEST_APPLESS_MAIN(tst_MemoryReserve)
#include "tst_memoryreserve.moc"
