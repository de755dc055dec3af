// GuiEmitter, the front end of the laser source (application LASER): starts the measurement
// program, waits for it and shows the views bound to LaserSourceViewAdapter.
#include "gui.h"
#include "lasersourceviewadapter.h"

#include <QApplication>
#include <QUrl>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString appId = QStringLiteral("LASER");
    const QString service = QStringLiteral("com.norv.wyx.app.") + appId.toLower();
    auto *adapter = new LaserSourceViewAdapter(service);
    Gui gui(appId, adapter, QUrl(QStringLiteral("qrc:/EmitterWindow.qml")), false);
    gui.show();
    return app.exec();
}
