#include "Unit1.h"

#include "ClickOnEnter.h"
#include "FaultReport.h"
#include "MemoryReserve.h"
#include "DecimalText.h"
#include "LongWork.h"
#include "Outline.h"
#include "OutlineSinks.h"
#include "OutlineStream.h"
#include "TNumIO2.h"
#include "TMemo.h"
#include "TNumLab.h"
#include "TRChart.h"
#include "SaveDialog.h"
#include "TextFile.h"
#include "WindowTheme.h"
#include "WindowAccessibility.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>
#include <exception>
#include <new>

#include <unistd.h>

using nevik::Extended;

namespace {

const QString WindowCaption = QStringLiteral("Nevik antenna shape designer");
const QString RowsHeader = QStringLiteral("X-value(cm);Y-value(cm)");
const QColor OutlineBlue(0, 0, 255);

// fontconfig does not scan Wine's font folder, where Debian's fonts-wine puts
// its Tahoma-compatible face, so without this "Tahoma" silently becomes a
// wider face and the captions overrun their fields.
QFont windowFont()
{
    static const bool hasTahoma = [] {
        if (QFontDatabase::families().contains(QStringLiteral("Tahoma")))
            return true;
        for (const char *file : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"})
            QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        return QFontDatabase::families().contains(QStringLiteral("Tahoma"));
    }();
    QFont font(hasTahoma ? QStringLiteral("Tahoma") : QStringLiteral("Sans Serif"));
    // Without Tahoma a common sans face at 11 pixels is too wide for the
    // captions; one pixel less keeps them inside their fields.
    font.setPixelSize(hasTahoma ? 11 : 10);
    return font;
}

// A listing keeps its rows as text in the memo, about this much per row with
// the editor's own layout data; the memo may take a quarter of the memory.
constexpr std::size_t MemoBytesPerRow = 600;

std::size_t maxListedRows()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 1'000'000;
    return std::size_t(pages) / 4 * std::size_t(pageSize) / MemoBytesPerRow;
}

// Shows the wait cursor while a command that may run long is busy.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// Shows what was listed however the listing ends. Leaving through a fault,
// a second fault of the memo's would hide the first, which is the one to
// report.
class FlushOnExit {
public:
    explicit FlushOnExit(MemoLines &lines) : m_lines(lines), m_unwinding(std::uncaught_exceptions()) {}
    ~FlushOnExit() noexcept(false)
    {
        if (std::uncaught_exceptions() == m_unwinding) {
            m_lines.flush();
            return;
        }
        try {
            m_lines.flush();
        } catch (...) {
        }
    }
    FlushOnExit(const FlushOnExit &) = delete;
    FlushOnExit &operator=(const FlushOnExit &) = delete;

private:
    MemoLines &m_lines;
    int m_unwinding;
};

struct FieldSettings {
    const char *leftText;
    const char *rightText;
    int decimals;
    double rangeLow;
    double rangeHigh;
    bool readOnly;
    int leftSpace;
    Extended storedValue;
};

TNumIO2 *makeField(QWidget *parent, const FieldSettings &s, const QRect &geometry)
{
    auto *field = new TNumIO2(parent);
    field->setGeometry(geometry);
    field->setLeftText(QString::fromLatin1(s.leftText));
    field->setRightText(QString::fromLatin1(s.rightText));
    field->setFixPointDecPlaces(s.decimals);
    field->setRangeLow(s.rangeLow);
    field->setRangeHigh(s.rangeHigh);
    field->setReadOnly(s.readOnly);
    field->setLeftSpace(s.leftSpace);
    field->setTextBoxWidth(50);
    field->setValue(s.storedValue);
    return field;
}

TNumLab *makeLabel(QWidget *parent, const char *leftText, const QRect &geometry)
{
    auto *label = new TNumLab(parent);
    label->setGeometry(geometry);
    label->setLeftText(QString::fromLatin1(leftText));
    label->setRightText(QStringLiteral("cm"));
    label->setPrecision(1);
    label->setLabelWidth(50);
    label->setLeftSpace(35);
    return label;
}

QPushButton *makeButton(QWidget *parent, const char *text, const QRect &geometry)
{
    auto *button = new QPushButton(QString::fromLatin1(text), parent);
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    nevik::ClickOnEnter(button);
    return button;
}

} // namespace

