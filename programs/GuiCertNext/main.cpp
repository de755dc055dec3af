// GuiCertNext, the front end of the Tier 1 test (application DORI1ZE): starts MeasCertNext, waits
// for it and shows the views bound to Dori1ZeViewAdapter.
#include "cablemanagementmodel.h"
#include "cablemodel.h"
#include "dori1zeviewadapter.h"
#include "gui.h"
#include "testconfigurationmodel.h"

#include <QApplication>
#include <QQmlEngine>
#include <QUrl>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Dori1ZeViewAdapter::registerQmlTypes();
    const QString appId = QStringLiteral("DORI1ZE");
    const QString service = QStringLiteral("com.norv.wyx.app.") + appId.toLower();
    auto *adapter = new Dori1ZeViewAdapter(service);
    Gui gui(appId, adapter, QUrl(QStringLiteral("qrc:/Qml/Window.qml")), false);
    gui.show();
    return app.exec();
}
