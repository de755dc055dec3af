// GuiMultiPower, the front end of the MPO power meter (application MPOPOW): starts the
// measurement program, waits for it and shows the views bound to MpoPowViewAdapter.
#include "gui.h"
#include "mpopowviewadapter.h"
#include "testconfigurationmodel.h"

#include <QApplication>
#include <QQmlEngine>
#include <QUrl>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    qmlRegisterUncreatableType<TestConfigurationModel>("Quolm.Zel.CertMulti", 1, 0, "TestConfigurationModel",
                                                       QStringLiteral("TestConfigurationModel cannot be instantiated in QML."));
    const QString appId = QStringLiteral("MPOPOW");
    const QString service = QStringLiteral("com.norv.wyx.app.") + appId.toLower();
    auto *adapter = new MpoPowViewAdapter(service);
    Gui gui(appId, adapter, QUrl(QStringLiteral("qrc:/Qml/MultiPowerWindow.qml")), false);
    gui.show();
    return app.exec();
}
