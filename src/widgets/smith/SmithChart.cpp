/*
 * Keeps curves, markers and a reference, and turns them into what is shown and heard. Each change
 * runs down one chain: reflect() converts samples to reflection coefficients, place() maps those
 * to pixels and splits them into drawable runs, describe() rebuilds the accessible description,
 * and showReading() sets the read-out label. The hover hit and the keyboard cursor both index into
 * m_curves and m_drawn, which reflect() keeps the same size and order. Painting itself lives in
 * SmithPainting.cpp and only reads the state prepared here.
 */
#include "SmithChart.h"

#include "SmithTexts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// How near the pointer must come to a curve's point to read it.
constexpr double HitPixels = 6;

// Both parts must be finite. A NaN from a missing reference or an infinite value marks a point
// that is not drawn and cannot be hit.
bool finite(smith::Complex c) { return std::isfinite(c.real()) && std::isfinite(c.imag()); }

QString hint() { return QStringLiteral("Point at a curve, or press the arrow keys, to read it here."); }

} // namespace

// The read-out is a child label. Its geometry is set only in resizeEvent, which also places the
// curves against it.
SmithChart::SmithChart(QWidget *parent) : QWidget(parent), m_readOut(new QLabel(this))
{
    // StrongFocus lets the arrow keys reach keyPressEvent after a click or Tab.
    setFocusPolicy(Qt::StrongFocus);
    // Tracking delivers moves with no button held, so the reading follows the bare pointer.
    setMouseTracking(true);
    // paintChart fills the whole rectangle with Base first, so Qt need not clear behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("Smith chart"));
    // Its text is its name, as the window's figure labels' are: a screen
    // reader hears each new reading.
    m_readOut->setAccessibleDescription(QStringLiteral("Smith chart read-out"));
    m_readOut->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_readOut->setFocusPolicy(Qt::NoFocus);
    // It stands on the chart's background, not the window's.
    m_readOut->setForegroundRole(QPalette::Text);
    m_readOut->setText(hint());
    describe();
}

SmithChart::~SmithChart() = default;

void SmithChart::setReference(double ohms)
{
    // NaN never equals itself, so without the second test setting NaN twice would reflect every
    // curve again.
    if (ohms == m_reference || (std::isnan(ohms) && std::isnan(m_reference)))
        return;
    m_reference = ohms;
    reflect();
}

void SmithChart::setSwrCircle(double swr)
{
    // The SWR circle does not change any reflection, so only the description and the picture are
    // redone.
    if (swr == m_swrCircle)
        return;
    m_swrCircle = swr;
    describe();
    update();
}

// The unit appears only in texts, never in the drawing, so no repaint is needed.
void SmithChart::setFrequencyUnit(const QString &unit)
{
    if (unit == m_unit)
        return;
    m_unit = unit;
    describe();
    showReading();
}

void SmithChart::setCurves(std::vector<SmithCurve> curves)
{
    // stable_sort keeps samples of equal frequency in the order given, so lower_bound finds the
    // first of them.
    for (SmithCurve &c : curves)
        std::stable_sort(c.samples.begin(), c.samples.end(),
                         [](const SmithSample &a, const SmithSample &b) { return a.frequency < b.frequency; });
    // The cursor stays at its frequency as a sweep fills in around it.
    const int was = m_cursor;
    // The old cursor's frequency is looked up in the new first curve. With new samples at 5, 10
    // and 15 and the cursor at 10, lower_bound gives index 1. A frequency above every sample lands
    // on the last one, and an empty new first curve gives -1.
    if (m_cursor >= 0) {
        const double f = m_curves.front().samples[m_cursor].frequency;
        const auto &first = curves.empty() ? std::vector<SmithSample>() : curves.front().samples;
        const auto at = std::lower_bound(first.begin(), first.end(), f,
                                         [](const SmithSample &a, double b) { return a.frequency < b; });
        m_cursor = first.empty() ? -1 : int(std::min(at - first.begin(), std::ptrdiff_t(first.size()) - 1));
    }
    m_curves = std::move(curves);
    // reflect() must follow the move, since it reads m_curves. The signal comes after it so
    // listeners see the new curves.
    reflect();
    if (m_cursor != was)
        emit cursorIndexChanged(m_cursor);
}

