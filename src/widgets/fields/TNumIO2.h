#pragma once
// TNumIO2: a numeric input field. A caption left of a lowered box, the number
// in the box, a unit right of it. The number lives only as the box's text;
// Value parses that text at every read. Every edit is checked against the
// field's text rule before it is applied, whatever its source (keys, menu,
// input method); drops and middle-button pastes are refused.

#include "Extended.h"
#include "FieldFacts.h"

#include <QColor>
#include <QWidget>

class QKeyEvent;
class QLineEdit;

class TNumIO2 : public QWidget, public nevik::FieldFacts {
    Q_OBJECT

public:
    explicit TNumIO2(QWidget *parent = nullptr);
    ~TNumIO2() override;

    // The number the text shows: sign, digits, "." or "," up to the first
    // character that cannot continue it; no number yet reads 0. A number
    // past the extended range throws the overflow fault.
    nevik::Extended Value() const;
    // Replaces the text with v to FixPointDecPlaces decimals (halves away from
    // zero, "." separator). Never clamps, never emits OnChange.
    void setValue(nevik::Extended v);

    QString text() const override;
    void setText(const QString &text); // stored text; emits nothing

    QString LeftText() const override { return m_leftText; }
    void setLeftText(const QString &t);
    QString RightText() const override { return m_rightText; }
    void setRightText(const QString &t);
    int LeftSpace() const { return m_leftSpace; }
    void setLeftSpace(int px);
    int TextBoxWidth() const { return m_textBoxWidth; }
    void setTextBoxWidth(int px);
    int FixPointDecPlaces() const override { return m_decPlaces; }
    void setFixPointDecPlaces(int n) { m_decPlaces = n; }
    double RangeLow() const override { return m_rangeLow; }
    void setRangeLow(double v);
    double RangeHigh() const override { return m_rangeHigh; }
    void setRangeHigh(double v);
    bool ReadOnly() const override { return m_readOnly; }
    void setReadOnly(bool on);

    // True while Value lies outside RangeLow..RangeHigh (the box then shows
    // ColorWarnBG with ColorWarnText). Value is compared as a double, the
    // bounds' own precision, so a typed bound such as 0.1 counts as inside.
    bool isWarning() const override;

    // The box: x = LeftSpace .. LeftSpace + TextBoxWidth + 2 (end exclusive)
    // over the full height.
    QRect boxRect() const override;

    QSize sizeHint() const override;

    // Colours are read at every repaint; call update() after changing one.
    QColor ColorBoxBG = Qt::white;
    QColor ColorBoxText = Qt::black;
    QColor ColorWarnBG = QColor(0xF0, 0xFF, 0x88);
    QColor ColorWarnText = Qt::red;
    // Captions; on a dark button face they take the theme's text colour.
    QColor ColorOutText = Qt::black;

    QLineEdit *editor() const override { return m_edit; }

signals:
    // After every accepted edit by the user, whatever the text then holds.
    void OnChange();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    QWidget *fieldWidget() override { return this; }

    // What a key does in the field; None for every key the field leaves to
    // others (the window's shortcuts) or ignores.
    enum class KeyRole { None, Focus, Copy, Cut, Paste, Decimal, Caret, Delete, Type };
    KeyRole roleOf(const QKeyEvent &e) const;
    void handleKey(QKeyEvent *e);
    void moveCaret(int key, Qt::KeyboardModifiers mods);
    void typeText(const QString &s);
    void deleteText(bool backwards);
    void copySelection() const;
    void cutSelection();
    void pasteClipboard();
    void applyEdit(const QString &newText, int caret, bool removedSelection);
    void showContextMenu(const QPoint &globalPos);
    void layoutEditor();
    bool applyEditorColours(); // returns whether the box warns

    QLineEdit *m_edit;
    QString m_leftText;
    QString m_rightText;
    int m_leftSpace = 50;
    int m_textBoxWidth = 50;
    int m_decPlaces = 1;
    double m_rangeLow = 0;
    double m_rangeHigh = 100;
    bool m_readOnly = false;
    bool m_selectionShown = false; // follows the editor's focus, kept over a popup
};
