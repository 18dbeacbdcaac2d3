// The chart's context menu: the clipboard copy and the outline's exports.
// Members of TfrmMain, kept apart from the controls and handlers in Unit1.cpp.

#include "Unit1.h"

#include "AnalysisWindow.h"

#include "Contour.h"
#include "DxfExport.h"
#include "LongWork.h"
#include "PdfTemplate.h"
#include "SaveDialog.h"
#include "SvgExport.h"
#include "TNumIO2.h"
#include "TRChart.h"
#include "TextFile.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <functional>
#include <stdexcept>

namespace {

// Opens the chart's menu from the keyboard while a button has the focus:
// the Menu key, or Shift+F10 as everywhere else on the desktop.
class MenuKeys : public QObject {
public:
    MenuKeys(QObject *parent, QWidget *chart, std::function<void(const QPoint &)> openAt)
        : QObject(parent), m_chart(chart), m_openAt(std::move(openAt))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
            if ((key->key() == Qt::Key_Menu && mods == Qt::NoModifier)
                || (key->key() == Qt::Key_F10 && mods == Qt::ShiftModifier)) {
                open();
                return true;
            }
        } else if (event->type() == QEvent::ContextMenu
                   && static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard) {
            open();
            return true;
        }
        return false;
    }

private:
    void open()
    {
        // The chart may run on under the controls below it: the menu opens
        // over the part that shows.
        QRect shown = m_chart->visibleRegion().boundingRect();
        if (shown.isEmpty())
            shown = m_chart->rect();
        m_openAt(shown.center());
    }

    QWidget *m_chart;
    std::function<void(const QPoint &)> m_openAt;
};

ElementInputs fieldInputs(const TNumIO2 *dia, const TNumIO2 *len, const TNumIO2 *frequency)
{
    return {dia->Value(), len->Value(), frequency->Value()};
}

// The contour takes this share of a template's work, the pages the rest.
constexpr double ContourShare = 0.3;

std::vector<nevik::Point> thinnedContour(const ElementInputs &in, LongWork &work, double share = 1)
{
    return nevik::ThinnedContour(in.D, in.L, nevik::ContourTolerance,
                                 [&work, share](double done) { work.progress(done * share); });
}

QString manySheetsQuestion(const TemplateLayout &layout, const QString &act)
{
    return QStringLiteral("The 1:1 template needs %1 sheets of %2. %3 it?")
        .arg(layout.pageCount())
        .arg(layout.pageSize.key(), act); // "A4", "Letter"
}

} // namespace

