/*
 * The main window: a QWidget with only a constructor, taking an optional parent.
 */
#pragma once

#include <QWidget>

class TfrmMain : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);
};
