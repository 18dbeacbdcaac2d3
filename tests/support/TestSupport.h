#pragma once
// Small helpers the widget tests share.

#include <QEvent>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPaintEvent>
#include <QRect>
#include <QRgb>
#include <QWidget>

// The face and size the window gives its controls.
inline QFont tahoma11()
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    return f;
}

// A pixel dark enough to belong to a glyph.
inline bool isInk(QRgb c) { return qGray(c) < 110; }

// Records the paint events a widget receives from now on.
class PaintLog : public QObject {
public:
    explicit PaintLog(QWidget *w) { w->installEventFilter(this); }
    QList<QRect> rects;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            rects << static_cast<QPaintEvent *>(e)->rect();
        return false;
    }
};
