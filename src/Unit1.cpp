/*
 * Gives the main window its title and a starting size of 1004 by 612 pixels.
 */
#include "Unit1.h"

TfrmMain::TfrmMain(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Nevik antenna shape designer"));
    resize(1004, 612);
}