void SmithChart::addCurve(SmithCurve curve)
{
    // Copies every curve and goes through setCurves, so all are sorted and reflected again.
    std::vector<SmithCurve> all = m_curves;
    all.push_back(std::move(curve));
    setCurves(std::move(all));
}

void SmithChart::clearCurves() { setCurves({}); }

void SmithChart::setMarkers(std::vector<SmithMarker> markers)
{
    m_markers = std::move(markers);
    describe();
    update();
}

void SmithChart::reflect()
{
    // m_drawn is rebuilt with one entry per curve and one gamma per sample, matching the indices
    // of m_curves. markerGamma, readingOf and describe rely on this.
    m_drawn.assign(m_curves.size(), {});
    for (std::size_t i = 0; i < m_curves.size(); ++i) {
        const SmithCurve &c = m_curves[i];
        auto &gammas = m_drawn[i].gammas;
        gammas.reserve(c.samples.size());
        for (const SmithSample &s : c.samples)
            gammas.push_back(c.kind == SmithCurve::Kind::Reflection ? s.value
                                                                    : smith::reflectionOf(s.value, m_reference));
    }
    place();
    describe();
    showReading();
}

QRectF SmithChart::chartArea() const
{
    const QFontMetricsF fm(font());
    // Room for the reactance labels outside the unit circle.
    const double side = fm.horizontalAdvance(QStringLiteral("\u2212j0.5")) + 6;
    const double top = fm.height() + 6;
    QRectF area(rect());
    // The read-out's geometry must already be set, which is why resizeEvent places the label
    // before calling place().
    area.setBottom(m_readOut->geometry().top());
    return area.adjusted(side, top, -side, -top);
}

void SmithChart::place()
{
    m_map = smith::SmithMap(chartArea());
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    for (Drawn &d : m_drawn) {
        d.pixels.clear();
        d.runs.clear();
        d.pixels.reserve(d.gammas.size());
        QPolygonF run;
        // A point within half a pixel of the last one drawn adds nothing to
        // the line but time: a sweep of thousands of points draws as fast
        // as its length in pixels allows. The run's end is always drawn.
        std::optional<QPointF> skipped;
        const auto endRun = [&] {
            if (skipped)
                run.append(*skipped);
            skipped.reset();
            if (!run.isEmpty())
                d.runs.push_back(std::exchange(run, {}));
        };
        // Each sample gets a pixel entry, NaN included, so pixels stay indexed like samples.
        for (const smith::Complex &g : d.gammas) {
            if (!finite(g)) {
                d.pixels.push_back({nan, nan});
                endRun();
                continue;
            }
            const QPointF at = m_map.toPixel(g);
            d.pixels.push_back(at);
            // Example: points at x 10, 10.2, 10.4 and 11 become a run of 10 and 11. The skipped
            // 10.4 is kept, but is appended only if the run ends right after it.
            if (!run.isEmpty() && QLineF(run.back(), at).length() < 0.5) {
                skipped = at;
            } else {
                run.append(at);
                skipped.reset();
            }
        }
        endRun();
    }
    // What lies under a pointer that stands still may have moved.
    m_hover = m_pointer ? nearest(*m_pointer) : Hit{};
    update();
}

QPointF SmithChart::pixelOf(smith::Complex gamma) const { return m_map.toPixel(gamma); }

bool SmithChart::markerGamma(const SmithMarker &marker, smith::Complex *gamma, std::optional<smith::Complex> *z) const
{
    // z is cleared first, so on any path that does not set it the caller sees no impedance.
    z->reset();
    if (marker.curve < 0 || marker.curve >= int(m_curves.size()))
        return false;
    const auto &samples = m_curves[marker.curve].samples;
    const auto &gammas = m_drawn[marker.curve].gammas;
    // The first sample at or above the marker's frequency. A frequency above the last sample, or
    // below the first without matching it, is off the curve.
    const auto after = std::lower_bound(samples.begin(), samples.end(), marker.frequency,
                                        [](const SmithSample &s, double f) { return s.frequency < f; });
    if (after == samples.end())
        return false;
    const std::size_t i = std::size_t(after - samples.begin());
    if (after->frequency == marker.frequency) {
        *gamma = gammas[i];
        if (m_curves[marker.curve].kind == SmithCurve::Kind::Impedance)
            *z = after->value;
    } else {
        // Here i is 0 only when the frequency lies below every sample.
        if (i == 0)
            return false;
        // Linear in Γ between the neighbouring samples. With samples at 10 and 20 and a marker at
        // 12.5, t = 0.25. No impedance is given for a point between samples.
        const double t = (marker.frequency - samples[i - 1].frequency) / (after->frequency - samples[i - 1].frequency);
        *gamma = gammas[i - 1] + t * (gammas[i] - gammas[i - 1]);
    }
    // A NaN neighbour makes the interpolated point NaN, and the marker counts as off the curve.
    return finite(*gamma);
}

