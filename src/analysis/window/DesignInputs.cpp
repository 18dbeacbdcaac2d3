// The design window's inputs, their captions and the request they make.

#include "DesignWindow.h"

#include "FieldSpinBox.h"
#include "FigureWidgets.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// The largest sizes the limits take, cm: beyond them no grid is solved in
// reasonable time anyway.
constexpr double LargestLimitCm = 2000;

} // namespace

// Creates every input as a member, lays them out and wires their signals and the window's
// shortcuts; the constructor calls it before anything reads goal, keep or the spin boxes, which
// are null until then.
QLayout *DesignWindow::buildInputs()
{
    goal = new QComboBox(this);
    goal->addItems({QStringLiteral("resonance"), QStringLiteral("best match"), QStringLiteral("widest band")});
    keep = new QComboBox(this);
    keep->addItems({QStringLiteral("the Diam/Length ratio"), QStringLiteral("Diameter"), QStringLiteral("Length")});
    // A default DesignLimits gives each size box its smallest allowed value and its starting
    // largest value, while LargestLimitCm caps both.
    const electrical::DesignLimits usual;
    maxLength = numberBox(this, usual.minLengthCm, LargestLimitCm, 1, usual.maxLengthCm, QStringLiteral(" cm"));
    maxDiameter = numberBox(this, usual.minDiameterCm, LargestLimitCm, 1, usual.maxDiameterCm, QStringLiteral(" cm"));
    feed = new QComboBox(this);
    // In the order of the layouts' indices, as the analysis window lists them.
    for (const auto layout : {electrical::FeedLayout::WideEdges, electrical::FeedLayout::FlaredEnds})
        feed->addItem(QString::fromStdString(electrical::layoutName(layout)));
    // Index 1 is FlaredEnds and 0 WideEdges, matching the loop above; request() reads the same
    // mapping back, so reordering the loop means changing both.
    feed->setCurrentIndex(m_settings.layout == electrical::FeedLayout::FlaredEnds ? 1 : 0);
    gap = numberBox(this, electrical::MinGapCm, electrical::MaxGapCm, 2, m_settings.gapCm, QStringLiteral(" cm"));
    gap->setSingleStep(0.1);
    referenceImpedance = numberBox(this, 0.1, 10000, 1, m_settings.referenceOhms, QStringLiteral(" \u03a9"));
    // The SWR limit starts at 2 with two decimals, and its lower end stays above a perfect match
    // of 1.
    swrLimit = numberBox(this, 1.05, 100, 2, 2, QString());
    swrLimit->setSingleStep(0.1);

    designButton = new QPushButton(QStringLiteral("&Design"), this);
    designButton->setToolTip(QStringLiteral("Search for the size (Return)"));
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setToolTip(QStringLiteral("Stop, keeping the best design so far (Escape)"));
    // Cancel stays off until setBusy finds a search or an analysis under way.
    cancelButton->setEnabled(false);
    for (QPushButton *b : {designButton, cancelButton})
        b->setAutoDefault(false);

    auto *grid = new QGridLayout;
    int row = 0, column = 0;
    // Each call puts a right-aligned caption and its input in the next two columns, with the input
    // as the caption's buddy so its & mnemonic focuses it; after four pairs column reaches 8 and
    // the next pair starts a new row.
    const auto add = [&](const QString &caption, QWidget *input, const QString &readName) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(input);
        input->setAccessibleName(readName);
        grid->addWidget(label, row, column++, Qt::AlignRight);
        grid->addWidget(input, row, column++);
        if (column == 8) {
            ++row;
            column = 0;
        }
    };
    add(QStringLiteral("&Goal"), goal, QStringLiteral("Goal"));
    add(QStringLiteral("&Keep"), keep, QStringLiteral("Keep"));
    add(QStringLiteral("Largest &Length"), maxLength, QStringLiteral("Largest Length"));
    add(QStringLiteral("Largest D&iameter"), maxDiameter, QStringLiteral("Largest Diameter"));
    add(QStringLiteral("&Feed"), feed, QStringLiteral("Feed"));
    add(QStringLiteral("g&ap"), gap, QStringLiteral("Feed gap"));
    add(QStringLiteral("Reference impedance (&Z)"), referenceImpedance, QStringLiteral("Reference impedance"));
    add(QStringLiteral("&SWR limit"), swrLimit, QStringLiteral("SWR limit"));
    // After the eight inputs row is 2 and column 0, so the two buttons share a third row, each
    // spanning two columns.
    grid->addWidget(designButton, row, 0, 1, 2);
    grid->addWidget(cancelButton, row, 2, 1, 2);

    // The widest band tries its own ratios: nothing else is kept.
    connect(goal, &QComboBox::currentIndexChanged, this,
            [this] { guarded([this] { keep->setEnabled(!widestBand()); }); });
    // A new limit is read off the analysis already held.
    connect(swrLimit, &QDoubleSpinBox::valueChanged, this, [this] {
        guarded([this] {
            if (!m_analysing)
                showBand();
        });
    });
    // design() rethrows a starter's exception, so it lands in guarded rather than in the signal's
    // caller.
    connect(designButton, &QPushButton::clicked, this, [this] { guarded([this] { design(); }); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { guarded([this] { cancel(); }); });
    // Makes a window-wide action for the given keys that calls the member through guarded;
    // WindowShortcut lets Return, keypad Enter and Escape fire while any child of the window has
    // focus.
    const auto key = [this](QList<QKeySequence> keys, void (DesignWindow::*act)()) {
        auto *action = new QAction(this);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, [this, act] { guarded([this, act] { (this->*act)(); }); });
    };
    key({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}, &DesignWindow::design);
    key({QKeySequence(Qt::Key_Escape)}, &DesignWindow::cancel);
    return grid;
}