TfrmMain::TfrmMain(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      HandlerGuard(this)
{
    nevik::InstallWindowAccessibility();
    setWindowTitle(WindowCaption);
    setFont(windowFont());
    resize(1004, 612);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);
    setAutoFillBackground(true);

    // Created first so that a chart taller than its place runs under the
    // controls below it.
    rc = new TRChart(this);
    rc->setGeometry(0, 0, 1004, 517);
    rc->setMargins(50, 20, 20, 40);
    rc->setLineWidth(4);
    rc->setAccessibleName(QStringLiteral("Element outline"));

    nioDia = makeField(this, {"Diameter", "cm", 1, 1, 50, false, 50, 15}, {8, 518, 120, 25});
    nioLen = makeField(this, {"Length", "cm", 1, 1, 100, false, 50, 30}, {140, 518, 120, 25});
    nioFrekvens = makeField(this, {"Frequency", "MHz", 2, 1.5, 200, false, 60, 7.1L}, {291, 519, 141, 24});
    nioDiaLen = makeField(this, {"Diam/Length  ratio 1 : ", "", 2, 0.1, 10, true, 120, 4}, {6, 549, 179, 24});
    nioLengde = makeField(this, {"Antenna length", "m", 3, 0, 1000, true, 85, 0}, {266, 549, 160, 24});
    nioShort = makeField(this, {"Antenna length", "%", 2, 0.5, 10, true, 85, 0.8L}, {266, 580, 159, 24});
    // One caption twice would leave a listener guessing which field it is.
    nioLengde->editor()->setAccessibleName(QStringLiteral("Antenna length (m)"));
    nioShort->editor()->setAccessibleName(QStringLiteral("Antenna length (%)"));

    memo = new TMemo(QStringLiteral("memo"), this);
    memo->setGeometry(456, 519, 153, 85);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setTabChangesFocus(true);
    memo->setAccessibleName(QStringLiteral("Coordinates"));

    nlX = makeLabel(this, "X", {623, 520, 114, 23});
    nlY = makeLabel(this, "Y", {623, 549, 114, 25});

    CheckBox1 = new QCheckBox(QStringLiteral("Grid on"), this);
    CheckBox1->setGeometry(656, 587, 97, 17);

    btnDraw = makeButton(this, "Draw", {8, 579, 75, 25});
    btn1ProCent = makeButton(this, "Calc values", {89, 579, 75, 25});
    Button2 = makeButton(this, "Save values", {170, 579, 75, 25});
    btnExit = makeButton(this, "Exit", {921, 579, 75, 25});
    FollowButtonFace(this, rc, CheckBox1);

    const QWidget *tabOrder[] = {btnDraw, btn1ProCent, btnExit, nioDiaLen, nioShort, nioLengde,
                                 nioFrekvens, nioDia, nioLen, Button2, memo, CheckBox1};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(const_cast<QWidget *>(tabOrder[i - 1]), const_cast<QWidget *>(tabOrder[i]));

    handle(rc, &TRChart::OnDblClick, &TfrmMain::rcDblClick);
    connect(rc, &TRChart::OnMouseMoveInChart, this,
            [this](bool inChart, Qt::KeyboardModifiers shift, double x, double y) {
                guarded([&] { rcMouseMoveInChart(inChart, shift, x, y); });
            });
    handle(nioDia, &TNumIO2::OnChange, &TfrmMain::nioDiaChange);
    handle(nioLen, &TNumIO2::OnChange, &TfrmMain::nioLenChange);
    handle(nioFrekvens, &TNumIO2::OnChange, &TfrmMain::nioFrekvensChange);
    handle(CheckBox1, &QCheckBox::clicked, &TfrmMain::CheckBox1Click);
    handle(btnDraw, &QPushButton::clicked, &TfrmMain::btnDrawClick);
    handle(btn1ProCent, &QPushButton::clicked, &TfrmMain::btn1ProCentClick);
    handle(Button2, &QPushButton::clicked, &TfrmMain::Button2Click);
    // Exit quits, and a quit asked for during a long command stops it first.
    handle(btnExit, &QPushButton::clicked, &TfrmMain::btnExitClick, WhileBusy::Run);
    setUpChartMenu();

    readRowSeparator();
    guarded([this] { FormCreate(); });
    describeChart(false);
}

TfrmMain::~TfrmMain() = default;