bool SmithChart::markerPixel(int marker, QPointF *pixel) const
{
    smith::Complex gamma;
    std::optional<smith::Complex> z;
    if (marker < 0 || marker >= int(m_markers.size()) || !markerGamma(m_markers[marker], &gamma, &z))
        return false;
    *pixel = m_map.toPixel(gamma);
    return true;
}

void SmithChart::setCursorIndex(int index)
{
    const int count = m_curves.empty() ? 0 : int(m_curves.front().samples.size());
    // Clamped to -1 through the last sample. With 5 samples, 9 becomes 4 and -7 becomes -1.
    // Without curves the cursor is always -1.
    index = count == 0 ? -1 : std::clamp(index, -1, count - 1);
    if (index == m_cursor)
        return;
    m_cursor = index;
    showReading();
    update();
    emit cursorIndexChanged(m_cursor);
}

SmithChart::Hit SmithChart::nearest(const QPointF &pixel) const
{
    Hit best;
    // Starts at HitPixels squared (36), so nothing farther than 6 pixels is ever hit. NaN pixels
    // fail the comparison and are skipped.
    double bestDistance = HitPixels * HitPixels;
    for (std::size_t c = 0; c < m_drawn.size(); ++c) {
        const auto &pixels = m_drawn[c].pixels;
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const double dx = pixels[i].x() - pixel.x(), dy = pixels[i].y() - pixel.y();
            const double d = dx * dx + dy * dy;
            // With <=, a tie goes to the later curve or sample.
            if (d <= bestDistance) {
                bestDistance = d;
                best = {int(c), int(i)};
            }
        }
    }
    return best;
}

QString SmithChart::readingOf(const Hit &hit) const
{
    const SmithCurve &c = m_curves[hit.curve];
    smith::Reading reading{c.name, c.samples[hit.index].frequency, m_drawn[hit.curve].gammas[hit.index], {}};
    if (c.kind == SmithCurve::Kind::Impedance)
        reading.z = c.samples[hit.index].value;
    // The last field is true when there is more than one curve.
    return smith::readingText(reading, {locale(), m_unit, m_reference, m_curves.size() > 1});
}

QString SmithChart::readOut() const { return m_readOut->text(); }

void SmithChart::showReading()
{
    // Precedence: the point under the pointer, then the cursor, then the hint.
    QString text = hint();
    if (m_hover.curve >= 0)
        text = readingOf(m_hover);
    else if (m_cursor >= 0 && !m_curves.empty() && finite(m_drawn.front().gammas[m_cursor]))
        text = readingOf({0, m_cursor});
    else if (m_cursor >= 0)
        text = QStringLiteral("%1 %2: not drawn")
                   .arg(smith::numberText(m_curves.front().samples[m_cursor].frequency, locale()), m_unit);
    m_readOut->setText(text);
}

