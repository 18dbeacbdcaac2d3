#include "WindowTheme.h"

#include "TRChart.h"
#include "ThemeColours.h"

#include <QCheckBox>
#include <QEvent>

namespace {

void applyFace(QWidget *window, TRChart *chart, QCheckBox *checkBox)
{
    QPalette pal = window->palette();
    const QColor face = pal.color(QPalette::Button);
    if (pal.color(QPalette::Window) != face) {
        pal.setColor(QPalette::Window, face);
        window->setPalette(pal);
    }
    chart->setWindColor(face);
    chart->setColorScale(nevik::TextOnFace(pal, Qt::black));

    // A check box paints no background of its own; over a chart taller than
    // its place it would show the chart through. The window never sets its
    // own text colour, so the caption's is worked out from a fresh one.
    checkBox->setAutoFillBackground(true);
    QPalette box = checkBox->palette();
    box.setColor(QPalette::WindowText, nevik::TextOnFace(pal, pal.color(QPalette::WindowText)));
    checkBox->setPalette(box);
}

class FaceFollower : public QObject {
public:
    FaceFollower(QWidget *window, TRChart *chart, QCheckBox *checkBox)
        : QObject(window), m_window(window), m_chart(chart), m_checkBox(checkBox)
    {}

protected:
    // A theme change reaches the window as the application's palette change,
    // and from there as a change of its own palette.
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (watched == m_window && e->type() == QEvent::PaletteChange)
            applyFace(m_window, m_chart, m_checkBox);
        return false;
    }

private:
    QWidget *m_window;
    TRChart *m_chart;
    QCheckBox *m_checkBox;
};

} // namespace

void FollowButtonFace(QWidget *window, TRChart *chart, QCheckBox *checkBox)
{
    applyFace(window, chart, checkBox);
    window->installEventFilter(new FaceFollower(window, chart, checkBox));
}