template <class Sender, class Signal>
void TfrmMain::handle(Sender *sender, Signal signal, void (TfrmMain::*handler)(), WhileBusy busy)
{
    connect(sender, signal, this,
            [this, handler, busy] { guarded([this, handler] { (this->*handler)(); }, busy); });
}

void TfrmMain::guarded(const std::function<void()> &handler, WhileBusy busy)
{
    // The long command's own dialog takes the input meanwhile; what still
    // gets here (a button pressed through a timer, a queued call) would
    // otherwise run a second command in the middle of the first.
    if (busy == WhileBusy::Refuse && LongWork::running())
        return;
    HandlerGuard::guarded(handler);
}

void TfrmMain::showNotice(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), text, QMessageBox::Ok, this);
    box.exec();
}

bool TfrmMain::askSaveAnyway(const QString &question)
{
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), question, QMessageBox::NoButton,
                    this);
    QPushButton *save = box.addButton(QStringLiteral("&Save anyway"), QMessageBox::AcceptRole);
    box.setDefaultButton(box.addButton(QMessageBox::Cancel));
    box.exec();
    return box.clickedButton() == save;
}

std::optional<QString> TfrmMain::askSaveFileName()
{
    return runSaveDialog(this, {QStringLiteral("Text files (*.txt)"), QStringLiteral("All files (*)")},
                         m_saveFileName);
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown || event->spontaneous())
        return;
    m_shown = true;
    if (const QScreen *s = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
    btnDraw->setFocus();
    guarded([this] { FormShow(); });
}

void TfrmMain::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange)
        readRowSeparator();
    QWidget::changeEvent(event);
}

void TfrmMain::readRowSeparator()
{
    // The numeric locale as Qt's system locale derives it on Unix. Qt reads
    // it once per process, so a settings change would otherwise never show.
    QByteArray name = qgetenv("LC_ALL");
    if (name.isEmpty())
        name = qgetenv("LC_NUMERIC");
    if (name.isEmpty())
        name = qgetenv("LANG");
    const QLocale numeric = name.isEmpty() ? QLocale::system() : QLocale(QString::fromLatin1(name));
    const QString point = numeric.decimalPoint();
    m_rowSeparator = point.size() == 1 ? point : QStringLiteral(".");
}

void TfrmMain::setChartHeight(qint64 height)
{
    // The chart keeps its own minimum; beyond Qt's widget limit nothing can show.
    const int h = int(std::clamp<qint64>(height, 0, QWIDGETSIZE_MAX));
    rc->resize(rc->width(), std::max(h, rc->minimumHeight()));
}

void TfrmMain::FormCreate()
{
    const Extended D = nioDia->Value();
    const Extended L = nioLen->Value();
    nioDiaLen->setValue(nevik::LengthRatio(D, L));
    setVerticalRange(D);
    setHorizontalRange(L);
    fitChartHeightToRatio();
    showAntennaLength(L);
    memo->clear();
}

void TfrmMain::FormShow()
{
    btnDrawClick();
}

void TfrmMain::btnDrawClick()
{
    // A Draw onto a list that ran out of memory is refused at once while
    // memory is still short: computing, and showing its progress, with
    // nothing free could end the program.
    if (rc->itemCount() >= m_itemsWhenFull && !faultReserve().retake())
        throw ChartOutOfMemory();
    // The drawing list grows until memory runs out, and would take the room
    // that the last refusal left free as well: the reserve is taken back
    // first, so that this Draw's refusal has its box too.
    reclaimFaultReserve();
    WaitCursor wait;
    const Extended L = nioLen->Value();
    // A path the chart could not hold is refused before it is computed whole.
    const std::size_t room = rc->itemCapacityLimit() - std::min(rc->itemCount(), rc->itemCapacityLimit());
    LongWork work(this, QStringLiteral("Drawing the outline"), {btnExit});
    work.setOnSlice([this] { rc->ShowGraf(); });
    ChartOutline into(rc, OutlineBlue, &work);
    bool finished = false;
    try {
        finished = work.run([&] { nevik::StreamOutlinePath(nioDia->Value(), L, room / 2, into); });
    } catch (const ChartOutOfMemory &) {
        m_itemsWhenFull = rc->itemCount();
        throw;
    }
    if (!finished) {
        rc->ShowGraf(); // stopped: what was drawn so far stays and shows
        return;
    }
    rc->ShowGraf();
    describeChart(true);
    showAntennaLength(L);
}

