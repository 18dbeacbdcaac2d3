#include "TNumIO2.h"

#include "DecimalText.h"
#include "FieldText.h"
#include "NumericAccessible.h"
#include "NumericBox.h"
#include "ThemeColours.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kEdge = 2; // outline plus lowered edge, on each side of the box

QClipboard *clipboard() { return QGuiApplication::clipboard(); }

} // namespace

TNumIO2::TNumIO2(QWidget *parent) : QWidget(parent), m_edit(new QLineEdit(this))
{
    nevik::InstallFieldAccessibility();
    m_edit->setFrame(false);
    m_edit->setAlignment(Qt::AlignCenter);
    m_edit->setAutoFillBackground(true);
    // Every change of the text has to pass through this class's checks.
    m_edit->setAcceptDrops(false);
    m_edit->setDragEnabled(false);
    m_edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_edit->installEventFilter(this);

    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_edit);

    connect(m_edit, &QLineEdit::textChanged, this, [this] {
        applyEditorColours();
        update();
    });
    applyEditorColours();
    layoutEditor();
    nevik::AnnounceFieldChanges(this);
}

TNumIO2::~TNumIO2() = default;

nevik::Extended TNumIO2::Value() const
{
    const nevik::Extended v = nevik::ParseFieldNumber(m_edit->text());
    // Only digits can be typed, so an infinity is a number past the
    // extended range (some 4933 digits): that is an overflow, not a value.
    if (std::isinf(v))
        throw nevik::FloatFault(nevik::FaultKind::Overflow);
    return v;
}

void TNumIO2::setValue(nevik::Extended v)
{
    m_edit->setText(QString::fromStdString(nevik::FixedText(v, m_decPlaces, '.')));
}

QString TNumIO2::text() const { return m_edit->text(); }

void TNumIO2::setText(const QString &t) { m_edit->setText(t); }

void TNumIO2::setLeftText(const QString &t)
{
    if (t == m_leftText)
        return;
    m_leftText = t;
    m_edit->setAccessibleName(t.simplified());
    update();
}

void TNumIO2::setRightText(const QString &t)
{
    if (t == m_rightText)
        return;
    m_rightText = t;
    m_edit->setAccessibleDescription(t.simplified());
    updateGeometry();
    update();
}

void TNumIO2::setLeftSpace(int px)
{
    if (px == m_leftSpace)
        return;
    m_leftSpace = px;
    layoutEditor();
    updateGeometry();
    update();
}

void TNumIO2::setTextBoxWidth(int px)
{
    if (px == m_textBoxWidth)
        return;
    m_textBoxWidth = px;
    layoutEditor();
    updateGeometry();
    update();
}

void TNumIO2::setRangeLow(double v)
{
    m_rangeLow = v;
    applyEditorColours();
    update();
}

void TNumIO2::setRangeHigh(double v)
{
    m_rangeHigh = v;
    applyEditorColours();
    update();
}

void TNumIO2::setReadOnly(bool on)
{
    m_readOnly = on;
    m_edit->setReadOnly(on);
    // QLineEdit turns input methods back on when it becomes editable.
    m_edit->setAttribute(Qt::WA_InputMethodEnabled, false);
}

bool TNumIO2::isWarning() const
{
    // Painting asks too, so no fault here: a number past any range warns.
    const double v = static_cast<double>(nevik::ParseFieldNumber(m_edit->text()));
    return v < m_rangeLow || v > m_rangeHigh;
}

QRect TNumIO2::boxRect() const { return nevik::BoxRect(m_leftSpace, m_textBoxWidth, height()); }

QSize TNumIO2::sizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    return QSize(nevik::UnitStart(boxRect()) + fm.horizontalAdvance(m_rightText), fm.height() + 2 * kEdge + 4);
}

