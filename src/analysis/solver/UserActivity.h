#pragma once
// Whether a person is at work in one of the program's windows: a key
// pressed or a button clicked within the last half second. The solvers
// stand still meanwhile. Running on the other cores, at any priority and
// even kept off the window's core, they slowed the window's own keystroke
// and Draw by a third to a half: the cores share their cache and memory.
// Stopped while the person types or clicks, they leave the window as fast
// as on an idle machine, and go on once the person pauses.

#include <QObject>
#include <QTimer>

namespace electrical {

class UserActivity : public QObject {
    Q_OBJECT
public:
    // The application's one watcher, made on first use; none without an
    // application object.
    static UserActivity *instance();

    bool active() const { return m_active; }

    // How long after the last key or click the person counts as at work.
    static constexpr int QuietMs = 500;

signals:
    void activeChanged(bool active);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit UserActivity(QObject *parent);
    void setActive(bool active);

    QTimer m_quiet;
    bool m_active = false;
};

} // namespace electrical
