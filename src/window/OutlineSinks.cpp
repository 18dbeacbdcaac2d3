/*
 * Receives the outline as the model streams it. ChartOutline draws each step on the chart and
 * remembers where the upper run starts, so that mirrorLines can copy that run back with y negated.
 * MemoRows formats each point as a row and hands it to MemoLines, which holds the text until
 * flush.
 */
#include "OutlineSinks.h"

#include "DecimalText.h"
#include "LongWork.h"
#include "TRChart.h"

#include <QPlainTextEdit>
#include <QPointF>
#include <QTextCursor>
#include <QTextDocument>

#include <stdexcept>

void ChartOutline::moveTo(nevik::Point p, bool startsRun)
{
    m_chart->MoveTo(p.x, p.y);
    if (startsRun) {
        m_chart->setDataColor(m_colour);
        // Only the first run-opening move records the index; later runs keep the upper run's
        // start.
        if (!m_upperRun)
            m_upperRun = m_chart->itemCount();
    }
}

void ChartOutline::lineTo(nevik::Point p)
{
    m_chart->DrawTo(p.x, p.y);
}

void ChartOutline::mirrorLines(std::size_t first, std::size_t count)
{
    if (!m_upperRun)
        throw std::logic_error("ChartOutline: a run is mirrored before it was drawn");
    // The range is relative to the upper run's start: with a stored 10, first 2 and count 3, items
    // 12, 13 and 14 are read back.
    const std::size_t from = *m_upperRun + first;
    for (std::size_t i = from; i < from + count; ++i) {
        const QPointF p = m_chart->itemPoint(i);
        m_chart->DrawTo(p.x(), -p.y());
    }
}

void ChartOutline::progress(double done)
{
    m_work->progress(done);
}

void MemoLines::line(const QString &text)
{
    m_pending += text;
    m_pending += QLatin1Char('\n');
}

void MemoLines::flush()
{
    if (!m_flushed) {
        m_memo->setPlainText(m_pending);
        m_flushed = true;
    } else if (!m_pending.isEmpty()) {
        QTextDocument *doc = m_memo->document();
        // The document's undo setting is restored afterwards, so the append adds no undo step and
        // leaves the user's setting unchanged.
        const bool undo = doc->isUndoRedoEnabled();
        doc->setUndoRedoEnabled(false);
        QTextCursor end(doc);
        end.movePosition(QTextCursor::End);
        end.insertText(m_pending);
        doc->setUndoRedoEnabled(undo);
    }
    // Cleared on both paths, so each flush adds only the lines that came after the previous one.
    m_pending.clear();
}

MemoRows::MemoRows(MemoLines &lines, const QString &separator, LongWork *work)
    : m_lines(lines), m_separator(separator.toStdString()), m_work(work)
{
}

void MemoRows::row(nevik::Point p)
{
    // The ';' between the fields stays fixed; only the decimal separator inside each number
    // follows the locale.
    m_lines.line(QString::fromStdString(nevik::RowNumberText(p.x, m_separator) + ';'
                                        + nevik::RowNumberText(p.y, m_separator)));
}

void MemoRows::progress(double done)
{
    m_work->progress(done);
}
