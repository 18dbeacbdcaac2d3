/*
 * Paints a read-only number label: a caption to the left of a sunken box, the number centred in
 * the box, a unit to its right. When the number is too wide for the box, the overflow text takes
 * its place, and the accessibility interface reports that same text. One accessibility factory,
 * installed with the first label, exposes each TNumLab as static text whose name joins caption,
 * number and unit.
 */
#include "TNumLab.h"

#include "DecimalText.h"

#include <QAccessibleWidget>
#include <QPainter>

namespace nevik {

// A grey outline on the box's outer pixels, then dark top and left inner edges and white bottom
// and right ones, for a sunken look.
void PaintLoweredBox(QPainter &p, const QRect &box, const QColor &fill)
{
    p.fillRect(box, fill);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box.adjusted(0, 0, -1, -1));
    const QRect in = box.adjusted(1, 1, -1, -1);
    // Below two pixels inside there is no room for the bevel, so only the fill and outline are
    // drawn.
    if (in.width() < 2 || in.height() < 2)
        return;
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.drawLine(in.topLeft(), in.topRight());
    p.drawLine(in.topLeft(), in.bottomLeft());
    p.setPen(Qt::white);
    p.drawLine(in.bottomLeft() + QPoint(1, 0), in.bottomRight());
    p.drawLine(in.topRight() + QPoint(0, 1), in.bottomRight());
}

// The caption ends CaptionGap pixels left of the box, right-aligned; the unit starts CaptionGap
// pixels right of it. TextDontClip lets either spill past its rectangle.
void PaintCaptions(QPainter &p, const QRect &box, const QSize &size, const QString &caption,
                   const QString &unit, const QColor &color)
{
    p.setPen(color);
    const int flags = Qt::AlignVCenter | Qt::TextDontClip | Qt::TextSingleLine;
    p.drawText(QRect(0, 0, box.left() - CaptionGap, size.height()), flags | Qt::AlignRight, caption);
    const int start = box.right() + 1 + CaptionGap;
    p.drawText(QRect(start, 0, qMax(0, size.width() - start), size.height()), flags | Qt::AlignLeft, unit);
}

} // namespace nevik

namespace {

class TNumLabAccessible : public QAccessibleWidget {
public:
    explicit TNumLabAccessible(TNumLab *label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        const auto *label = static_cast<const TNumLab *>(widget());
        if (t == QAccessible::Name)
            return nevik::SpokenText(label->LeftText(), label->displayText(), label->RightText());
        if (t == QAccessible::Value)
            return label->displayText();
        return QAccessibleWidget::text(t);
    }
};

// Returns null for every other class, so Qt falls through to its other factories.
QAccessibleInterface *labelAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("TNumLab") && object && object->isWidgetType())
        return new TNumLabAccessible(static_cast<TNumLab *>(object));
    return nullptr;
}

} // namespace

// simplified() trims and collapses whitespace, and empty parts are dropped: ("Speed", " 12.5 ",
// "") gives "Speed 12.5".
QString nevik::SpokenText(const QString &caption, const QString &number, const QString &unit)
{
    QStringList parts;
    for (const QString &part : {caption, number, unit}) {
        const QString words = part.simplified();
        if (!words.isEmpty())
            parts << words;
    }
    return parts.join(QLatin1Char(' '));
}

TNumLab::TNumLab(QWidget *parent) : QWidget(parent)
{
    // The static initialiser runs once, so the factory is installed only on the first
    // construction.
    static const bool accessible = (QAccessible::installFactory(labelAccessible), true);
    Q_UNUSED(accessible);
    setFocusPolicy(Qt::NoFocus);
}

void TNumLab::setValue(double v)
{
    if (v == m_value)
        return;
    m_value = v;
    // repaint() paints at once, unlike the other setters' queued update().
    repaint();
}

QString TNumLab::displayText() const
{
    const QString number = QString::fromStdString(nevik::FixedText(m_value, m_precision, '.'));
    // The threshold is m_labelWidth - 6 pixels; a wider number shows m_overflow instead.
    if (fontMetrics().horizontalAdvance(number) > m_labelWidth - 6)
        return m_overflow;
    return number;
}

void TNumLab::setLeftText(const QString &t)
{
    if (t == m_leftText)
        return;
    m_leftText = t;
    update();
}

void TNumLab::setRightText(const QString &t)
{
    if (t == m_rightText)
        return;
    m_rightText = t;
    update();
}

void TNumLab::setLeftSpace(int px)
{
    if (px == m_leftSpace)
        return;
    m_leftSpace = px;
    updateGeometry();
    update();
}

void TNumLab::setLabelWidth(int px)
{
    if (px == m_labelWidth)
        return;
    m_labelWidth = px;
    updateGeometry();
    update();
}

void TNumLab::setPrecision(int n)
{
    if (n == m_precision)
        return;
    m_precision = n;
    update();
}

void TNumLab::setOverflowIndicator(const QString &t)
{
    if (t == m_overflow)
        return;
    m_overflow = t;
    update();
}

QRect TNumLab::boxRect() const
{
    // The box starts at m_leftSpace and is two pixels wider than m_labelWidth, for its outline.
    return QRect(m_leftSpace, 0, m_labelWidth + 2, height());
}

QSize TNumLab::sizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    return QSize(boxRect().right() + 1 + nevik::CaptionGap + fm.horizontalAdvance(m_rightText), fm.height() + 6);
}

void TNumLab::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor face = palette().color(QPalette::Button);
    // An invalid ColorLabBakG falls back to the button face.
    const QColor back = ColorLabBakG.isValid() ? ColorLabBakG : face;
    p.fillRect(rect(), face);

    const QRect box = boxRect();
    nevik::PaintLoweredBox(p, box, back);

    nevik::PaintCaptions(p, box, size(), m_leftText, m_rightText, ColorLabText);

    p.setPen(ColorLabText);
    const QRect inner = box.adjusted(2, 2, -2, -2);
    // The clip keeps a number wider than the bevel from painting over it, despite TextDontClip.
    p.setClipRect(inner);
    p.drawText(inner, Qt::AlignCenter | Qt::TextDontClip | Qt::TextSingleLine, displayText());
}
