/*
 * Makes Return and keypad Enter click a focused button through a per-button event filter. The
 * filter is the button's child, so it lives exactly as long as the button.
 */
#include "ClickOnEnter.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace nevik {

namespace {

class EnterClicks : public QObject {
public:
    explicit EnterClicks(QAbstractButton *button) : QObject(button), m_button(button) {}

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (watched != m_button || e->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(e);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        // Any modifier besides the keypad flag, as in Shift+Return, passes the key on.
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        if (!key->isAutoRepeat() && m_button->isEnabled())
            m_button->click();
        // Repeats and a disabled button are swallowed too.
        return true;
    }

private:
    QAbstractButton *m_button;
};

} // namespace

void ClickOnEnter(QAbstractButton *button) { button->installEventFilter(new EnterClicks(button)); }

} // namespace nevik
