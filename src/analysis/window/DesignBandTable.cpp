// The widest band's run as the design window shows it: the candidates'
// table, then the best candidate's design taken as the search's answer.

#include "DesignWindow.h"

#include "FigureNumbers.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

using electrical::BandCandidate;

void DesignWindow::buildBandTable()
{
    // Six columns, read-only, selected by whole row, hidden until showTable has rows to show.
    bandTable = new QTableWidget(0, 6, this);
    bandTable->setHorizontalHeaderLabels({QStringLiteral("Diam/Length 1 :"), QStringLiteral("Length, cm"),
                                          QStringLiteral("Diameter, cm"), QStringLiteral("R at f, \u03a9"),
                                          QStringLiteral("Band, MHz"), QStringLiteral("Band, % of f")});
    bandTable->setAccessibleName(QStringLiteral("Ratios tried"));
    bandTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    bandTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    bandTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    bandTable->setVisible(false);
}

void DesignWindow::showTable(const std::vector<BandCandidate> &table)
{
    bandTable->setRowCount(int(table.size()));
    bandTable->setVisible(!table.empty());
    const double f = m_asked.targetMHz;
    for (int row = 0; row < int(table.size()); ++row) {
        const BandCandidate &c = table[std::size_t(row)];
        // Only row 0 can be marked best, and only with a band; bandFinished takes the same front
        // row as the answer.
        const bool best = row == 0 && c.band;
        QStringList cells{shown(electrical::fixed(c.ratio, 2))};
        if (c.design && c.design->shape) {
            cells << shown(electrical::fixed(c.design->shape->lengthCm, 2))
                  << shown(electrical::fixed(c.design->shape->diameterCm, 2))
                  << shown(electrical::fixed(c.design->atTarget.z.real(), 1));
        } else {
            // Blank cells keep the band columns aligned when a candidate has no design.
            cells << QString() << QString() << QString();
        }
        if (c.band)
            cells << shown(electrical::fixed(c.band->widthMHz(), 3))
                    + (c.band->openBelow || c.band->openAbove ? QStringLiteral(" +") : QString())
                  << shown(electrical::fixed(100 * c.band->widthMHz() / f, 2));
        else
            cells << (c.failure.empty() ? (c.bandSolved ? QStringLiteral("none") : QStringLiteral("stopped"))
                                        : QString::fromStdString(c.failure))
                  << QString();
        if (best)
            cells[0] += QStringLiteral(" (best)");
        for (int column = 0; column < cells.size(); ++column) {
            auto *item = new QTableWidgetItem(cells[column]);
            if (best) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            bandTable->setItem(row, column, item);
        }
    }
}

void DesignWindow::bandProgressed(int ended, int count, int solves)
{
    guarded([&] {
        // Reports arriving after the design ended leave the progress text alone.
        if (m_designing)
            progressText->setText(
                QStringLiteral("%1 of %2 ratios designed, %3 solver calls").arg(ended).arg(count).arg(solves));
    });
}

void DesignWindow::bandFinished(const std::vector<BandCandidate> &table, int solves)
{
    guarded([&] {
        // A table arriving after the design ended is ignored.
        if (!m_designing)
            return;
        showTable(table);
        // The best candidate is the answer; without a band, none is.
        electrical::DesignOutcome outcome;
        if (!table.empty() && table.front().band && table.front().design) {
            outcome = *table.front().design;
        } else if (!m_cancelled) {
            outcome.status = electrical::DesignOutcome::Status::Failed;
            outcome.message = "No ratio tried has a band with the SWR below the limit round f.";
        }
        finishWith(outcome, QStringLiteral("%1 solver calls over %2 ratios").arg(solves).arg(table.size()));
    });
}

// Band failures end the design the same way as any other design failure.
void DesignWindow::bandFailed(const QString &message) { designFailed(message); }
