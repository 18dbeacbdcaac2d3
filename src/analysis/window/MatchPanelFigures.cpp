// What the match panel computes from the values it holds, through the
// model's functions, and the figures it shows.

#include "MatchPanel.h"

#include "FigureNumbers.h"
#include "MeasurementComparison.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

using electrical::NecPoint;

namespace {

QString text(const std::string &s) { return QString::fromStdString(s); }

// An empty string is returned unchanged. Otherwise the first letter is raised so a lower-case
// phrase can start a list item or a sentence.
QString capitalised(QString s)
{
    if (!s.isEmpty())
        s[0] = s[0].toUpper();
    return s;
}

std::string impedanceText(std::complex<double> z)
{
    // The sign comes from the imaginary part and its magnitude is printed after j, so an imaginary
    // part of -12.3 reads " - j12.3 Ω".
    return electrical::significant(z.real(), 4) + (z.imag() < 0 ? " - j" : " + j")
        + electrical::significant(std::abs(z.imag()), 4) + " Ω";
}

// "resonance 212.6 MHz, SWR below 2 from ... MHz" of a sweep.
std::string sweepFigures(const std::vector<NecPoint> &points, double r0)
{
    const std::optional<double> f = electrical::resonanceMHz(points);
    const std::string resonance =
        f ? "resonance " + electrical::significant(*f, 4) + " MHz" : std::string("no resonance in the sweep");
    return resonance + ", "
        + electrical::swrBandText(electrical::swrBand(points, r0, MatchPanel::SwrLimit), MatchPanel::SwrLimit);
}

} // namespace

void MatchPanel::setSweep(const std::vector<NecPoint> &sweep, double referenceOhms, double enteredMHz, double lengthCm)
{
    // Only the model side changes here. The measurement is not moved again, because the cable
    // inputs are unchanged. rematch also refreshes the figures.
    m_sweep = sweep;
    m_referenceOhms = referenceOhms;
    m_enteredMHz = enteredMHz;
    m_lengthCm = lengthCm;
    // The length is copied into m_source's dipole so a saved file's header carries the current
    // length.
    m_source.dipole.lengthCm = lengthCm;
    rematch();
}

electrical::Cable MatchPanel::cable() const
{
    const int i = cablePreset->currentIndex();
    // Index 0 (no cable) or -1 (empty combo) gives a default Cable. The velocity factor comes from
    // the box, which may differ from the preset's.
    if (i <= 0)
        return {};
    const electrical::CablePreset &p = electrical::cablePresets().at(std::size_t(i));
    return {p.z0, velocityFactor->value(), cableLength->value(), cableLoss->isChecked() ? p.lossDbPer100mAt100MHz : 0};
}

double MatchPanel::transformerRatio() const
{
    static const double ratios[] = {1, 4, 9};
    const int i = transformer->currentIndex();
    // Indices 0 to 2 map to 1, 4 and 9. Index 3 (custom), or any other, reads customRatio.
    return i >= 0 && i < 3 ? ratios[i] : customRatio->value();
}

QString MatchPanel::refusedInputs() const
{
    QStringList why;
    const QList<const FieldSpinBox *> boxes{cableLength, velocityFactor, customRatio, coilQ};
    // Disabled boxes never refuse. The cable boxes under no cable, or customRatio under a fixed
    // ratio, may hold anything.
    for (const FieldSpinBox *box : boxes)
        if (box->isEnabled() && !box->isUsable())
            why << box->rangeSentence();
    return why.join(QStringLiteral("; "));
}

void MatchPanel::moveMeasurement()
{
    // While any input is refused, m_measured keeps its last value and measurementChanged is not
    // emitted. Only the status text changes.
    if (!refusedInputs().isEmpty()) {
        showFigures();
        return;
    }
    if (m_raw) {
        m_measured = electrical::movedToFeedPoint(cable(), m_raw->points());
        emit measurementChanged(m_measured, m_name);
    }
    showFigures();
}

std::optional<std::complex<double>> MatchPanel::modelAt(double f) const
{
    // Outside the sweep's range or with no sweep there is no value. Since f is at most the last
    // frequency, lower_bound never returns end.
    if (m_sweep.empty() || f < m_sweep.front().frequencyMHz || f > m_sweep.back().frequencyMHz)
        return std::nullopt;
    const auto after = std::lower_bound(m_sweep.begin(), m_sweep.end(), f,
                                        [](const NecPoint &p, double v) { return p.frequencyMHz < v; });
    // An exact point, or f equal to the first frequency, is returned as is. Otherwise the first
    // point at or above f and the one before it bound f.
    if (after->frequencyMHz == f || after == m_sweep.begin())
        return after->z;
    const NecPoint &a = *(after - 1), &b = *after;
    // Complex impedance is interpolated linearly. For a = 100 MHz at 40 Ω, b = 110 MHz at 60 Ω and
    // f = 104, t is 0.4 and z is 48 Ω.
    const double t = (f - a.frequencyMHz) / (b.frequencyMHz - a.frequencyMHz);
    return a.z + t * (b.z - a.z);
}

