#pragma once
// MatchPanel: the user's own measurement beside the model, and the networks
// that match the element to the line.
//
//   Open measurement... --> electrical::readTouchstoneFile --> through the
//       cable back to the feed point (electrical::movedToFeedPoint)
//       --> measurementChanged, the measured and compared figures
//   setSweep (the model's) + loading coil, transformer, coil Q
//       --> electrical::lNetworks at the entered frequency --> the list,
//       each network's matched sweep and SWR band --> matchedChanged for
//       the chosen one; Save matched sweep as Touchstone... writes it
//
// The arithmetic is the model's (src/electrical); the panel holds the
// values and shows them. A file that cannot be read is shown in the error
// box, and the panel keeps the measurement it had.

#include "Cable.h"
#include "FieldSpinBox.h"
#include "HandlerGuard.h"
#include "LNetwork.h"
#include "NecOutput.h"
#include "Touchstone.h"
#include "TouchstoneReader.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

class MatchPanel : public QWidget, public HandlerGuard {
    Q_OBJECT

public:
    explicit MatchPanel(QWidget *parent = nullptr);

    QPushButton *openButton;
    QLabel *measurementName;
    QLabel *measuredText;   // the measurement's resonance and SWR band
    QLabel *modelText;      // the model's, beside it
    QLabel *comparisonText; // their difference, and the Length that closes it
    QComboBox *cablePreset;
    FieldSpinBox *cableLength;
    FieldSpinBox *velocityFactor;
    QCheckBox *cableLoss;
    QComboBox *transformer; // 1:1, 1:4, 1:9, custom
    FieldSpinBox *customRatio;
    QCheckBox *loadingCoil;
    FieldSpinBox *coilQ;
    QLabel *coilText;
    QListWidget *networks; // the L networks at the entered frequency; the chosen one's sweep is shown
    QLabel *status;        // why nothing is computed, when an input is outside its range
    QPushButton *saveMatchedButton;

    // The model's sweep in rising frequency, the line's reference, the
    // entered frequency and the element's Length.
    void setSweep(const std::vector<electrical::NecPoint> &sweep, double referenceOhms, double enteredMHz,
                  double lengthCm);
    // The dipole the saved file's header names.
    void setDipole(const electrical::DipoleShape &dipole) { m_source.dipole = dipole; }

    // Reads the file; throws electrical::TouchstoneError and keeps what it had.
    void openMeasurement(const QString &path);
    // The measurement at the feed point, through the cable as entered.
    const std::vector<electrical::NecPoint> &measurement() const { return m_measured; }
    QString measurementFileName() const { return m_name; }
    electrical::Cable cable() const;
    // The chain of the chosen network; without one, only coil and transformer.
    electrical::MatchChain chain() const;
    std::vector<electrical::NecPoint> matched() const;
    // Throws FileWriteError.
    void saveMatched(const QString &path) const;

    using OpenNameAsker =
        std::function<std::optional<QString>(QWidget *parent, const QStringList &filters, const QString &folder)>;
    using SaveNameAsker =
        std::function<std::optional<QString>(QWidget *parent, const QStringList &filters, const QString &name)>;
    // Without an open asker, Qt's file dialog asks.
    void setOpenNameAsker(OpenNameAsker ask) { m_askOpen = std::move(ask); }
    void setSaveNameAsker(SaveNameAsker ask) { m_askSave = std::move(ask); }

    // The SWR below which the bands are measured.
    static constexpr double SwrLimit = 2;

signals:
    void measurementChanged(const std::vector<electrical::NecPoint> &points, const QString &name);
    void matchedChanged(const std::vector<electrical::NecPoint> &points);

private:
    void buildControls();
    void openAsked();
    void saveAsked();
    // After a change of the cable: the measurement moved again.
    void moveMeasurement();
    // After a change of the model or the chain: the networks again.
    void rematch();
    void showFigures();
    void chosenChanged();
    double transformerRatio() const;
    // The model's impedance at f, interpolated between its points.
    std::optional<std::complex<double>> modelAt(double frequencyMHz) const;
    // Why nothing can be computed: each input outside its range.
    QString refusedInputs() const;

    std::vector<electrical::NecPoint> m_sweep;
    double m_referenceOhms = 50, m_enteredMHz = 0, m_lengthCm = 0;
    std::optional<electrical::Measurement> m_raw; // as the file holds it
    std::vector<electrical::NecPoint> m_measured;
    QString m_name, m_folder;
    electrical::MatchChain m_chain; // coil and transformer, without the network
    std::vector<electrical::LNetwork> m_networks;
    electrical::SweepSource m_source;
    OpenNameAsker m_askOpen;
    SaveNameAsker m_askSave;
};
