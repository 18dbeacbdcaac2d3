#pragma once
// TfrmMain, the designer's only window.
//
// The window holds no state of its own: every number lives in a control and
// is read back from it at every use. The outline model (src/outline, on the
// arithmetic of src/numeric) does all arithmetic; the widgets (src/widgets)
// know nothing of antennas; the window ties them together, one handler per
// control event. Every handler runs guarded (HandlerGuard, src/ground, as
// the analysis window's do): a fault ends that handler, leaves what it did
// before in place and is shown in the error box; and no handler starts
// inside a long command.
//
//   nioDia / nioLen / nioFrekvens --OnChange--> ratio, chart scales and height
//   btnDraw ---> StreamOutlinePath ---> rc (TRChart) ---> length and percentage
//   btn1ProCent ---> StreamCoordinateRows ---> memo ---Button2---> TextFile
//
// The streams hand each step or row straight on: the chart and the memo are
// the only places the outline is held.
//   rc's context menu (ChartMenu.cpp) ---> save dialog ---> Contour ---> src/export ---> TextFile
//   (the contour and the file are made after the dialog, as long work)
//                                     \--> AnalysisWindow (src/analysis/window), non-modal
//                                     \--> DesignWindow --Use these dimensions--> the fields, as typed,
//                                          then an AnalysisWindow (DesignCommands.cpp)

#include "AnalysisRun.h"
#include "DesignStart.h"
#include "HandlerGuard.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <limits>
#include <optional>

class AnalysisWindow;
class DesignWindow;
struct DesignedElement;
struct ElementInputs;
class LongWork;
class QCheckBox;
class QMenu;
class QPrinter;
class QPlainTextEdit;
class QPushButton;
class TNumIO2;
class TNumLab;
class TRChart;

class TfrmMain : public QWidget, public HandlerGuard {
    Q_OBJECT

public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    TRChart *rc;
    TNumIO2 *nioDia;
    TNumIO2 *nioLen;
    TNumIO2 *nioFrekvens;
    TNumIO2 *nioDiaLen;
    TNumIO2 *nioLengde;
    TNumIO2 *nioShort;
    QPlainTextEdit *memo;
    TNumLab *nlX;
    TNumLab *nlY;
    QCheckBox *CheckBox1;
    QPushButton *btnDraw;
    QPushButton *btn1ProCent;
    QPushButton *Button2;
    QPushButton *btnExit;

    void FormCreate();
    void FormShow();
    void btnDrawClick();
    void btn1ProCentClick();
    void Button2Click();
    void btnExitClick();
    void CheckBox1Click();
    void rcMouseMoveInChart(bool InChart, Qt::KeyboardModifiers Shift, double rMousePosX, double rMousePosY);
    void rcDblClick();
    void nioDiaChange();
    void nioLenChange();
    void nioFrekvensChange();

    // The chart's context menu and its commands (ChartMenu.cpp).
    QMenu *chartMenu() const { return m_chartMenu; }
    void rcContextMenu(const QPoint &pos);
    void rcExportSvgClick();
    void rcExportDxfClick();
    void rcExportPdfClick();
    void rcPrintClick();
    // Opens a window analysing the element in the fields as a dipole.
    void rcAnalysisClick();
    // How that window runs its solver; nec2c unless set (tests stand in).
    void setAnalysisStarter(AnalysisStarter starter) { m_analysisStarter = std::move(starter); }
    // Opens a window that finds the element's size for the frequency in the
    // fields (DesignCommands.cpp); its search runs nec2c unless set.
    void rcDesignClick();
    void setDesignStarter(DesignStarter starter) { m_designStarter = std::move(starter); }
    // D and L into their fields as if typed, the change reactions run as
    // for a keystroke, then the analysis of the new element, with the
    // design's feed and gap.
    void useDesign(const DesignedElement &element);

    // The decimal separator of the saved rows: the regional one when it is a
    // single character, "." otherwise.
    QString rowSeparator() const { return m_rowSeparator; }
    // What Save values writes: the memo's text, line breaks as '\n'.
    QString memoText() const;
    // The name the save dialog offers next.
    QString saveFileName() const { return m_saveFileName; }

protected:
    // The window's dialogs, kept at the edge so that tests can answer them
    // (the error box is HandlerGuard's).
    virtual void showNotice(const QString &text);
    virtual std::optional<QString> askSaveFileName();
    // Save values' question before a save that would lose characters: true
    // to save anyway.
    virtual bool askSaveAnyway(const QString &question);
    virtual std::optional<QString> askExportFileName(const QStringList &filters, const QString &name);
    virtual bool askPrinter(QPrinter &printer);
    // A question answered Yes or Cancel, Cancel the default.
    virtual bool askToGoOn(const QString &question);

    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // While a long command runs, a handler that starts is refused without a
    // word, unless it ends the program: that one stops the command instead.
    // Otherwise it runs in HandlerGuard::guarded.
    enum class WhileBusy { Refuse, Run };
    void guarded(const std::function<void()> &handler, WhileBusy busy = WhileBusy::Refuse);
    template <class Sender, class Signal>
    void handle(Sender *sender, Signal signal, void (TfrmMain::*handler)(), WhileBusy busy = WhileBusy::Refuse);
    void setVerticalRange(long double D);
    void setHorizontalRange(long double L);
    void fitChartHeightToRatio();
    void showAntennaLength(long double L);
    void readRowSeparator();
    void setChartHeight(qint64 height);
    void setUpChartMenu();
    void exportFile(const ElementInputs &in, const QString &filter, const QString &suffix,
                    const std::function<QByteArray(LongWork &)> &make);
    // Tells assistive tools what the chart now shows: the outline of the
    // element in the fields, or nothing.
    void describeChart(bool drawn);
    AnalysisWindow *openAnalysis();
    // Gives a design window, opened here or from an analysis window, this
    // window's fields and starters.
    void attachDesign(DesignWindow *window);

    QString m_rowSeparator = QStringLiteral(".");
    QString m_saveFileName = QStringLiteral("Nevik antenna.txt");
    bool m_shown = false;
    QMenu *m_chartMenu = nullptr;
    QString m_exportFolder; // where the last export went
    AnalysisStarter m_analysisStarter;
    DesignStarter m_designStarter;
    // How many items the chart held when its list last ran out of memory.
    std::size_t m_itemsWhenFull = std::numeric_limits<std::size_t>::max();
};
