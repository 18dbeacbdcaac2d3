/*
 * Runs a long command on the window's thread behind a delayed progress dialog. The work calls
 * progress, which returns at once until m_nextYield. Past it, progress shows the dialog, installs
 * an application-wide event filter and lets the event loop run one slice. The filter drops input
 * outside the dialog and turns cancel, close, quit and exit-button presses into m_stop, which
 * progress throws as Stopped. The destructor removes filter and dialog and replays the recorded
 * request through queued calls, while s_live counts the live objects for running().
 */
#include "LongWork.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProgressDialog>

#include <algorithm>

namespace {

using std::chrono::milliseconds;

// setTimings changes these for the whole program: showAfter for each LongWork built later,
// sliceLength at the next slice of any running one.
milliseconds showAfter{500};
milliseconds sliceLength{40};

// The dialog's range is 0..1000, so done 0.4567 shows step 456.
constexpr int ProgressSteps = 1000;

// The event types the filter drops when they reach a widget outside the dialog.
bool isInput(QEvent::Type t)
{
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
        return true;
    default:
        return false;
    }
}

} // namespace

void LongWork::setTimings(milliseconds unseen, milliseconds slice)
{
    showAfter = unseen;
    sliceLength = slice;
}

// The first yield is the show delay, so before it progress only reads the clock.
LongWork::LongWork(QWidget *window, const QString &what, QList<QAbstractButton *> exits)
    : m_window(window), m_what(what), m_nextYield(showAfter.count())
{
    for (QAbstractButton *b : exits)
        m_exits << b;
    m_clock.start();
    ++s_live;
}

LongWork::~LongWork()
{
    --s_live;
    // Without a dialog there was no filter and no way to ask for a stop, so nothing is left to
    // undo or replay.
    if (!m_dialog)
        return;
    qApp->removeEventFilter(this);
    delete m_dialog.data();
    // What the user asked for while the work ran follows now, through the
    // event loop, once the command that ran has ended.
    switch (m_stop) {
    case Stop::CloseWindow:
        QMetaObject::invokeMethod(m_window, "close", Qt::QueuedConnection);
        break;
    case Stop::Quit:
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        break;
    case Stop::ExitButton:
        // m_pressedExit is a QPointer: a button deleted meanwhile is not clicked.
        if (m_pressedExit)
            QMetaObject::invokeMethod(m_pressedExit.data(), "click", Qt::QueuedConnection);
        break;
    case Stop::None:
    case Stop::Cancel:
        break;
    }
}

void LongWork::progress(double done)
{
    // Once set, a stop makes every later call throw, not only the call whose slice saw it.
    if (m_stop != Stop::None)
        throw Stopped{};
    if (m_clock.elapsed() < m_nextYield)
        return;
    if (!m_dialog)
        showDialog();
    // Values outside 0..1 are clamped: 1.2 shows full, -0.1 empty.
    m_dialog->setValue(int(std::clamp(done, 0.0, 1.0) * ProgressSteps));
    if (m_onSlice)
        m_onSlice();
    // Events pass the filter installed by showDialog, so only the dialog's input is handled here.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Measured after the slice, so time in the event loop does not shorten the next stretch of
    // work.
    m_nextYield = m_clock.elapsed() + sliceLength.count();
    if (m_stop != Stop::None)
        throw Stopped{};
}

void LongWork::showDialog()
{
    auto *dialog = new QProgressDialog(m_what, QStringLiteral("Cancel"), 0, ProgressSteps, m_window);
    m_dialog = dialog;
    dialog->setWindowTitle(QCoreApplication::applicationName());
    dialog->setAccessibleName(m_what);
    dialog->setAccessibleDescription(QStringLiteral("Progress of the running command; Cancel stops it"));
    // Reaching 1 neither closes nor resets the dialog; only the destructor removes it.
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    // The delay has already passed, so the dialog shows at once.
    dialog->setMinimumDuration(0);
    // Both Cancel and closing the dialog mean Cancel; every handler keeps the first request, so a
    // later one never overwrites it.
    connect(dialog, &QProgressDialog::canceled, this, [this] {
        if (m_stop == Stop::None)
            m_stop = Stop::Cancel;
    });
    connect(dialog, &QDialog::rejected, this, [this] {
        if (m_stop == Stop::None)
            m_stop = Stop::Cancel;
    });
    qApp->installEventFilter(this);
    // Only an existing override cursor is changed; none is set otherwise.
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(Qt::BusyCursor);
    dialog->show();
    dialog->activateWindow();
}

bool LongWork::inDialog(QObject *o) const
{
    // Walks up the parents, so the dialog's buttons and other children count as the dialog.
    for (; o; o = o->parent()) {
        if (o == m_dialog)
            return true;
    }
    return false;
}

QAbstractButton *LongWork::exitAt(QObject *o) const
{
    for (const QPointer<QAbstractButton> &b : m_exits) {
        if (b && b == o)
            return b;
    }
    return nullptr;
}

bool LongWork::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    // The quit is swallowed so the loop keeps running; the destructor asks for it again.
    if (t == QEvent::Quit && watched == qApp) {
        if (m_stop == Stop::None)
            m_stop = Stop::Quit;
        return true;
    }
    if (inDialog(watched))
        return false;
    // A shortcut goes to its action or QShortcut, which is no widget.
    if (t == QEvent::Shortcut)
        return true;
    // Non-widget objects such as timers keep getting their events, so the loop's own work goes on.
    if (!watched->isWidgetType())
        return false;
    if (t == QEvent::Close && watched == m_window) {
        // Ignoring the event and filtering it keeps the window open until the destructor closes
        // it.
        event->ignore();
        if (m_stop == Stop::None)
            m_stop = Stop::CloseWindow;
        return true;
    }
    if (!isInput(t))
        return false;
    // Escape stops the work wherever the keyboard focus happens to be.
    if (t == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        if (m_stop == Stop::None)
            m_stop = Stop::Cancel;
        return true;
    }
    // The press on an enabled exit button is still dropped; it only records the button, which the
    // destructor clicks later.
    if (t == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (QAbstractButton *exit = exitAt(watched); exit && exit->isEnabled()) {
            if (m_stop == Stop::None) {
                m_stop = Stop::ExitButton;
                m_pressedExit = exit;
            }
        }
    }
    return true;
}