void TfrmMain::setUpChartMenu()
{
    m_chartMenu = new QMenu(this);
    const auto add = [this](const char *text, const QKeySequence &keys, void (TfrmMain::*handler)()) {
        QAction *action = m_chartMenu->addAction(QString::fromLatin1(text));
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action); // the shortcut works with the menu closed
        connect(action, &QAction::triggered, this,
                [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    add("Copy chart to clipboard", {}, &TfrmMain::rcDblClick);
    m_chartMenu->addSeparator();
    add("Export outline as SVG...", QKeySequence(Qt::CTRL | Qt::Key_E), &TfrmMain::rcExportSvgClick);
    add("Export outline as DXF...", QKeySequence(Qt::CTRL | Qt::Key_D), &TfrmMain::rcExportDxfClick);
    m_chartMenu->addSeparator();
    add("Export 1:1 template as PDF...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P),
        &TfrmMain::rcExportPdfClick);
    add("Print 1:1 template...", QKeySequence(Qt::CTRL | Qt::Key_P), &TfrmMain::rcPrintClick);
    m_chartMenu->addSeparator();
    add("Electrical analysis...", QKeySequence(Qt::CTRL | Qt::Key_R), &TfrmMain::rcAnalysisClick);
    // The design's item joins the menu as the menu opens, after the
    // analysis it leads to; the list above is the menu as the chart's
    // tests pin it. Its shortcut works from the start, the menu closed.
    auto *design = new QAction(QStringLiteral("Design for the frequency..."), this);
    design->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    design->setShortcutContext(Qt::WindowShortcut);
    addAction(design);
    connect(design, &QAction::triggered, this, [this] { guarded([this] { rcDesignClick(); }); });
    connect(m_chartMenu, &QMenu::aboutToShow, this, [this, design] {
        if (!m_chartMenu->actions().contains(design))
            m_chartMenu->addAction(design);
    });

    rc->setContextMenuPolicy(Qt::CustomContextMenu);
    const auto openAt = [this](const QPoint &pos) { guarded([this, pos] { rcContextMenu(pos); }); };
    connect(rc, &QWidget::customContextMenuRequested, this, openAt);
    auto *keys = new MenuKeys(this, rc, openAt);
    for (QPushButton *button : {btnDraw, btn1ProCent, Button2, btnExit})
        button->installEventFilter(keys);
}

void TfrmMain::rcContextMenu(const QPoint &pos)
{
    m_chartMenu->popup(rc->mapToGlobal(pos));
}

std::optional<QString> TfrmMain::askExportFileName(const QStringList &filters, const QString &name)
{
    return runSaveDialog(this, filters, name);
}

bool TfrmMain::askPrinter(QPrinter &printer)
{
    QPrintDialog dialog(&printer, this);
    return dialog.exec() == QDialog::Accepted;
}

bool TfrmMain::askToGoOn(const QString &question)
{
    QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(), question,
                    QMessageBox::Yes | QMessageBox::Cancel, this);
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Yes;
}

// The dialog first, at once; the file is made once it has a name, as long
// work that the user may stop, and nothing is written when stopped.
void TfrmMain::exportFile(const ElementInputs &in, const QString &filter, const QString &suffix,
                          const std::function<QByteArray(LongWork &)> &make)
{
    nevik::CheckContour(in.D, in.L); // an element without an outline is refused before the dialog
    const QString name = exportBaseName(in) + QLatin1Char('.') + suffix;
    // The folder of the last export, else that of the last saved list.
    QString folder = m_exportFolder;
    if (folder.isEmpty() && QFileInfo(m_saveFileName).isAbsolute())
        folder = QFileInfo(m_saveFileName).absolutePath();
    const QString offered = folder.isEmpty() ? name : QDir(folder).filePath(name);
    const std::optional<QString> path =
        askExportFileName({filter, QStringLiteral("All files (*)")}, offered);
    if (!path)
        return;
    LongWork work(this, QStringLiteral("Exporting the outline"), {btnExit});
    QByteArray bytes;
    if (!work.run([&] { bytes = make(work); }))
        return;
    writeFileBytes(*path, bytes);
    m_exportFolder = QFileInfo(*path).absolutePath();
}

void TfrmMain::rcExportSvgClick()
{
    const ElementInputs in = fieldInputs(nioDia, nioLen, nioFrekvens);
    exportFile(in, QStringLiteral("SVG drawings (*.svg)"), QStringLiteral("svg"),
               [in](LongWork &work) { return outlineSvg(in, thinnedContour(in, work)); });
}

void TfrmMain::rcExportDxfClick()
{
    const ElementInputs in = fieldInputs(nioDia, nioLen, nioFrekvens);
    exportFile(in, QStringLiteral("DXF drawings (*.dxf)"), QStringLiteral("dxf"),
               [in](LongWork &work) { return outlineDxf(thinnedContour(in, work)); });
}

void TfrmMain::rcExportPdfClick()
{
    const ElementInputs in = fieldInputs(nioDia, nioLen, nioFrekvens);
    nevik::CheckContour(in.D, in.L);
    const QDate date = QDate::currentDate();
    const QPageSize paper = localePaper();
    // A template too big is refused, and one of many sheets asked about,
    // before the dialog; the layout needs only the element's size.
    const TemplateLayout layout = layoutFor({in, {}, date}, paper);
    if (layout.pageCount() > ManyTemplatePages && !askToGoOn(manySheetsQuestion(layout, QStringLiteral("Export"))))
        return;
    exportFile(in, QStringLiteral("PDF documents (*.pdf)"), QStringLiteral("pdf"), [in, date, paper](LongWork &work) {
        const TemplateContent content{in, thinnedContour(in, work, ContourShare), date};
        return templatePdf(content, paper,
                           [&work](double done) { work.progress(ContourShare + (1 - ContourShare) * done); });
    });
}

void TfrmMain::rcPrintClick()
{
    const ElementInputs in = fieldInputs(nioDia, nioLen, nioFrekvens);
    nevik::CheckContour(in.D, in.L);
    TemplateContent content{in, {}, QDate::currentDate()};
    const TemplateLayout first = layoutFor(content, localePaper()); // a template too big is refused before the dialog
    if (first.pageCount() > ManyTemplatePages && !askToGoOn(manySheetsQuestion(first, QStringLiteral("Print"))))
        return;

    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(localePaper());
    printer.setDocName(QStringLiteral("1:1 template, ") + exportBaseName(in));
    printer.setCreator(ProgramName);
    if (!askPrinter(printer))
        return;
    // The paper picked in the dialog decides the tiles.
    const TemplateLayout layout = layoutFor(content, printer.pageLayout().pageSize());
    printer.setFullPage(true);
    printer.setPageOrientation(layout.orientation);
    LongWork work(this, QStringLiteral("Printing the 1:1 template"), {btnExit});
    const bool printed = work.run([&] {
        content.contour = thinnedContour(in, work, ContourShare);
        paintTemplate(printer, layout, content, [&](double done) {
            try {
                work.progress(ContourShare + (1 - ContourShare) * done);
            } catch (const LongWork::Stopped &) {
                printer.abort(); // the pages so far are not printed either
                throw;
            }
        });
    });
    if (!printed)
        return;
    if (printer.printerState() == QPrinter::Error)
        throw std::runtime_error("The printer reported an error; the template may not have been printed");
}

void TfrmMain::rcAnalysisClick()
{
    openAnalysis();
}
