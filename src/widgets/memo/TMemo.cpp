#include "TMemo.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>

#include <algorithm>

namespace {

// Spaces always allow a break, so only a longer run of other characters can
// hide a long unbreakable stretch; the boundary finder then looks inside it.
bool runHasLongStretch(QStringView run, qsizetype limit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, run.data(), int(run.size()));
    qsizetype last = 0;
    for (qsizetype at = finder.toNextBoundary(); at >= 0; at = finder.toNextBoundary()) {
        if (at - last > limit)
            return true;
        last = at;
    }
    return run.size() - last > limit;
}

// Measured costs, in the time one character of the longest line takes to
// lay out: a line added to the document costs about 13 of them, and 2 s is
// about 2.6 million.
constexpr qsizetype LineCost = 13;
constexpr qsizetype LongInsertCost = 2'600'000;

} // namespace

TMemo::TMemo(QWidget *parent) : QPlainTextEdit(parent) { watchDocument(); }

TMemo::TMemo(const QString &text, QWidget *parent) : QPlainTextEdit(text, parent)
{
    watchDocument();
    checkWrapAfterChange(0, 0, int(text.size()));
}

bool TMemo::hasLongUnbreakableRun(QStringView text, qsizetype limit)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !text[i].isSpace())
            continue;
        if (i - start > limit && runHasLongStretch(text.mid(start, i - start), limit))
            return true;
        start = i + 1;
    }
    return false;
}

bool TMemo::insertTakesLong(QStringView text)
{
    // Line ends as the document splits blocks: CR LF is one.
    qsizetype lines = 0;
    qsizetype longest = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c != u'\n' && c != u'\r' && c != u'\u2029')
            continue;
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        longest = std::max(longest, i - start);
        start = i + 1;
        ++lines;
    }
    longest = std::max(longest, text.size() - start);
    return lines * LineCost + longest > LongInsertCost;
}

bool TMemo::confirmLongInsert(qsizetype characters)
{
    const QString question =
        QStringLiteral("Paste %1 characters?").arg(QLocale(QLocale::English).toString(qlonglong(characters)));
    return QMessageBox::question(window(), QCoreApplication::applicationName(), question,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes;
}

bool TMemo::canInsertFromMimeData(const QMimeData *source) const
{
    return source && source->hasText() && QPlainTextEdit::canInsertFromMimeData(source);
}

void TMemo::insertFromMimeData(const QMimeData *source)
{
    // Qt's text control reads the source without checking it; with no
    // clipboard owner there is nothing to read.
    if (!source || !source->hasText())
        return;
    const QString text = source->text();
    if (text.isEmpty())
        return;
    if (insertTakesLong(text) && !confirmLongInsert(text.size()))
        return;
    QPlainTextEdit::insertFromMimeData(source);
}

void TMemo::watchDocument()
{
    // A document set later is not watched: this box keeps its own.
    connect(document(), &QTextDocument::contentsChange, this, &TMemo::checkWrapAfterChange);
}

void TMemo::checkWrapAfterChange(int from, int, int charsAdded)
{
    const QTextDocument *doc = document();
    bool longRun = false;
    const QTextBlock last = doc->findBlock(from + charsAdded);
    for (QTextBlock b = doc->findBlock(from); b.isValid() && !longRun; b = b.next()) {
        longRun = b.length() > LongRunLength && hasLongUnbreakableRun(b.text());
        if (b == last)
            break;
    }
    if (longRun)
        setWrapAnywhere(true);
    else if (m_wrapAnywhere)
        setWrapAnywhere(anyBlockHasLongRun());
}

bool TMemo::anyBlockHasLongRun() const
{
    for (QTextBlock b = document()->firstBlock(); b.isValid(); b = b.next()) {
        if (b.length() > LongRunLength && hasLongUnbreakableRun(b.text()))
            return true;
    }
    return false;
}

void TMemo::setWrapAnywhere(bool anywhere)
{
    if (anywhere == m_wrapAnywhere)
        return;
    m_wrapAnywhere = anywhere;
    setWordWrapMode(anywhere ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
}
