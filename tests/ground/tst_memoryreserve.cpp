#include "AddressSpace.h"
#include "MemoryReserve.h"

#include <QtTest>

#include <optional>

namespace {

constexpr std::size_t Reserve = 64 * Megabyte;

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
