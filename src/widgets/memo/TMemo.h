#pragma once
// TMemo: a multi-line plain text box that stays usable with whatever the user
// pastes or drops.
//
// - A paste or drop whose source is missing (no program owns the clipboard)
//   or carries no text is refused: nothing is inserted, nothing happens.
// - Qt's word-boundary wrapping measures a whole unbreakable run for every
//   screen line it yields, which makes a long run cost the square of its
//   length. While the text holds a run longer than LongRunLength with no
//   break opportunity, the box wraps anywhere instead (a run that long
//   would be broken anywhere in any case); it goes back to word wrapping
//   once no such run is left.
// - Qt's text document takes about 10 microseconds for every line it adds,
//   and laying out a line about 0.8 for each of its characters: a paste or drop
//   that would keep the box busy for more than about 2 s is first put to the
//   user ("Paste 10,485,760 characters?"); No inserts nothing.

#include <QPlainTextEdit>
#include <QStringView>

class TMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TMemo(QWidget *parent = nullptr);
    explicit TMemo(const QString &text, QWidget *parent = nullptr);

    static constexpr qsizetype LongRunLength = 1000;

    // Whether `text` has more than `limit` characters in a row with no line
    // break opportunity (Unicode line breaking, as the layout sees it).
    static bool hasLongUnbreakableRun(QStringView text, qsizetype limit = LongRunLength);

    // Whether inserting `text` would take the box more than about 2 s.
    static bool insertTakesLong(QStringView text);

protected:
    // Asked before an insert that takes long; true goes on with it.
    virtual bool confirmLongInsert(qsizetype characters);
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void watchDocument();
    void checkWrapAfterChange(int from, int charsRemoved, int charsAdded);
    bool anyBlockHasLongRun() const;
    void setWrapAnywhere(bool anywhere);

    bool m_wrapAnywhere = false;
};
