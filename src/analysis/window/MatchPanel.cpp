// The match panel's controls, their captions, and its files: the
// measurement it opens and the matched sweep it saves.

#include "MatchPanel.h"

#include "DecimalText.h"
#include "FigureWidgets.h"
#include "SafeSave.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <stdexcept>

// m_source is what saveMatched passes to electrical::touchstone, so the program is set before any
// save can happen.
MatchPanel::MatchPanel(QWidget *parent) : QWidget(parent), HandlerGuard(this)
{
    m_source.program = "nec2c";
    buildControls();
    // Run once before any sweep or file arrives, so the labels start as "No measurement opened"
    // and "No model sweep yet".
    showFigures();
}

void MatchPanel::buildControls()
{
    openButton = new QPushButton(tr("&Open measurement..."), this);
    openButton->setToolTip(tr("A one-port Touchstone file (.s1p) from your analyser"));
    measurementName = figureLabel(this, tr("Measurement"));
    measuredText = figureLabel(this, tr("Measured figures"));
    modelText = figureLabel(this, tr("Model figures"));
    comparisonText = figureLabel(this, tr("Measurement against the model"));

    // Items go in cablePresets() order, so the combo index equals the preset index. cable() and
    // the preset handler both rely on this, with index 0 taken as no cable.
    cablePreset = new QComboBox(this);
    for (const electrical::CablePreset &p : electrical::cablePresets())
        cablePreset->addItem(QString::fromStdString(p.name));
    // Length usual range is 0 to 1000 m with two decimals, starting at 0. Velocity factor is 0.1
    // to 1 with three decimals, starting at 0.66, and choosing a preset overwrites it.
    cableLength = numberBox(this, 0, 1000, 2, 0, QStringLiteral(" m"));
    velocityFactor = numberBox(this, 0.1, 1, 3, 0.66, QString());
    velocityFactor->setSingleStep(0.01);
    cableLoss = new QCheckBox(tr("ta&ke in its loss"), this);
    cableLoss->setChecked(true);
    cableLoss->setAccessibleName(tr("Count the cable's loss"));

    transformer = new QComboBox(this);
    transformer->addItems({QStringLiteral("1:1"), QStringLiteral("1:4"), QStringLiteral("1:9"), tr("custom")});
    // The 1:x ratio is read only when the fourth transformer entry, "custom", is chosen.
    customRatio = numberBox(this, 0.01, 100, 2, 2, QString());
    loadingCoil = new QCheckBox(tr("loading coil &at the element"), this);
    loadingCoil->setAccessibleName(tr("Loading coil at the element"));
    loadingCoil->setToolTip(tr("A coil that resonates a short element at the entered frequency, before the network"));
    coilQ = numberBox(this, 1, 10000, 0, 200, QString());
    coilText = figureLabel(this, tr("Loading coil"));

    networks = new QListWidget(this);
    networks->setSelectionMode(QAbstractItemView::SingleSelection);
    networks->setMinimumHeight(5 * fontMetrics().height());
    status = figureLabel(this, tr("Match status"));
    saveMatchedButton = new QPushButton(tr("Save matched swee&p as Touchstone..."), this);
    // Neither button becomes the default that Return presses, so finishing a number with Return
    // triggers no open or save.
    for (QPushButton *b : {openButton, saveMatchedButton})
        b->setAutoDefault(false);
    // Stays disabled until chosenChanged finds a matched sweep to save.
    saveMatchedButton->setEnabled(false);

    auto *grid = new QGridLayout;
    int row = 0;
    // Puts the caption right-aligned at column and the input at column + 1, both on the current
    // row. It does not advance row, so each caller steps row itself.
    const auto add = [&](const QString &caption, QWidget *input, const QString &readName, int column) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(input);
        input->setAccessibleName(readName);
        grid->addWidget(label, row, column, Qt::AlignRight);
        grid->addWidget(input, row, column + 1);
    };
    grid->addWidget(openButton, row, 0, 1, 2);
    grid->addWidget(measurementName, row++, 2, 1, 4);
    add(tr("Cable t&ype"), cablePreset, tr("Cable"), 0);
    add(tr("&length"), cableLength, tr("Cable length"), 2);
    add(tr("&velocity factor"), velocityFactor, tr("Velocity factor"), 4);
    grid->addWidget(cableLoss, row++, 6);
    add(tr("T&ransformer"), transformer, tr("Transformer"), 0);
    add(tr("1:&x"), customRatio, tr("Custom transformer ratio"), 2);
    grid->addWidget(loadingCoil, row, 4, 1, 2);
    ++row;
    add(tr("coil &Q"), coilQ, tr("Coil Q"), 0);
    grid->addWidget(coilText, row++, 2, 1, 5);
    auto *networksLabel = new QLabel(tr("L net&works"), this);
    networksLabel->setBuddy(networks);
    networks->setAccessibleName(tr("L networks"));

    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    for (QLabel *l : {measuredText, modelText, comparisonText})
        box->addWidget(l);
    box->addLayout(grid);
    box->addWidget(networksLabel);
    box->addWidget(networks, 1);
    box->addWidget(status);
    box->addWidget(saveMatchedButton, 0, Qt::AlignLeft);

    // Every handler runs through guarded, including those whose callees throw: openMeasurement on
    // an unreadable file and saveAsked without a save asker.
    connect(openButton, &QPushButton::clicked, this, [this] { guarded([this] { openAsked(); }); });
    connect(saveMatchedButton, &QPushButton::clicked, this, [this] { guarded([this] { saveAsked(); }); });
    // The cable boxes are enabled or disabled before moveMeasurement runs, because refusedInputs
    // checks only enabled boxes. Setting the preset's velocity factor also emits valueChanged, so
    // moveMeasurement may run twice with the same inputs.
    connect(cablePreset, &QComboBox::currentIndexChanged, this, [this](int i) {
        guarded([this, i] {
            const electrical::CablePreset &p = electrical::cablePresets().at(std::size_t(i));
            const bool none = i == 0;
            cableLength->setEnabled(!none);
            velocityFactor->setEnabled(!none);
            cableLoss->setEnabled(!none);
            if (!none)
                velocityFactor->setValue(p.velocityFactor);
            moveMeasurement();
        });
    });
    // These boxes start disabled to match preset index 0. The handler above was connected after
    // the items were added, so it never ran for index 0.
    cableLength->setEnabled(false);
    velocityFactor->setEnabled(false);
    cableLoss->setEnabled(false);
    for (FieldSpinBox *b : {cableLength, velocityFactor})
        connect(b, &QDoubleSpinBox::valueChanged, this, [this] { guarded([this] { moveMeasurement(); }); });
    connect(cableLoss, &QCheckBox::toggled, this, [this] { guarded([this] { moveMeasurement(); }); });

    customRatio->setEnabled(false);
    connect(transformer, &QComboBox::currentIndexChanged, this, [this](int i) {
        guarded([this, i] {
            // Index 3 is the "custom" entry, the only one that reads customRatio.
            customRatio->setEnabled(i == 3);
            rematch();
        });
    });
    connect(customRatio, &QDoubleSpinBox::valueChanged, this, [this] { guarded([this] { rematch(); }); });
    connect(coilQ, &QDoubleSpinBox::valueChanged, this, [this] { guarded([this] { rematch(); }); });
    connect(loadingCoil, &QCheckBox::toggled, this, [this] { guarded([this] { rematch(); }); });
    // rematch blocks this list's signals while it rebuilds it, so this handler fires only on the
    // user's own choice.
    connect(networks, &QListWidget::currentRowChanged, this, [this] { guarded([this] { chosenChanged(); }); });
}