// Gathers the range sentence of each of the five spin boxes whose text isUsable rejects, joined by
// "; "; an empty result means every box can be read, which design() checks before calling
// request().
QString DesignWindow::refusedInputs() const
{
    QStringList why;
    for (const FieldSpinBox *box : {maxLength, maxDiameter, gap, referenceImpedance, swrLimit})
        if (!box->isUsable())
            why << box->rangeSentence();
    return why.join(QStringLiteral("; "));
}

// Takes the element's size and the frequency from the settings and everything else from the
// inputs, without checking them.
electrical::DesignRequest DesignWindow::request() const
{
    electrical::DesignRequest r;
    r.start.diameterCm = m_settings.diameterCm;
    r.start.lengthCm = m_settings.lengthCm;
    r.start.gapCm = gap->value();
    r.start.layout = feed->currentIndex() == 1 ? electrical::FeedLayout::FlaredEnds : electrical::FeedLayout::WideEdges;
    r.targetMHz = m_settings.frequencyMHz;
    // Each of the widest band's candidates is matched best: a band is only
    // a band against the reference, and a resonant R far from it has none.
    r.goal = goal->currentIndex() == 0 ? electrical::DesignGoal::Resonance : electrical::DesignGoal::BestMatch;
    // The widest band always keeps the ratio, whatever keep shows; otherwise index 1 keeps
    // Diameter, 2 Length, and any other index, including -1, the ratio.
    r.keep = widestBand()           ? electrical::DesignKeep::Ratio
        : keep->currentIndex() == 1 ? electrical::DesignKeep::Diameter
        : keep->currentIndex() == 2 ? electrical::DesignKeep::Length
                                    : electrical::DesignKeep::Ratio;
    r.limits.maxLengthCm = maxLength->value();
    r.limits.maxDiameterCm = maxDiameter->value();
    r.referenceOhms = referenceImpedance->value();
    return r;
}

// Index 2 of goal is the widest band; request() and design() branch on it.
bool DesignWindow::widestBand() const { return goal->currentIndex() == 2; }
