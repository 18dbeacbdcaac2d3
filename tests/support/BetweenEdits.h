#pragma once
// A window that holds a widget between two line edits, one above the other:
// where the focus goes when it moves by key or by click.

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <tuple>

template <class Widget>
class BetweenEdits {
public:
    BetweenEdits() : before(new QLineEdit(&window)), middle(new Widget(&window)), after(new QLineEdit(&window))
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(middle);
        layout->addWidget(after);
    }

    // Shows the window and makes it the active one; false if the window
    // system did not.
    bool showActive()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    // The three, top to bottom.
    std::tuple<QLineEdit *, Widget *, QLineEdit *> widgets() const { return {before, middle, after}; }

    QWidget window;
    QLineEdit *before;
    Widget *middle;
    QLineEdit *after;
};