bool TNumIO2::eventFilter(QObject *watched, QEvent *e)
{
    if (watched != m_edit)
        return QWidget::eventFilter(watched, e);

    switch (e->type()) {
    case QEvent::KeyPress:
        handleKey(static_cast<QKeyEvent *>(e));
        return true;
    case QEvent::ShortcutOverride:
        // The line edit claims its own bindings here (Ctrl+E is the end of
        // the line under X11's key scheme, Ctrl+A, Ctrl+Z, ...) before the
        // window's shortcuts see them, although the field lets it handle no
        // key at all. The field claims exactly the keys it acts on; any
        // other key goes on to the shortcuts.
        e->setAccepted(roleOf(*static_cast<QKeyEvent *>(e)) != KeyRole::None);
        return true;
    case QEvent::ContextMenu:
        showContextMenu(static_cast<QContextMenuEvent *>(e)->globalPos());
        return true;
    case QEvent::InputMethod: {
        // Only reached if a platform sends text this way despite the
        // attribute: treat committed text as typed.
        const auto *im = static_cast<QInputMethodEvent *>(e);
        const QString s = im->commitString();
        if (!m_readOnly && !s.isEmpty() && im->replacementLength() == 0
            && std::all_of(s.begin(), s.end(), nevik::IsFieldCharacter))
            typeText(s);
        return true;
    }
    case QEvent::InputMethodQuery: {
        auto *q = static_cast<QInputMethodQueryEvent *>(e);
        if (q->queries() == Qt::ImEnabled) {
            q->setValue(Qt::ImEnabled, false);
            q->accept();
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // The middle button pastes the X11 selection without any check.
        return static_cast<QMouseEvent *>(e)->button() == Qt::MiddleButton;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        e->ignore();
        return true;
    case QEvent::FocusIn:
        m_selectionShown = true;
        applyEditorColours();
        return false;
    case QEvent::FocusOut:
        if (static_cast<QFocusEvent *>(e)->reason() != Qt::PopupFocusReason)
            m_selectionShown = false;
        applyEditorColours();
        return false;
    default:
        return false;
    }
}

void TNumIO2::keyPressEvent(QKeyEvent *e) { handleKey(e); }

TNumIO2::KeyRole TNumIO2::roleOf(const QKeyEvent &e) const
{
    const int key = e.key();
    const bool keypad = e.modifiers() & Qt::KeypadModifier;
    const Qt::KeyboardModifiers mods =
        e.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool ctrlOnly = mods == Qt::ControlModifier;
    const bool shiftAtMost = !(mods & ~Qt::ShiftModifier);

    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && shiftAtMost)
        return KeyRole::Focus;
    if (ctrlOnly && key == Qt::Key_C)
        return KeyRole::Copy;
    if (m_readOnly)
        return KeyRole::None;
    if (ctrlOnly && key == Qt::Key_X)
        return KeyRole::Cut;
    if (ctrlOnly && key == Qt::Key_V)
        return KeyRole::Paste;

    // The keypad's decimal key gives "," whatever the keyboard layout says.
    const QString text = e.text();
    const bool keypadDecimal = keypad
        && (key == Qt::Key_Period || key == Qt::Key_Comma || (key == Qt::Key_Delete && (text == u"." || text == u",")));
    if (keypadDecimal)
        return shiftAtMost ? KeyRole::Decimal : KeyRole::None;

    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
        return mods & (Qt::AltModifier | Qt::MetaModifier) ? KeyRole::None : KeyRole::Caret;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return shiftAtMost ? KeyRole::Delete : KeyRole::None;
    default:
        break;
    }

    if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return KeyRole::None;
    return text.size() == 1 && nevik::IsFieldCharacter(text.front()) ? KeyRole::Type : KeyRole::None;
}

// Every key is consumed: keys that are not listed do nothing and reach
// neither the line edit nor a parent (no default button on Enter).
void TNumIO2::handleKey(QKeyEvent *e)
{
    e->accept();
    switch (roleOf(*e)) {
    case KeyRole::None:
        break;
    case KeyRole::Focus:
        focusNextPrevChild(e->key() == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier));
        break;
    case KeyRole::Copy:
        copySelection();
        break;
    case KeyRole::Cut:
        cutSelection();
        break;
    case KeyRole::Paste:
        pasteClipboard();
        break;
    case KeyRole::Decimal:
        typeText(QStringLiteral(","));
        break;
    case KeyRole::Caret:
        moveCaret(e->key(), e->modifiers());
        break;
    case KeyRole::Delete:
        deleteText(e->key() == Qt::Key_Backspace);
        break;
    case KeyRole::Type:
        typeText(e->text());
        break;
    }
}

void TNumIO2::moveCaret(int key, Qt::KeyboardModifiers mods)
{
    const bool mark = mods & Qt::ShiftModifier;
    const bool word = mods & Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Home:
        m_edit->home(mark);
        break;
    case Qt::Key_End:
        m_edit->end(mark);
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        if (!mark && m_edit->hasSelectedText())
            m_edit->setCursorPosition(m_edit->selectionStart());
        else if (word)
            m_edit->cursorWordBackward(mark);
        else
            m_edit->cursorBackward(mark);
        break;
    default:
        if (!mark && m_edit->hasSelectedText())
            m_edit->setCursorPosition(m_edit->selectionEnd());
        else if (word)
            m_edit->cursorWordForward(mark);
        else
            m_edit->cursorForward(mark);
        break;
    }
}

