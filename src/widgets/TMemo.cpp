#include "TMemo.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>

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

} // namespace

TMemo::TMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    watchDocument();
}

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

bool TMemo::canInsertFromMimeData(const QMimeData *source) const
{
    return source && source->hasText() && QPlainTextEdit::canInsertFromMimeData(source);
}

void TMemo::insertFromMimeData(const QMimeData *source)
{
    // Qt's text control reads the source without checking it; with no
    // clipboard owner there is nothing to read.
    if (!source || !source->hasText() || source->text().isEmpty())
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
