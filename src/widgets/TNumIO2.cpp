/*
 * A numeric entry field over a child QLineEdit: text() and setText() pass the text through
 * unchanged, Value() parses it and setValue() writes fixed decimals back, and the range setters
 * only store the bounds isWarning() checks against.
 */
#include "TNumIO2.h"

#include "DecimalText.h"

#include <QLineEdit>

TNumIO2::TNumIO2(QWidget *parent) : QWidget(parent), m_edit(new QLineEdit(this)) {}
TNumIO2::~TNumIO2() = default;
nevik::Extended TNumIO2::Value() const { return m_edit->text().replace(',', '.').toDouble(); }
void TNumIO2::setValue(nevik::Extended v) { m_edit->setText(QString::fromStdString(nevik::FixedText(v, m_decPlaces))); }
QString TNumIO2::text() const { return m_edit->text(); }
void TNumIO2::setText(const QString &t) { m_edit->setText(t); }
void TNumIO2::setLeftText(const QString &t) { m_leftText = t; }
void TNumIO2::setRightText(const QString &t) { m_rightText = t; }
void TNumIO2::setLeftSpace(int px) { m_leftSpace = px; }
void TNumIO2::setTextBoxWidth(int px) { m_textBoxWidth = px; }
void TNumIO2::setRangeLow(double v) { m_rangeLow = v; }
void TNumIO2::setRangeHigh(double v) { m_rangeHigh = v; }
void TNumIO2::setReadOnly(bool on) { m_readOnly = on; m_edit->setReadOnly(on); }
bool TNumIO2::isWarning() const { const auto v = Value(); return v < m_rangeLow || v > m_rangeHigh; }
