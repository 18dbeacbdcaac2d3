// The analysis window's inputs, their captions and what a change does.

#include "AnalysisWindow.h"

#include "AnalysisCharts.h"
#include "FieldSpinBox.h"
#include "Dipole.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace {

// Builds a spin box whose low and high go to setUsualRange and are not a clamp: refusedInputs
// later asks each box isUsable and rangeSentence, so a typed value outside the range is reported,
// not replaced.
FieldSpinBox *numberBox(QWidget *parent, double low, double high, int decimals, const QString &suffix)
{
    auto *box = new FieldSpinBox(parent);
    box->setDecimals(decimals);
    box->setSuffix(suffix);
    box->setUsualRange(low, high);
    return box;
}

} // namespace

QLayout *AnalysisWindow::buildInputs()
{
    // Index 0 is WideEdges and index 1 FlaredEnds; request() maps index 1 to FlaredEnds and every
    // other index to WideEdges, so this list's order and that test must change together.
    feed = new QComboBox(this);
    // In the order of the layouts' indices.
    for (const auto layout : {electrical::FeedLayout::WideEdges, electrical::FeedLayout::FlaredEnds})
        feed->addItem(QString::fromStdString(electrical::layoutName(layout)));
    gap = numberBox(this, electrical::MinGapCm, electrical::MaxGapCm, 2, QStringLiteral(" cm"));
    gap->setValue(1.0);
    gap->setSingleStep(0.1);
    referenceImpedance = numberBox(this, 0.1, 10000, 1, QStringLiteral(" \u03a9"));
    referenceImpedance->setValue(50);
    bandStart = numberBox(this, 0.001, 100000, 3, QStringLiteral(" MHz"));
    bandStop = numberBox(this, 0.001, 100000, 3, QStringLiteral(" MHz"));
    // Zero decimals, yet the box still holds a double, which request() rounds with lround.
    bandPoints = numberBox(this, 2, 1000, 0, QString());

    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setEnabled(false);
    progressBar = new QProgressBar(this);
    // A range of 0 to 1 at 0 shows an empty bar, not Qt's busy bar that a 0 to 0 range would show,
    // until progressed sets the run's total.
    progressBar->setRange(0, 1);
    progressBar->setValue(0);
    progressBar->setAccessibleName(QStringLiteral("Frequencies solved"));
    status = new QLabel(this);
    status->setWordWrap(true);
    status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    saveTouchstoneButton = new QPushButton(QStringLiteral("Save &Touchstone..."), this);
    saveTouchstoneButton->setToolTip(QStringLiteral("The sweep as a Touchstone file (Ctrl+S)"));
    saveCsvButton = new QPushButton(QStringLiteral("Save &CSV..."), this);
    saveDeckButton = new QPushButton(QStringLiteral("Save NEC-2 &deck..."), this);
    // Every button starts disabled: setRunning enables Cancel while a run is under way and the
    // save buttons once one ends with something to save.
    for (QPushButton *b : {cancelButton, saveTouchstoneButton, saveCsvButton, saveDeckButton}) {
        b->setAutoDefault(false);
        b->setEnabled(false);
    }

    auto *grid = new QGridLayout;
    int column = 0;
    // Each call puts a caption and its input in the next two columns of row 0, the caption's buddy
    // taking its mnemonic's focus to the input. Feed fills columns 0 and 1, points 10 and 11, then
    // Cancel takes 12 and the bar 13.
    const auto add = [&](const QString &caption, QWidget *input, const QString &readName) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(input);
        input->setAccessibleName(readName);
        grid->addWidget(label, 0, column++, Qt::AlignRight);
        grid->addWidget(input, 0, column++);
    };
    add(QStringLiteral("&Feed"), feed, QStringLiteral("Feed"));
    add(QStringLiteral("&gap"), gap, QStringLiteral("Feed gap"));
    add(QStringLiteral("Reference impedance (&Z)"), referenceImpedance, QStringLiteral("Reference impedance"));
    add(QStringLiteral("&Band from"), bandStart, QStringLiteral("Band start"));
    add(QStringLiteral("&up to"), bandStop, QStringLiteral("Band stop"));
    add(QStringLiteral("poi&nts"), bandPoints, QStringLiteral("Band points"));
    grid->addWidget(cancelButton, 0, column++);
    grid->addWidget(progressBar, 0, column++);
    // column - 1 is the progress bar's column, so the bar takes the row's spare width.
    grid->setColumnStretch(column - 1, 1);

    // Edits that change what is solved only restart the pause timer, so a burst of edits starts
    // one run once they stop.
    const auto recomputeSoon = [this] { guarded([this] { scheduleRecompute(); }); };
    connect(feed, &QComboBox::currentIndexChanged, this, recomputeSoon);
    for (FieldSpinBox *box : solvedInputs())
        connect(box, &QDoubleSpinBox::valueChanged, this, recomputeSoon);
    // The reference only changes what is read off the impedances held.
    connect(referenceImpedance, &QDoubleSpinBox::valueChanged, this, [this] {
        // No new run is needed: replot redraws the SWR against the held points, setRunning
        // re-evaluates the save buttons, which need a usable reference, and showFigures rewrites
        // the SWR figure.
        guarded([this] {
            replot();
            setRunning(m_running);
            showFigures();
        });
    });

    connect(cancelButton, &QPushButton::clicked, this, [this] { guarded([this] { cancel(); }); });
    // Escape anywhere in the window cancels; cancel does nothing when no run is under way.
    auto *stop = new QAction(this);
    stop->setShortcut(Qt::Key_Escape);
    stop->setShortcutContext(Qt::WindowShortcut);
    addAction(stop);
    connect(stop, &QAction::triggered, this, [this] { guarded([this] { cancel(); }); });

    // Ties a button to saveWith with its file filter, default suffix and the member that writes
    // the file.
    const auto saving = [this](QPushButton *button, const QString &filter, const QString &suffix,
                               void (AnalysisWindow::*write)(const QString &) const) {
        connect(button, &QPushButton::clicked, this,
                [=, this] { guarded([=, this] { saveWith(filter, suffix, write); }); });
    };
    saving(saveTouchstoneButton, QStringLiteral("Touchstone files (*.s1p)"), QStringLiteral("s1p"),
           &AnalysisWindow::saveTouchstone);
    saving(saveCsvButton, QStringLiteral("CSV tables (*.csv)"), QStringLiteral("csv"), &AnalysisWindow::saveCsv);
    saving(saveDeckButton, QStringLiteral("NEC-2 decks (*.nec)"), QStringLiteral("nec"), &AnalysisWindow::saveDeck);
    auto *saveShortcut = new QAction(this);
    saveShortcut->setShortcut(QKeySequence::Save);
    saveShortcut->setShortcutContext(Qt::WindowShortcut);
    addAction(saveShortcut);
    // Ctrl+S goes through the Touchstone button, so it does nothing while that button is disabled,
    // as during a run or against an unusable reference.
    connect(saveShortcut, &QAction::triggered, saveTouchstoneButton, [this] {
        if (saveTouchstoneButton->isEnabled())
            saveTouchstoneButton->click();
    });
    return grid;
}

