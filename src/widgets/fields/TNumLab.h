#pragma once
// TNumLab: a numeric label. A caption, the number in a lowered box, a unit;
// takes no focus and no keyboard input.

#include <QColor>
#include <QWidget>

class TNumLab : public QWidget {
    Q_OBJECT

public:
    explicit TNumLab(QWidget *parent = nullptr);

    double Value() const { return m_value; }
    // Stores the number and repaints at once (synchronously) if it changed.
    void setValue(double v);

    // The number as shown in the box: fixed point with Precision decimals,
    // or OverflowIndicator when that is wider than LabelWidth - 6 pixels.
    QString displayText() const;

    QString LeftText() const { return m_leftText; }
    void setLeftText(const QString &t);
    QString RightText() const { return m_rightText; }
    void setRightText(const QString &t);
    int LeftSpace() const { return m_leftSpace; }
    void setLeftSpace(int px);
    int LabelWidth() const { return m_labelWidth; }
    void setLabelWidth(int px);
    int Precision() const { return m_precision; }
    void setPrecision(int n);
    QString OverflowIndicator() const { return m_overflow; }
    void setOverflowIndicator(const QString &t);

    // The box: x = LeftSpace .. LeftSpace + LabelWidth + 2 (end exclusive)
    // over the full height.
    QRect boxRect() const;

    QSize sizeHint() const override;

    // Read at every repaint; call update() after changing one.
    QColor ColorLabBakG; // button face of the palette when invalid
    // Captions, and the number on the face; on a dark face the theme's text.
    QColor ColorLabText = Qt::black;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_value = 0;
    QString m_leftText;
    QString m_rightText;
    int m_leftSpace = 35;
    int m_labelWidth = 50;
    int m_precision = 1;
    QString m_overflow = QStringLiteral("*********");
};