void MatchPanel::openMeasurement(const QString &path)
{
    // The file is read into a local first. If readTouchstoneFile throws, m_raw, m_name and
    // m_folder keep what they had.
    electrical::Measurement read = electrical::readTouchstoneFile(QFile::encodeName(path).toStdString());
    m_raw = std::move(read);
    m_name = QFileInfo(path).fileName();
    // The folder becomes the starting place for the next open and save dialogs.
    m_folder = QFileInfo(path).absolutePath();
    moveMeasurement();
}

void MatchPanel::openAsked()
{
    const QStringList filters{tr("Touchstone one-port files (*.s1p *.S1P)"), tr("All files (*)")};
    std::optional<QString> path;
    // An injected asker takes the filter list as is, while QFileDialog needs the filters joined
    // with ";;". Either way an empty choice or nullopt means the user cancelled and nothing opens.
    if (m_askOpen)
        path = m_askOpen(this, filters, m_folder);
    else {
        const QString chosen =
            QFileDialog::getOpenFileName(this, tr("Open measurement"), m_folder, filters.join(QStringLiteral(";;")));
        if (!chosen.isEmpty())
            path = chosen;
    }
    if (path)
        openMeasurement(*path);
}

void MatchPanel::saveMatched(const QString &path) const
{
    // m_referenceOhms is copied into a local copy of m_source, because this method is const.
    electrical::SweepSource s = m_source;
    s.referenceOhms = m_referenceOhms;
    std::string text = electrical::touchstone(s, matched());
    const int row = networks->currentRow();
    std::string through = "! matched through";
    if (m_chain.loadingCoilHenry > 0)
        through += " a loading coil of "
            + electrical::partText({electrical::PartKind::Inductor, m_chain.loadingCoilHenry}) + ",";
    // A custom ratio of 2 gives "a 1:2 transformer". The coil part appears only when rematch set a
    // coil, and the network only when a valid row is chosen.
    through += " a 1:" + nevik::ShortestText(m_chain.transformerRatio) + " transformer";
    if (row >= 0 && std::size_t(row) < m_networks.size())
        through += " and " + electrical::networkText(m_networks[std::size_t(row)]);
    // An infinite coil Q is written as "ideal" rather than as a number.
    through += "; coil Q " + (std::isinf(m_chain.coilQ) ? std::string("ideal") : nevik::ShortestText(m_chain.coilQ));
    // The comment line goes after the first line of the text. If the text holds no newline, find
    // gives npos, npos + 1 wraps to 0, and the line goes first.
    text.insert(text.find('\n') + 1, through + "\n");
    writeFileBytes(path, QByteArray::fromStdString(text));
}

void MatchPanel::saveAsked()
{
    // Unlike opening, saving has no QFileDialog fallback, so a panel without a save asker refuses.
    if (!m_askSave)
        throw std::runtime_error("This panel has no save dialog");
    const QString name = QStringLiteral("Nevik matched dipole.s1p");
    const std::optional<QString> path = m_askSave(this, {tr("Touchstone files (*.s1p)"), tr("All files (*)")},
                                                  m_folder.isEmpty() ? name : m_folder + '/' + name);
    if (path)
        saveMatched(*path);
}
