#include "TRChart.h"

#include <QPainter>

struct TRChart::Store {};

void TRChartScale::setRangeLow(double v) { m_low = v; m_chart->rangeChanged(); }
void TRChartScale::setRangeHigh(double v) { m_high = v; m_chart->rangeChanged(); }
void TRChartScale::setMinRange(double v) { m_minRange = v; }

TRChart::TRChart(QWidget *parent) : QWidget(parent), m_store(new Store) {}
TRChart::~TRChart() { delete m_store; }
void TRChart::MoveTo(double, double) {}
void TRChart::DrawTo(double, double) {}
void TRChart::ShowGraf() {}
void TRChart::ClearGraf() {}
std::size_t TRChart::itemCount() const { return 0; }
void TRChart::setGridStyle(GridStyleType s) { m_gridStyle = s; }
void TRChart::setMargins(int l, int t, int r, int b) { m_marginLeft = l; m_marginTop = t; m_marginRight = r; m_marginBottom = b; }
QRect TRChart::dataArea() const { return QRect(QPoint(m_marginLeft, m_marginTop), QPoint(width() - m_marginRight, height() - m_marginBottom)); }
void TRChart::CopyToClipboard(bool) {}
void TRChart::render(QPainter &, const QRect &) const {}
QSize TRChart::minimumSizeHint() const { return {150, 80}; }
QSize TRChart::sizeHint() const { return {400, 300}; }
void TRChart::paintEvent(QPaintEvent *) {}
void TRChart::resizeEvent(QResizeEvent *) {}
void TRChart::mouseMoveEvent(QMouseEvent *) {}
void TRChart::mouseDoubleClickEvent(QMouseEvent *) { emit OnDblClick(); }
void TRChart::rangeChanged() {}