void SmithChart::describe()
{
    const smith::TextContext context{locale(), m_unit, m_reference, false};
    QStringList words;
    // Rebuilt whole on every change of curves, markers, reference, SWR circle, unit or locale.
    words << QStringLiteral("Reflection against %1 \u03a9.").arg(locale().toString(m_reference, 'g', 6));
    if (m_swrCircle > 1)
        words << QStringLiteral("Dashed circle: SWR %1.").arg(locale().toString(m_swrCircle, 'g', 3));
    if (m_curves.empty())
        words << QStringLiteral("No curves.");
    for (std::size_t c = 0; c < m_curves.size(); ++c) {
        const SmithCurve &curve = m_curves[c];
        smith::CurveSummary summary{curve.name, {}};
        for (std::size_t i = 0; i < curve.samples.size(); ++i) {
            // Every sample goes into the summary, including those with NaN gammas.
            summary.points.push_back({curve.name, curve.samples[i].frequency, m_drawn[c].gammas[i], {}});
            if (curve.kind == SmithCurve::Kind::Impedance)
                summary.points.back().z = curve.samples[i].value;
        }
        words << smith::curveSentence(summary, context);
    }
    for (const SmithMarker &m : m_markers) {
        smith::Complex gamma;
        std::optional<smith::Complex> z;
        // Markers off their curve are still named, so none goes unmentioned.
        if (markerGamma(m, &gamma, &z))
            words << QStringLiteral("Marker %1 at %2.")
                         .arg(m.label, smith::readingText({QString(), m.frequency, gamma, z}, context));
        else
            words << QStringLiteral("Marker %1: off the curve.").arg(m.label);
    }
    setAccessibleDescription(words.join(QLatin1Char(' ')));
}

QSize SmithChart::sizeHint() const
{
    const int line = fontMetrics().height();
    return {line * 28, line * 30};
}

QSize SmithChart::minimumSizeHint() const
{
    const int line = fontMetrics().height();
    return {line * 12, line * 14};
}

void SmithChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintChart(p);
}

void SmithChart::resizeEvent(QResizeEvent *)
{
    const int height = fontMetrics().height() + 6;
    // A strip one line plus 6 pixels tall at the bottom, inset 4 pixels at each side. It must be
    // set before place(), which measures the chart area above it.
    m_readOut->setGeometry(4, this->height() - height, width() - 8, height);
    place();
}

void SmithChart::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The read-out's height and the chart's margins follow the font, so the layout is redone.
        resizeEvent(nullptr);
        update();
    } else if (event->type() == QEvent::PaletteChange) {
        update();
    } else if (event->type() == QEvent::LocaleChange) {
        // Number formatting follows the locale, so both texts are redone.
        describe();
        showReading();
    }
}

void SmithChart::mouseMoveEvent(QMouseEvent *event)
{
    // Kept so that place() can test the hit again when the layout changes under a still pointer.
    m_pointer = event->position();
    const Hit hit = nearest(event->position());
    // An unchanged hit changes neither the reading nor the rings, so nothing is redone.
    if (hit.curve == m_hover.curve && hit.index == m_hover.index)
        return;
    m_hover = hit;
    showReading();
    update();
}

void SmithChart::mousePressEvent(QMouseEvent *event)
{
    // A click on the first curve puts the keyboard's cursor there.
    const Hit hit = nearest(event->position());
    // Only a hit on curve 0 moves the cursor, and a tie goes to a later curve.
    if (hit.curve == 0)
        setCursorIndex(hit.index);
    QWidget::mousePressEvent(event);
}

void SmithChart::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // Cleared even when nothing was hovered, so a later place() does not test a stale position.
    m_pointer.reset();
    if (m_hover.curve < 0)
        return;
    m_hover = {};
    showReading();
    update();
}

void SmithChart::keyPressEvent(QKeyEvent *event)
{
    const int count = m_curves.empty() ? 0 : int(m_curves.front().samples.size());
    if (count == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int at = m_cursor;
    int to;
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Up:
        // With no cursor, forward keys start at the first sample and backward keys at the last.
        to = at < 0 ? 0 : at + 1;
        break;
    case Qt::Key_Left:
    case Qt::Key_Down:
        to = at < 0 ? count - 1 : at - 1;
        break;
    case Qt::Key_PageUp:
        to = at < 0 ? 0 : at + 10;
        break;
    case Qt::Key_PageDown:
        to = at < 0 ? count - 1 : at - 10;
        break;
    case Qt::Key_Home:
        to = 0;
        break;
    case Qt::Key_End:
        to = count - 1;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // The keys read the cursor: the pointer's reading gives way until it
    // moves again.
    m_hover = {};
    m_pointer.reset();
    // A step past either end is clamped. With 5 samples and the cursor at 3, PageUp gives 13,
    // which becomes 4.
    setCursorIndex(std::clamp(to, 0, count - 1));
    // setCursorIndex returns early when the index does not change, but the cleared hover still
    // needs a new reading and repaint.
    showReading();
    update();
}
