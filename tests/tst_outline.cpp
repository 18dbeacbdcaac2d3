/*
 * A Qt test runner with one slot, which reports itself skipped.
 */
#include <QtTest>

class Tst : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QSKIP("not written yet"); }
};

QTEST_MAIN(Tst)
#include "tst_outline.moc"