void TfrmMain::btn1ProCentClick()
{
    reclaimFaultReserve(); // as for Draw: the listing may fill memory
    WaitCursor wait;
    memo->clear();
    MemoLines lines(memo);
    lines.line(RowsHeader);
    LongWork work(this, QStringLiteral("Listing the coordinates"), {btnExit});
    work.setOnSlice([&lines] { lines.flush(); });
    MemoRows rows(lines, m_rowSeparator, &work);
    // Every listed line ends with its line break, so text typed at the end
    // starts a line of its own. A fault or a stop keeps the rows listed.
    const FlushOnExit shown(lines);
    work.run([&] { nevik::StreamCoordinateRows(nioDia->Value(), nioLen->Value(), maxListedRows(), rows); });
}

void TfrmMain::Button2Click()
{
    const std::optional<QString> name = askSaveFileName();
    if (!name)
        return;
    const ListBytes list = listBytes(textLines(memoText()));
    if (const QString question = charsetLossQuestion(list); !question.isEmpty() && !askSaveAnyway(question))
        return;
    writeFileBytes(*name, list.bytes);
    m_saveFileName = QFileInfo(*name).absoluteFilePath();
}

QString TfrmMain::memoText() const
{
    // toPlainText() would turn no-break spaces into plain ones.
    QString text = memo->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

void TfrmMain::btnExitClick()
{
    QCoreApplication::quit();
}

void TfrmMain::CheckBox1Click()
{
    rc->setGridStyle(CheckBox1->isChecked() ? gsDotLines : gsNone);
}

void TfrmMain::rcMouseMoveInChart(bool, Qt::KeyboardModifiers, double rMousePosX, double rMousePosY)
{
    nlX->setValue(rMousePosX);
    nlY->setValue(rMousePosY);
}

void TfrmMain::rcDblClick()
{
    showNotice(QStringLiteral("Graph will be copied to clipboard!"));
    rc->CopyToClipboard(false);
}

void TfrmMain::nioDiaChange()
{
    const Extended D = nioDia->Value();
    if (!(D > 0))
        return;
    const TRChart::RepaintHold oneRepaint(*rc); // the new scale shows with the erased list
    nioDiaLen->setValue(nevik::LengthRatio(D, nioLen->Value()));
    fitChartHeightToRatio();
    setVerticalRange(D);
    rc->ClearGraf();
    describeChart(false);
}

void TfrmMain::nioLenChange()
{
    const Extended L = nioLen->Value();
    if (!(L > 0))
        return;
    if (nioDia->Value() > L)
        return;
    const TRChart::RepaintHold oneRepaint(*rc); // the new scale shows with the erased list
    nioDiaLen->setValue(nevik::LengthRatio(nioDia->Value(), L));
    fitChartHeightToRatio();
    setHorizontalRange(nioLen->Value());
    rc->ClearGraf();
    describeChart(false);
}

void TfrmMain::nioFrekvensChange()
{
    const Extended f = nioFrekvens->Value();
    if (!(f > 0))
        return;
    showAntennaLength(nioLen->Value());
}

void TfrmMain::setVerticalRange(Extended D)
{
    rc->Scale1Y().setRangeLow(nevik::toDouble(nevik::div(nevik::mul(D, -1), 2)));
    rc->Scale1Y().setRangeHigh(nevik::toDouble(nevik::div(D, 2)));
}

void TfrmMain::setHorizontalRange(Extended L)
{
    rc->Scale1X().setRangeLow(0);
    rc->Scale1X().setRangeHigh(nevik::toDouble(L));
}

void TfrmMain::fitChartHeightToRatio()
{
    // From the ratio as its field shows it, rounded to two decimals.
    setChartHeight(nevik::ChartHeightFor(rc->width(), nioDiaLen->Value()));
}

void TfrmMain::describeChart(bool drawn)
{
    std::optional<nevik::DrawnElement> element;
    if (drawn)
        element = nevik::DrawnElement{nioDia->Value(), nioLen->Value()};
    nevik::DescribeChart(*rc, element);
}

void TfrmMain::showAntennaLength(Extended L)
{
    nioLengde->setValue(nevik::AntennaLength(L));
    // From the length as its field shows it, rounded to three decimals.
    nioShort->setValue(nevik::HalfWavePercent(nioLengde->Value(), nioFrekvens->Value()));
}
