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

protected:
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void watchDocument();
    void checkWrapAfterChange(int from, int charsRemoved, int charsAdded);
    bool anyBlockHasLongRun() const;
    void setWrapAnywhere(bool anywhere);

    bool m_wrapAnywhere = false;
};
