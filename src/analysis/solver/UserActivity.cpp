/*
 * Installs one event filter on the application object; each key, button, wheel or touch press
 * restarts a single-shot quiet timer, and the timer's timeout makes the watcher inactive again. A
 * burst of presses therefore gives one activeChanged(true) and, QuietMs after the last press, one
 * activeChanged(false).
 */
#include "UserActivity.h"

#include <QCoreApplication>
#include <QEvent>

namespace electrical {

UserActivity *UserActivity::instance()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    // Looked up among the application's direct children, so every call shares one watcher; the
    // first call makes it with the application as its parent and owner.
    auto *watcher = app->findChild<UserActivity *>(QString(), Qt::FindDirectChildrenOnly);
    return watcher ? watcher : new UserActivity(app);
}

UserActivity::UserActivity(QObject *parent) : QObject(parent)
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(QuietMs);
    connect(&m_quiet, &QTimer::timeout, this, [this] { setActive(false); });
    parent->installEventFilter(this);
}

bool UserActivity::eventFilter(QObject *watched, QEvent *event)
{
    // The pointer only moving does not count: a person watching the plots
    // fill in moves it too.
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
        m_quiet.start();
        setActive(true);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void UserActivity::setActive(bool active)
{
    // Repeated presses while already active emit nothing.
    if (active == m_active)
        return;
    m_active = active;
    emit activeChanged(active);
}

} // namespace electrical
