#include "TNumLab.h"

#include "DecimalText.h"

TNumLab::TNumLab(QWidget *parent) : QWidget(parent) {}
void TNumLab::setValue(double v) { if (v != m_value) { m_value = v; repaint(); } }
QString TNumLab::displayText() const { return QString::fromStdString(nevik::FixedText(m_value, m_precision)); }
void TNumLab::setLeftText(const QString &t) { m_leftText = t; }
void TNumLab::setRightText(const QString &t) { m_rightText = t; }
void TNumLab::setLeftSpace(int px) { m_leftSpace = px; }
void TNumLab::setLabelWidth(int px) { m_labelWidth = px; }
void TNumLab::setPrecision(int n) { m_precision = n; }
void TNumLab::setOverflowIndicator(const QString &t) { m_overflow = t; }
void TNumLab::paintEvent(QPaintEvent *) {}