void TNumIO2::typeText(const QString &s)
{
    QString t = m_edit->text();
    int caret = 0;
    if (m_edit->hasSelectedText()) {
        const int start = m_edit->selectionStart();
        t.replace(start, m_edit->selectionLength(), s);
        caret = start + int(s.size());
    } else {
        caret = m_edit->cursorPosition();
        t.insert(caret, s);
        caret += int(s.size());
    }
    applyEdit(t, caret, false);
}

void TNumIO2::deleteText(bool backwards)
{
    QString t = m_edit->text();
    if (m_edit->hasSelectedText()) {
        const int start = m_edit->selectionStart();
        t.remove(start, m_edit->selectionLength());
        applyEdit(t, start, true);
        return;
    }
    const int caret = m_edit->cursorPosition();
    if (backwards && caret > 0) {
        t.remove(caret - 1, 1);
        applyEdit(t, caret - 1, false);
    } else if (!backwards && caret < t.size()) {
        t.remove(caret, 1);
        applyEdit(t, caret, false);
    }
}

void TNumIO2::copySelection() const
{
    if (m_edit->hasSelectedText())
        clipboard()->setText(m_edit->selectedText());
}

void TNumIO2::cutSelection()
{
    if (m_readOnly || !m_edit->hasSelectedText())
        return;
    copySelection();
    deleteText(false);
}

// Pasting inserts at the caret and leaves a selection's text in place; the
// caret then stands after the inserted text with nothing selected.
void TNumIO2::pasteClipboard()
{
    if (m_readOnly)
        return;
    const QString s = clipboard()->text();
    if (s.isEmpty())
        return;
    QString t = m_edit->text();
    const int caret = m_edit->cursorPosition();
    t.insert(caret, s);
    applyEdit(t, caret + int(s.size()), false);
}

// Applies an edit the text rule allows and reports it; refuses any other
// whole. A deletion that empties the field writes 0 instead, selected so
// that the next digit typed replaces it.
void TNumIO2::applyEdit(const QString &newText, int caret, bool removedSelection)
{
    if (!nevik::IsValidFieldText(newText) || newText.size() > m_edit->maxLength())
        return;
    if (removedSelection && newText.isEmpty()) {
        setValue(0);
        m_edit->selectAll();
    } else {
        m_edit->setText(newText);
        m_edit->setCursorPosition(caret);
    }
    emit OnChange();
}

void TNumIO2::showContextMenu(const QPoint &globalPos)
{
    const bool selected = m_edit->hasSelectedText();
    QMenu menu(this);
    if (!m_readOnly)
        menu.addAction(tr("Cu&t"), this, &TNumIO2::cutSelection)->setEnabled(selected);
    menu.addAction(tr("&Copy"), this, &TNumIO2::copySelection)->setEnabled(selected);
    if (!m_readOnly)
        menu.addAction(tr("&Paste"), this, &TNumIO2::pasteClipboard)->setEnabled(!clipboard()->text().isEmpty());
    menu.addSeparator();
    menu.addAction(tr("Select &All"), m_edit, &QLineEdit::selectAll)->setEnabled(!m_edit->text().isEmpty());
    menu.exec(globalPos);
}

void TNumIO2::layoutEditor() { m_edit->setGeometry(boxRect().adjusted(kEdge, kEdge, -kEdge, -kEdge)); }

// The editor draws the number, so it carries the box's colours; with the
// focus elsewhere its selection takes the box's colours and so disappears.
bool TNumIO2::applyEditorColours()
{
    const bool warn = isWarning();
    const QColor back = warn ? ColorWarnBG : ColorBoxBG;
    const QColor fore = warn ? ColorWarnText : ColorBoxText;
    QPalette pal = m_edit->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Base, back);
        pal.setColor(group, QPalette::Window, back);
        pal.setColor(group, QPalette::Text, fore);
        pal.setColor(group, QPalette::Highlight, m_selectionShown ? palette().color(group, QPalette::Highlight) : back);
        pal.setColor(group, QPalette::HighlightedText,
                     m_selectionShown ? palette().color(group, QPalette::HighlightedText) : fore);
    }
    m_edit->setPalette(pal);
    nevik::AnnounceFieldWarning(this, warn);
    return warn;
}

void TNumIO2::paintEvent(QPaintEvent *)
{
    // Picks up colours changed through the public members.
    const bool warn = applyEditorColours();

    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    const QRect box = boxRect();
    nevik::PaintLoweredBox(p, box, warn ? ColorWarnBG : ColorBoxBG);

    nevik::PaintCaptions(p, box, size(), m_leftText, m_rightText, nevik::TextOnFace(palette(), ColorOutText));
}

void TNumIO2::resizeEvent(QResizeEvent *) { layoutEditor(); }
