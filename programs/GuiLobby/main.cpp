// GuiLobby, the home screen: the first program of the instrument. It brings the instrument up
// (file systems, power management, system process, device data), shows the home window and
// then starts every application GUI from there.
#include "lobbystartup.h"

#include <QDebug>
#include <QGuiApplication>

int main(int argc, char *argv[])
{
    qDebug().noquote() << "\nStarting GuiLobby";
    qDebug().noquote() << QString(60, QLatin1Char('-'));
    QGuiApplication app(argc, argv);

    LobbyStartup startup(argc, argv);
    startup.waitForFileSystems();
    startup.startPowerManagement();
    startup.startSystem();
    startup.createAppManager();
    startup.waitForDeviceData();
    startup.handOverConfiguration();
    startup.createViewAdapter();
    startup.createView();
    return app.exec();
}
