// GuiMultiSource, the front end of the MPO source (application MPOSOURCE): starts the
// measurement program, waits for it and shows the views bound to MpoSourceViewAdapter.
#include "gui.h"
#include "mposourceviewadapter.h"

#include <QApplication>
#include <QUrl>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString appId = QStringLiteral("MPOSOURCE");
    const QString service = QStringLiteral("com.norv.wyx.app.") + appId.toLower();
    auto *adapter = new MpoSourceViewAdapter(service);
    Gui gui(appId, adapter, QUrl(QStringLiteral("qrc:/Qml/MultiSourceWindow.qml")), false);
    gui.show();
    return app.exec();
}
