#pragma once
// FieldSpinBox: a spin box that takes a number as the program's numeric
// fields do: "." or "," as its separator whatever the locale, no group
// separators, a sign. A number outside the box's usual range is kept as
// typed, never corrected: the box then shows the fields' warning colours
// and rangeSentence() says what the box takes. The arrows and Up/Down step
// within the usual range. It shows its number in its locale's form once
// the editing is done.
//
// The spin box's own minimum and maximum are the widest it holds, so that
// nothing typed is bounded; read the usual range through usualLow/High.

#include <QColor>
#include <QDoubleSpinBox>

class FieldSpinBox : public QDoubleSpinBox {
    Q_OBJECT

public:
    explicit FieldSpinBox(QWidget *parent = nullptr);

    // Sets the tool tip and accessible description to rangeSentence().
    void setUsualRange(double low, double high);
    double usualLow() const { return m_low; }
    double usualHigh() const { return m_high; }

    // Whether the text holds a number: not while it is "", a sign or a
    // separator alone. Until it does, value() is the last number it held,
    // which the box shows again once it loses the focus.
    bool hasNumber() const;
    // Whether value() lies in the usual range.
    bool isUsable() const;
    // While the text holds no number or one outside the usual range: the
    // box then shows the warning colours.
    bool isWarning() const { return !hasNumber() || !isUsable(); }
    // "<accessible name> must be <low> to <high><suffix>", in the box's
    // locale: "Band points must be 2 to 1000".
    QString rangeSentence() const;
    // A number as the box writes it, without decimals it does not need.
    QString numberText(double v) const;

    QValidator::State validate(QString &input, int &pos) const override;
    double valueFromText(const QString &text) const override;
    QString textFromValue(double value) const override;
    void fixup(QString &input) const override;
    void stepBy(int steps) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The main window's fields' warning colours.
    static inline const QColor WarnBackground = QColor(0xF0, 0xFF, 0x88);
    static inline const QColor WarnText = Qt::red;

protected:
    StepEnabled stepEnabled() const override;
    // A value set while the box's signals are blocked told nobody: the
    // colours are brought up to date before each paint.
    void paintEvent(QPaintEvent *event) override;

private:
    // The number part of a text: without prefix, suffix and spaces.
    QString numberPart(const QString &text) const;
    void showWarning();

    double m_low = 0, m_high = 99.99;
    bool m_warned = false;
};
