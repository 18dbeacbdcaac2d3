#pragma once
// HandlerGuard: what every window's handlers run inside. A fault ends the
// handler, leaves what it did before in place and is shown in the window's
// error box; the fault reserve (FaultReport.h) is lent to the box, so that
// the box still shows when memory has run out, and standard error has the
// text where not even the box fits.

#include <QString>

#include <functional>

class QWidget;

class HandlerGuard {
public:
    // The text shown in the error box for an error text: a full stop after
    // a closing letter or digit.
    static QString errorBoxText(const QString &message);

protected:
    // The box opens over `window`, the window that inherits this.
    explicit HandlerGuard(QWidget *window) : m_window(window) {}
    virtual ~HandlerGuard() = default;
    HandlerGuard(const HandlerGuard &) = delete;
    HandlerGuard &operator=(const HandlerGuard &) = delete;

    void guarded(const std::function<void()> &handler);
    // The error box, kept at the edge so that tests can count it.
    virtual void showErrorBox(const QString &text);

private:
    QWidget *m_window;
};
