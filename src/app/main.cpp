#include "app/AlarmApp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Belvane"));
    QApplication::setDesktopFileName(QStringLiteral("belvane"));
    // The window can be hidden behind the tray icon; only Exit ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    CAlarmApp app;
    app.InitInstance();
    return 0;
}
