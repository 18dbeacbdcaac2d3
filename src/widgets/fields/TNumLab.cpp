#include "TNumLab.h"

#include "DecimalText.h"
#include "ThemeColours.h"
#include "NumericAccessible.h"

#include <QAccessibleWidget>
#include <QPainter>

namespace nevik {

void PaintLoweredBox(QPainter &p, const QRect &box, const QColor &fill)
{
    // Every edge is a filled run of whole pixels, not a line: a 1-pixel pen
    // straddles the pixel's edge, so at 1.5x or 2x it lands half a pixel up
    // and left and leaves a strip of the fill outside the outline. Filled
    // logical pixels cover whole device pixels at any ratio and tile exactly.
    p.fillRect(box, fill);
    const QColor grey(0x80, 0x80, 0x80);
    p.fillRect(QRect(box.left(), box.top(), box.width(), 1), grey);
    p.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), grey);
    p.fillRect(QRect(box.left(), box.top(), 1, box.height()), grey);
    p.fillRect(QRect(box.right(), box.top(), 1, box.height()), grey);
    const QRect in = box.adjusted(1, 1, -1, -1);
    if (in.width() < 2 || in.height() < 2)
        return;
    const QColor dark(0x40, 0x40, 0x40);
    p.fillRect(QRect(in.left(), in.top(), in.width(), 1), dark);
    p.fillRect(QRect(in.left(), in.top(), 1, in.height()), dark);
    p.fillRect(QRect(in.left() + 1, in.bottom(), in.width() - 1, 1), Qt::white);
    p.fillRect(QRect(in.right(), in.top() + 1, 1, in.height() - 1), Qt::white);
}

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

QAccessibleInterface *labelAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("TNumLab") && object && object->isWidgetType())
        return new TNumLabAccessible(static_cast<TNumLab *>(object));
    return nullptr;
}

} // namespace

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
    static const bool accessible = (QAccessible::installFactory(labelAccessible), true);
    Q_UNUSED(accessible);
    setFocusPolicy(Qt::NoFocus);
}

void TNumLab::setValue(double v)
{
    if (v == m_value)
        return;
    m_value = v;
    repaint();
    nevik::AnnounceLabelValue(this);
}

QString TNumLab::displayText() const
{
    const QString number = QString::fromStdString(nevik::FixedText(m_value, m_precision, '.'));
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
    const QColor back = ColorLabBakG.isValid() ? ColorLabBakG : face;
    p.fillRect(rect(), face);

    const QRect box = boxRect();
    nevik::PaintLoweredBox(p, box, back);

    // The box shows the face too, unless given a colour of its own.
    const QColor text = nevik::TextOnFace(palette(), ColorLabText);
    nevik::PaintCaptions(p, box, size(), m_leftText, m_rightText, text);

    p.setPen(back == face ? text : ColorLabText);
    const QRect inner = box.adjusted(2, 2, -2, -2);
    p.setClipRect(inner);
    p.drawText(inner, Qt::AlignCenter | Qt::TextDontClip | Qt::TextSingleLine, displayText());
}
