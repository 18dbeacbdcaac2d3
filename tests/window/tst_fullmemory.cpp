#include "AddressSpace.h"
#include "FaultReport.h"
#include "MemoryReserve.h"
#include "TNumIO2.h"
#include "TRChart.h"
#include "Unit1.h"

#include <QPushButton>
#include <QtTest>

#include <clocale>
#include <optional>

#include <unistd.h>

namespace {

// The window with its error box counted instead of shown.
class CountingWindow : public TfrmMain {
public:
    int boxes = 0;

protected:
    void showErrorBox(const QString &) override { ++boxes; }
};

// Standard error (file descriptor 2) sent to a file meanwhile; read once
// memory is free again, since reading allocates.
class StandardErrorFile {
public:
    StandardErrorFile() { m_file.open(); }
    bool during(const std::function<void()> &run)
    {
        if (!m_file.isOpen())
            return false;
        fflush(stderr);
        const int saved = dup(STDERR_FILENO);
        dup2(m_file.handle(), STDERR_FILENO);
        run();
        fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
        return true;
    }
    QByteArray text()
    {
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    QTemporaryFile m_file;
};

} // namespace

// The window when memory has run out and the fault reserve is gone too, as
// when what the last refusal freed was taken by something else.
class tst_FullMemory : public QObject {
    Q_OBJECT

private slots:
    void init();
    void refusalWithoutTheReserve_data();
    void refusalWithoutTheReserve();
};

void tst_FullMemory::init()
{
    qputenv("LC_ALL", "C.UTF-8");
    std::setlocale(LC_ALL, "");
}

void tst_FullMemory::refusalWithoutTheReserve_data()
{
    QTest::addColumn<std::size_t>("free"); // megabytes
    QTest::addColumn<int>("boxes");
    QTest::addColumn<QByteArray>("written");
    // A box half-built for want of memory stays behind in the toolkit's
    // lists and ends the program later: none is begun.
    QTest::newRow("no room for a box") << std::size_t(0) << 0 << QByteArray("tst_fullmemory: Out of memory.\n");
    QTest::newRow("room for a box") << std::size_t(32) << 1 << QByteArray();
}

void tst_FullMemory::refusalWithoutTheReserve()
{
    QFETCH(std::size_t, free);
    QFETCH(int, boxes);
    QFETCH(QByteArray, written);
    CountingWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // A Draw that the chart refuses at once, as when its list cannot grow.
    w.rc->setItemCapacityLimit(w.rc->itemCount() + 1000);
    w.nioLen->setValue(4000);
    QCoreApplication::processEvents();

    faultReserve().release();
    StandardErrorFile standardError;
    bool captured = false;
    {
        // Nothing here that may allocate but the Draw: a failed check would.
        const AddressSpaceLimit limit(64 * Megabyte);
        QVERIFY(limit.ok());
        FullMemory full;
        full.giveBack(free);
        captured = standardError.during([&] { QTest::mouseClick(w.btnDraw, Qt::LeftButton); });
    }
    QVERIFY(captured);
    QCOMPARE(standardError.text(), written);
    QCOMPARE(w.boxes, boxes);
    // With memory free again the next refusal has its box, and the reserve
    // is taken back.
    QTest::mouseClick(w.btnDraw, Qt::LeftButton);
    QCOMPARE(w.boxes, boxes + 1);
    QVERIFY(faultReserve().held());
}

QTEST_MAIN(tst_FullMemory)
#include "tst_fullmemory.moc"
