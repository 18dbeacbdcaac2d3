// The design window over the real nec2c: a best match at 50 Ω for 145 MHz,
// whose full analysis must show at f the SWR the window said it has.

#include "DesignWindow.h"
#include "FieldSpinBox.h"
#include "Impedance.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace electrical;

class tst_DesignWindowNec : public QObject {
    Q_OBJECT

private slots:
    void bestMatchShowsInTheAnalysisSweep();
};

void tst_DesignWindowNec::bestMatchShowsInTheAnalysisSweep()
{
    DesignSettings s;
    s.frequencyMHz = 145;
    DesignWindow w(s);
    w.goal->setCurrentIndex(1);
    QSignalSpy ended(&w, &DesignWindow::designEnded);
    w.design();
    QVERIFY(ended.wait(290000));
    QVERIFY2(w.outcome() && w.outcome()->shape, qPrintable(w.progressText->text()));
    const DesignOutcome &o = *w.outcome();
    QVERIFY2(o.status == DesignOutcome::Status::Found, o.message.c_str());
    QVERIFY2(w.analysisText->text().contains(QStringLiteral("frequencies solved")), qPrintable(w.analysisText->text()));
    const double said = swr(o.atTarget.z, 50);
    QVERIFY2(w.matchText->text().endsWith(QString::fromStdString(swrText(said))), qPrintable(w.matchText->text()));

    // The sweep's two points either side of f, and how far the SWR moves
    // over that step.
    std::vector<NecPoint> sweep = w.sweep();
    std::sort(sweep.begin(), sweep.end(),
              [](const NecPoint &a, const NecPoint &b) { return a.frequencyMHz < b.frequencyMHz; });
    const auto above = std::find_if(sweep.begin(), sweep.end(), [](const NecPoint &p) { return p.frequencyMHz > 145; });
    QVERIFY(above != sweep.begin() && above != sweep.end());
    const double below = swr(std::prev(above)->z, 50), over = swr(above->z, 50);
    const double step = std::abs(over - below);
    qInfo("design: D %.3f L %.3f cm, SWR at 145 MHz %.3f; the sweep: %.3f at %.3f, %.3f at %.3f MHz",
          o.shape->diameterCm, o.shape->lengthCm, said, below, std::prev(above)->frequencyMHz, over,
          above->frequencyMHz);
    QVERIFY2(
        said >= std::min(below, over) - step && said <= std::max(below, over) + step,
        qPrintable(
            QStringLiteral("the window said SWR %1, the sweep shows %2 to %3 round f").arg(said).arg(below).arg(over)));
    QVERIFY2(said < 2, qPrintable(w.matchText->text()));
    QVERIFY2(w.bandText->text().startsWith(QStringLiteral("SWR below 2")), qPrintable(w.bandText->text()));
}

QTEST_MAIN(tst_DesignWindowNec)
#include "tst_designwindownec.moc"