void MatchPanel::rematch()
{
    m_networks.clear();
    // The blocker keeps clear, addItem and setCurrentRow from firing chosenChanged against a
    // half-built list. It is called once, directly, at the end.
    const QSignalBlocker quiet(networks);
    // The old row is remembered, or 0 if none, and clamped below. Row 3 with only two networks now
    // becomes row 1.
    const int chosen = std::max(0, networks->currentRow());
    networks->clear();
    // The chain is reset first, so refused inputs or a frequency outside the sweep leave no coil,
    // a default ratio and no networks.
    m_chain = {};
    QStringList coilFigures;
    const std::optional<std::complex<double>> z = modelAt(m_enteredMHz);
    if (refusedInputs().isEmpty() && z) {
        m_chain.coilQ = coilQ->value();
        m_chain.transformerRatio = transformerRatio();
        if (loadingCoil->isChecked()) {
            // No coil comes back when the element is not capacitive at the entered frequency. The
            // chain then stays without one.
            if (const auto coil = electrical::loadingCoil(*z, m_enteredMHz, m_chain.coilQ)) {
                m_chain.loadingCoilHenry = coil->henry;
                coilFigures << tr("Loading coil %1, its loss %2 Ω at Q %3")
                                   .arg(text(electrical::partText({electrical::PartKind::Inductor, coil->henry})),
                                        text(electrical::significant(coil->lossOhms, 3)),
                                        coilQ->numberText(m_chain.coilQ));
            } else {
                coilFigures << tr("No loading coil: the element is not capacitive at %1 MHz")
                                   .arg(text(electrical::significant(m_enteredMHz, 4)));
            }
        }
        // Coil and transformer are applied to the model's impedance, and the L networks are sought
        // for that load against the line's reference.
        const std::complex<double> load = electrical::networkLoad(m_chain, *z, m_enteredMHz);
        m_networks = electrical::lNetworks(load, m_referenceOhms, m_enteredMHz);
        // The lower-case form is used when this phrase follows a coil phrase in the same ";
        // "-joined line.
        coilFigures << (coilFigures.isEmpty() ? tr("The network sees %1 at %2 MHz")
                                              : tr("the network sees %1 at %2 MHz"))
                           .arg(text(impedanceText(load)), text(electrical::significant(m_enteredMHz, 4)));
        for (std::size_t i = 0; i < m_networks.size(); ++i) {
            // Each listed SWR band comes from that network's whole chain over the full model
            // sweep, not only at the entered frequency.
            electrical::MatchChain c = m_chain;
            c.network = m_networks[i];
            const std::vector<NecPoint> sweep = electrical::matchedSweep(c, m_sweep);
            networks->addItem(QStringLiteral("%1. %2; %3")
                                  .arg(i + 1)
                                  .arg(capitalised(text(electrical::networkText(m_networks[i]))),
                                       text(electrical::swrBandText(
                                           electrical::swrBand(sweep, m_referenceOhms, SwrLimit), SwrLimit))));
        }
        if (!m_networks.empty())
            networks->setCurrentRow(std::min(chosen, int(m_networks.size()) - 1));
    }
    coilText->setText(coilFigures.join(QStringLiteral("; ")));
    chosenChanged();
    showFigures();
}

electrical::MatchChain MatchPanel::chain() const
{
    electrical::MatchChain c = m_chain;
    const int row = networks->currentRow();
    if (row >= 0 && std::size_t(row) < m_networks.size())
        c.network = m_networks[std::size_t(row)];
    return c;
}

std::vector<NecPoint> MatchPanel::matched() const
{
    // With no chosen network nothing is matched, and the save button stays disabled.
    if (!chain().network)
        return {};
    return electrical::matchedSweep(chain(), m_sweep);
}

void MatchPanel::chosenChanged()
{
    const std::vector<NecPoint> sweep = matched();
    saveMatchedButton->setEnabled(!sweep.empty());
    // An empty sweep is emitted too, so listeners drop the previous matched curve.
    emit matchedChanged(sweep);
}

void MatchPanel::showFigures()
{
    measurementName->setText(m_raw ? tr("Measurement: %1, %2 points").arg(m_name).arg(m_measured.size())
                                   : tr("No measurement opened"));
    measuredText->setText(
        m_raw ? tr("Measured at the feed point: %1").arg(text(sweepFigures(m_measured, m_referenceOhms))) : QString());
    modelText->setText(m_sweep.empty() ? tr("No model sweep yet")
                                       : tr("Model: %1").arg(text(sweepFigures(m_sweep, m_referenceOhms))));
    // The comparison is shown only when both sweeps have a resonance. The suggested Length is in
    // cm with one decimal.
    const std::optional<double> measured = m_raw ? electrical::resonanceMHz(m_measured) : std::nullopt;
    const std::optional<double> model = electrical::resonanceMHz(m_sweep);
    if (measured && model)
        comparisonText->setText(
            tr("%1; a Length of %2 cm would move the model's resonance there")
                .arg(capitalised(text(electrical::resonanceComparison(*measured, *model))),
                     text(electrical::fixed(electrical::lengthForResonance(m_lengthCm, *model, *measured), 1))));
    else
        comparisonText->clear();
    QString why = refusedInputs();
    // Refused inputs are reported first. Otherwise a sweep with no networks says whether the
    // entered frequency lies outside the sweep or no L network fits.
    if (why.isEmpty() && !m_sweep.empty() && m_networks.empty())
        why = modelAt(m_enteredMHz)
            ? tr("No L network matches the element at %1 MHz").arg(text(electrical::significant(m_enteredMHz, 4)))
            : tr("The entered frequency lies outside the model's sweep");
    status->setText(why);
}
