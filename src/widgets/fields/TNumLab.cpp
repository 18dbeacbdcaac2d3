/*
 * Paints a numeric label and describes it to assistive tools. The first construction installs an
 * accessibility factory, so each TNumLab gets an interface that reads its captions and
 * displayText. Every setter returns early on an equal value. The ones that move or widen the box
 * also call updateGeometry, because boxRect and sizeHint depend on them. setValue repaints at once
 * and then announces, while paintEvent draws the face, the lowered box, the captions and
 * displayText clipped inside the box.
 */
#include "TNumLab.h"

#include "DecimalText.h"
#include "NumericAccessible.h"
#include "NumericBox.h"
#include "ThemeColours.h"

#include <QAccessibleWidget>
#include <QPainter>

namespace {

class TNumLabAccessible : public QAccessibleWidget {
public:
    explicit TNumLabAccessible(TNumLab *label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        // The factory creates this interface only for a TNumLab, so the widget can be cast back to
        // one.
        const auto *label = static_cast<const TNumLab *>(widget());
        // The name joins caption, shown text and unit; the value is the shown text alone, so an
        // overflow reads as the indicator.
        if (t == QAccessible::Name)
            return nevik::SpokenText(label->LeftText(), label->displayText(), label->RightText());
        if (t == QAccessible::Value)
            return label->displayText();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *labelAccessible(const QString &className, QObject *object)
{
    // Answers only for TNumLab widgets; nullptr lets other factories answer.
    if (className == QLatin1String("TNumLab") && object && object->isWidgetType())
        return new TNumLabAccessible(static_cast<TNumLab *>(object));
    return nullptr;
}

} // namespace

TNumLab::TNumLab(QWidget *parent) : QWidget(parent)
{
    // The static's initializer runs only on the first construction, so the factory is installed
    // once however many labels exist.
    static const bool accessible = (QAccessible::installFactory(labelAccessible), true);
    Q_UNUSED(accessible);
    setFocusPolicy(Qt::NoFocus);
}

void TNumLab::setValue(double v)
{
    // Exact comparison: an equal value neither repaints nor announces.
    if (v == m_value)
        return;
    m_value = v;
    // repaint rather than update, so the box already shows the new number when the announcement
    // goes out.
    repaint();
    nevik::AnnounceLabelValue(this);
}

QString TNumLab::displayText() const
{
    const QString number = QString::fromStdString(nevik::FixedText(m_value, m_precision, '.'));
    // With LabelWidth 50 a number up to 44 pixels wide is shown; anything wider shows the
    // indicator instead of a cut number.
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
    // The box moves, so sizeHint changes; updateGeometry lets the layout ask again.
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

QRect TNumLab::boxRect() const { return nevik::BoxRect(m_leftSpace, m_labelWidth, height()); }

QSize TNumLab::sizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    // Width runs to where the unit starts plus the unit's width; height is one text line plus 6
    // pixels.
    return QSize(nevik::UnitStart(boxRect()) + fm.horizontalAdvance(m_rightText), fm.height() + 6);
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

    // On the face the number takes the same colour as the captions, so a dark face keeps it
    // readable; a box colour of its own keeps ColorLabText.
    p.setPen(back == face ? text : ColorLabText);
    const QRect inner = box.adjusted(2, 2, -2, -2);
    // The clip keeps even a wide indicator off the box frame while it stays centred.
    p.setClipRect(inner);
    p.drawText(inner, Qt::AlignCenter | Qt::TextDontClip | Qt::TextSingleLine, displayText());
}
