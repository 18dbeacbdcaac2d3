#pragma once
// LongWork: a command that may run long, on the window's own thread.
//
// The work calls progress() between its steps. Until the work has run for
// about half a second nothing changes: a short command behaves as if there
// were no LongWork at all. After that a progress dialog (what runs, how far,
// Cancel) shows, and the event loop runs for a moment every slice, so the
// window repaints. Meanwhile the dialog is the only thing that takes input:
// every other click, key or pointer move is dropped, so no other handler can
// run in between. Cancel, Escape (wherever the focus is) or closing the
// dialog stop the work; so do closing the window, a request to quit and a
// press on one of the exit buttons, whose action then follows as soon as the
// work has stopped.
//
// Stopping throws LongWork::Stopped out of progress(); run() catches it.
//
// Input is not the only way in: an assistive tool presses a button through a
// timer, and a shortcut reaches its action, not a widget. So while any
// LongWork exists, running() says so, and the window's handlers refuse to
// start.

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>

class QAbstractButton;
class QProgressDialog;
class QWidget;

class LongWork : public QObject {
    Q_OBJECT

public:
    struct Stopped {};
    enum class Stop { None, Cancel, CloseWindow, Quit, ExitButton };

    LongWork(QWidget *window, const QString &what, QList<QAbstractButton *> exits = {});
    ~LongWork() override;
    LongWork(const LongWork &) = delete;
    LongWork &operator=(const LongWork &) = delete;

    // done: 0 at the start, 1 at the end. Cheap enough to call every few
    // hundred steps; throws Stopped once the work is to stop.
    void progress(double done);

    // Called before each slice lets the event loop run, to show the work
    // done so far.
    void setOnSlice(std::function<void()> show) { m_onSlice = std::move(show); }

    // Runs work(); false when it was stopped.
    template <class F>
    bool run(F &&work)
    {
        try {
            work();
            return true;
        } catch (const Stopped &) {
            return false;
        }
    }

    // Whether a long command is under way anywhere in the program.
    static bool running() { return s_live > 0; }

    // Test seam: how long work runs unseen, and how long a slice is.
    static void setTimings(std::chrono::milliseconds showAfter, std::chrono::milliseconds slice);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showDialog();
    bool inDialog(QObject *o) const;
    QAbstractButton *exitAt(QObject *o) const;

    QWidget *m_window;
    QString m_what;
    QList<QPointer<QAbstractButton>> m_exits;
    QPointer<QAbstractButton> m_pressedExit;
    QPointer<QProgressDialog> m_dialog;
    std::function<void()> m_onSlice;
    QElapsedTimer m_clock;
    qint64 m_nextYield;
    Stop m_stop = Stop::None;
    static inline int s_live = 0;
};
