#include "WindowAccessibility.h"

#include "DecimalText.h"
#include "FieldAccessibleTree.h"
#include "TRChart.h"


namespace {

// A top-level window reads as a frame; a plain widget would be a filler.
// It holds the fields, so their editors stand in it beside them.
QAccessibleInterface *windowAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("TfrmMain") && object && object->isWidgetType())
        return nevik::NewFieldHostAccessible(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

QString centimetres(nevik::Extended v) { return QString::fromStdString(nevik::FixedText(v, 1)); }

QString scaleEnd(double v) { return QString::number(v, 'g', 6); }

} // namespace

void nevik::InstallWindowAccessibility()
{
    static const bool installed = (QAccessible::installFactory(windowAccessible), true);
    Q_UNUSED(installed);
}

QString nevik::ChartDescription(const std::optional<DrawnElement> &drawn, const TRChart &chart)
{
    const QString what = drawn ? QStringLiteral("Outline of a %1 cm by %2 cm element")
                                     .arg(centimetres(drawn->diameter), centimetres(drawn->length))
                               : QStringLiteral("Empty chart");
    return QStringLiteral("%1; horizontal %2 to %3 cm, vertical %4 to %5 cm")
        .arg(what, scaleEnd(chart.Scale1X().RangeLow()), scaleEnd(chart.Scale1X().RangeHigh()),
             scaleEnd(chart.Scale1Y().RangeLow()), scaleEnd(chart.Scale1Y().RangeHigh()));
}

void nevik::DescribeChart(TRChart &chart, const std::optional<DrawnElement> &drawn)
{
    // Qt sends the description-changed event itself, on a real change only.
    chart.setAccessibleDescription(ChartDescription(drawn, chart));
}
