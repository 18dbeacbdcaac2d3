#include "Unit1.h"

#include <QApplication>
#include <QIcon>

namespace {

// Renderings of data/org.nevik.AntennaDesigner.svg made at build time, so
// that the icon needs no image plugin at run time.
QIcon applicationIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/antenna-designer-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The desktop entry's name: Wayland compositors match the window by it;
    // on X11 the entry's StartupWMClass names the window class instead.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.nevik.AntennaDesigner"));
    QApplication::setWindowIcon(applicationIcon());
    TfrmMain frmMain;
    frmMain.show();
    return app.exec();
}
