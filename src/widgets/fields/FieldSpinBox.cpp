/*
 * Turns a numeric field's text into a number and back. validate scans the number part one
 * character at a time: an optional sign, digits, and at most one separator, which may be ".", ","
 * or the locale's decimal point. It also caps the digits after the separator at decimals().
 * valueFromText maps each separator to "." before parsing. The usual range m_low..m_high never
 * bounds what is typed. It drives the warning colours, stepping and the size hint. showWarning
 * changes the palette only when the warning state flips, and it runs on every value or text change
 * and before each paint.
 */
#include "FieldSpinBox.h"

#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <algorithm>
#include <cmath>

namespace {

// The widest number the box holds: nothing typed is bounded below it, and
// a keystroke that would go beyond it is refused.
constexpr double Widest = 1e12;

QLocale plain(QLocale locale)
{
    // validate refuses group separators, so the text this locale writes must not hold them.
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale;
}

} // namespace

FieldSpinBox::FieldSpinBox(QWidget *parent) : QDoubleSpinBox(parent)
{
    setRange(-Widest, Widest);
    setKeyboardTracking(true);
    // Only a text without a number is corrected, back to the number in use.
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    connect(this, &QDoubleSpinBox::valueChanged, this, &FieldSpinBox::showWarning);
    // Also needed for text changes: a text with no number leaves value() as it was.
    connect(lineEdit(), &QLineEdit::textChanged, this, &FieldSpinBox::showWarning);
}

void FieldSpinBox::setUsualRange(double low, double high)
{
    m_low = low;
    m_high = high;
    // rangeSentence reads accessibleName() and suffix() as they are now.
    setToolTip(rangeSentence());
    setAccessibleDescription(rangeSentence());
    updateGeometry();
    showWarning();
}

QString FieldSpinBox::numberPart(const QString &text) const
{
    QStringView n(text);
    if (!prefix().isEmpty() && n.startsWith(prefix()))
        n = n.mid(prefix().size());
    if (!suffix().isEmpty() && n.endsWith(suffix()))
        n.chop(suffix().size());
    return n.trimmed().toString();
}

QValidator::State FieldSpinBox::validate(QString &input, int &) const
{
    const QString n = numberPart(input);
    const QString point = locale().decimalPoint();
    int i = 0, digits = 0, separators = 0, fraction = 0;
    if (i < n.size() && (n[i] == u'-' || n[i] == u'+'))
        ++i;
    for (; i < n.size(); ++i) {
        const QChar c = n[i];
        if (c >= u'0' && c <= u'9') {
            ++digits;
            // separators is 0 or 1, so this counts the digits after the separator. "12,345" with
            // decimals() 2 gives a fraction of 3, so the text is Invalid.
            fraction += separators;
        } else if ((c == u'.' || c == u',' || QStringView(point) == QStringView(&c, 1)) && separators == 0
                   && decimals() > 0) {
            ++separators;
        } else {
            return QValidator::Invalid;
        }
    }
    if (fraction > decimals())
        return QValidator::Invalid;
    // "", "-" and "." have no digits. They are Intermediate, so typing can go on.
    if (digits == 0)
        return QValidator::Intermediate;
    // A keystroke that would take the magnitude past 1e12 is refused.
    return std::abs(valueFromText(input)) <= Widest ? QValidator::Acceptable : QValidator::Invalid;
}

double FieldSpinBox::valueFromText(const QString &text) const
{
    QString n = numberPart(text);
    const QString point = locale().decimalPoint();
    // A point longer than one character is not mapped, which leaves "." and ",".
    if (point.size() == 1)
        n.replace(point[0], u'.');
    n.replace(u',', u'.');
    bool ok = false;
    const double v = n.toDouble(&ok); // the C locale's reading, a "." separator
    // Unparsable text yields the number already in use, so the value stays put.
    return ok ? v : value();
}

QString FieldSpinBox::textFromValue(double v) const
{
    return plain(locale()).toString(v, 'f', decimals());
}

// Leaves the text as typed; the correction mode restores the previous number.
void FieldSpinBox::fixup(QString &) const {}

QString FieldSpinBox::numberText(double v) const
{
    // Twelve significant digits, with trailing zeros dropped: 2 gives "2" and 99.99 gives "99.99".
    return plain(locale()).toString(v, 'g', 12);
}

QString FieldSpinBox::rangeSentence() const
{
    return tr("%1 must be %2 to %3%4").arg(accessibleName(), numberText(m_low), numberText(m_high), suffix());
}

bool FieldSpinBox::hasNumber() const
{
    QString text = lineEdit()->text();
    int pos = 0;
    return validate(text, pos) == QValidator::Acceptable;
}

bool FieldSpinBox::isUsable() const
{
    return value() >= m_low && value() <= m_high;
}

void FieldSpinBox::stepBy(int steps)
{
    // The result is clamped into the usual range. Stepping up from 150 with a range of 0..99.99
    // gives 99.99.
    setValue(std::clamp(value() + steps * singleStep(), m_low, m_high));
    selectAll();
}

QAbstractSpinBox::StepEnabled FieldSpinBox::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    StepEnabled e = StepNone;
    if (value() < m_high)
        e |= StepUpEnabled;
    if (value() > m_low)
        e |= StepDownEnabled;
    return e;
}

void FieldSpinBox::showWarning()
{
    const bool warn = isWarning();
    // When the state has not changed, the palette is left alone.
    if (warn == m_warned)
        return;
    m_warned = warn;
    if (warn) {
        QPalette p = palette();
        p.setColor(QPalette::Base, WarnBackground);
        p.setColor(QPalette::Text, WarnText);
        setPalette(p);
    } else {
        // A default palette replaces the current one; it does not restore any palette set before.
        setPalette(QPalette());
    }
}

void FieldSpinBox::paintEvent(QPaintEvent *event)
{
    showWarning();
    QDoubleSpinBox::paintEvent(event);
}

QSize FieldSpinBox::sizeHint() const
{
    // As Qt's spin boxes measure themselves, from the usual range rather
    // than the widest number the box holds.
    ensurePolished();
    const QFontMetrics fm(fontMetrics());
    const QString fixed = prefix() + suffix() + u' ';
    int w = 0;
    for (double v : {m_low, m_high})
        w = std::max(w, fm.horizontalAdvance(textFromValue(v) + fixed));
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, QSize(w + 2, lineEdit()->sizeHint().height()),
                                     this);
}

QSize FieldSpinBox::minimumSizeHint() const
{
    return sizeHint();
}
