// The plots' views: one at a time, chosen by its tab, its mnemonic or
// Ctrl+1, Ctrl+2, Ctrl+3.

#include "AnalysisCharts.h"

#include "SmithChart.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QResizeEvent>
#include <QTabWidget>
#include <QVBoxLayout>

void AnalysisCharts::buildViews()
{
    m_smith = new SmithChart(this);
    m_smith->setAccessibleName(QStringLiteral("Smith chart against the reference impedance"));
    m_smith->setFrequencyUnit(QStringLiteral("MHz"));

    m_views = new QTabWidget(this);
    m_views->setDocumentMode(true);
    struct Page {
        QWidget *widget;
        QString tab;
        QString tip;
    };
    const Page pages[] = {
        {m_impedanceView, QStringLiteral("&Impedance"), QStringLiteral("R, X and |Z| against frequency (Ctrl+1)")},
        {m_swrView, QStringLiteral("&SWR"), QStringLiteral("SWR against frequency (Ctrl+2)")},
        {m_smith, QStringLiteral("S&mith chart"), QStringLiteral("Reflection against the reference (Ctrl+3)")},
    };
    for (int i = 0; i < 3; ++i) {
        m_views->addTab(pages[i].widget, pages[i].tab);
        m_views->setTabToolTip(i, pages[i].tip);
        pages[i].widget->installEventFilter(this);
        auto *key = new QAction(this);
        key->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)));
        key->setShortcutContext(Qt::WindowShortcut);
        addAction(key);
        connect(key, &QAction::triggered, this, [this, i] {
            m_views->setCurrentIndex(i);
            m_views->currentWidget()->setFocus(Qt::ShortcutFocusReason);
        });
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_views);
    thinAgainOnResize();
}

void AnalysisCharts::setView(View view) { m_views->setCurrentIndex(int(view)); }

AnalysisCharts::View AnalysisCharts::view() const { return View(m_views->currentIndex()); }

bool AnalysisCharts::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == m_views->currentWidget())
        keepPagesLaidOut(static_cast<QResizeEvent *>(event)->size());
    return QWidget::eventFilter(watched, event);
}

void AnalysisCharts::keepPagesLaidOut(const QSize &size)
{
    // The plots not shown are laid out at the shown one's size all the
    // same: a switch then shows them complete at once, and their scales
    // are there to read while they are hidden.
    for (QChartView *view : {m_impedanceView, m_swrView})
        if (view != m_views->currentWidget())
            view->chart()->resize(size);
}
