// The design window's ties to the main window: opening it from the
// element in the fields, and taking its dimensions back into them.
// Members of TfrmMain, beside the chart's menu that opens the windows.

#include "Unit1.h"

#include "AnalysisWindow.h"
#include "DesignWindow.h"
#include "SaveDialog.h"
#include "TNumIO2.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "FieldSpinBox.h"

AnalysisWindow *TfrmMain::openAnalysis()
{
    // A window of its own that lives beside this one; it goes when this one does.
    auto *window = new AnalysisWindow(nevik::toDouble(nioDia->Value()), nevik::toDouble(nioLen->Value()),
                                      nevik::toDouble(nioFrekvens->Value()), this, m_analysisStarter);
    window->setSaveNameAsker(&runSaveDialog);
    connect(window, &AnalysisWindow::designOpened, this, [this](DesignWindow *design) { attachDesign(design); });
    window->show();
    return window;
}

void TfrmMain::rcDesignClick()
{
    DesignSettings settings;
    settings.diameterCm = nevik::toDouble(nioDia->Value());
    settings.lengthCm = nevik::toDouble(nioLen->Value());
    settings.frequencyMHz = nevik::toDouble(nioFrekvens->Value());
    auto *window = new DesignWindow(settings, this);
    attachDesign(window);
    window->show();
}

void TfrmMain::attachDesign(DesignWindow *window)
{
    window->setDesignStarter(m_designStarter);
    window->setAnalysisStarter(m_analysisStarter);
    window->setFieldDecimals(std::min(nioDia->FixPointDecPlaces(), nioLen->FixPointDecPlaces()));
    window->setDesignUser([this](const DesignedElement &element) { useDesign(element); });
}

void TfrmMain::useDesign(const DesignedElement &element)
{
    // Both texts first: each change reaction reads the other field.
    nioDia->setValue(element.diameterCm);
    nioLen->setValue(element.lengthCm);
    emit nioDia->OnChange();
    emit nioLen->OnChange();
    AnalysisWindow *analysis = openAnalysis();
    // Set before its first run, which waits for the event loop.
    const QSignalBlocker feed(analysis->feed), gap(analysis->gap);
    analysis->feed->setCurrentIndex(element.layout == electrical::FeedLayout::FlaredEnds ? 1 : 0);
    analysis->gap->setValue(element.gapCm);
}
