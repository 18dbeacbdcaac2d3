#pragma once
// Where the window's commands put the outline as the model computes it: the
// path's steps into the chart's drawing list, the coordinate rows into the
// memo. Both pass the model's progress on to the running command.

#include "Outline.h"

#include <QColor>
#include <QString>

#include <cstddef>
#include <optional>
#include <string>

class LongWork;
class QPlainTextEdit;
class TRChart;

// Each pen move becomes MoveTo, each line DrawTo; the pen move that opens a
// run sets the outline's colour for the items after it. The lower run is
// read back from the chart's list, where the upper run already is, rather
// than computed again. One ChartOutline serves one Draw.
class ChartOutline {
public:
    ChartOutline(TRChart *chart, QColor colour, LongWork *work) : m_chart(chart), m_colour(colour), m_work(work) {}
    void moveTo(nevik::Point p, bool startsRun);
    void lineTo(nevik::Point p);
    void mirrorLines(std::size_t first, std::size_t count);
    void progress(double done);

private:
    TRChart *m_chart;
    QColor m_colour;
    LongWork *m_work;
    std::optional<std::size_t> m_upperRun; // the chart's index of the upper run's first line
};

// Lines for the end of the memo, each with its line break. They reach the
// memo at flush(): the first flush replaces the memo's text at once, later
// ones append, with no undo step for either.
class MemoLines {
public:
    explicit MemoLines(QPlainTextEdit *memo) : m_memo(memo) {}
    void line(const QString &text);
    void flush();

private:
    QPlainTextEdit *m_memo;
    QString m_pending;
    bool m_flushed = false;
};

// A coordinate row as "x;y", with the given decimal separator.
class MemoRows {
public:
    MemoRows(MemoLines &lines, const QString &separator, LongWork *work);
    void row(nevik::Point p);
    void progress(double done);

private:
    MemoLines &m_lines;
    std::string m_separator;
    LongWork *m_work;
};