QList<FieldSpinBox *> AnalysisWindow::solvedInputs() const
{
    // The boxes whose change needs a new run; the reference is left out, as it only changes what
    // is read off impedances already held.
    return {gap, bandStart, bandStop, bandPoints};
}

QString AnalysisWindow::refusedInputs() const
{
    // One sentence per unusable box, then the band's order, checked only when both ends are
    // usable; an empty result lets recompute solve. Start 30 and stop 20 give "Band stop must be
    // above Band start", and so do equal ends, as the test is strictly greater.
    QStringList why;
    for (const FieldSpinBox *box : solvedInputs())
        if (!box->isUsable())
            why << box->rangeSentence();
    if (bandStart->isUsable() && bandStop->isUsable() && !(bandStop->value() > bandStart->value()))
        why << tr("Band stop must be above Band start");
    return why.join(QStringLiteral("; "));
}

AnalysisRequest AnalysisWindow::request() const
{
    // Reads the boxes as they stand, usable or not, so recompute checks refusedInputs before
    // solving it; a points value of 50.4 becomes 50.
    AnalysisRequest r;
    r.dipole.diameterCm = m_diameterCm;
    r.dipole.lengthCm = m_lengthCm;
    r.dipole.gapCm = gap->value();
    r.dipole.layout = feed->currentIndex() == 1 ? electrical::FeedLayout::FlaredEnds
                                                : electrical::FeedLayout::WideEdges;
    r.frequencyMHz = m_frequencyMHz;
    r.band = {bandStart->value(), bandStop->value(), int(std::lround(bandPoints->value()))};
    return r;
}

