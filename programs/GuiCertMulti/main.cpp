// GuiCertMulti, the front end of the MPO Tier 1 receiver (application REVO1MFR): starts the
// measurement program, waits for it and shows the views bound to Revo1MfrViewAdapter.
#include "cablemanagementmodel.h"
#include "gui.h"
#include "revo1mfrviewadapter.h"
#include "testconfigurationmodel.h"

#include <QApplication>
#include <QQmlEngine>
#include <QUrl>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    qmlRegisterUncreatableType<CableManagementModel>("Quolm.Zel.CertMulti", 1, 0, "CableManagementModel",
                                                     QStringLiteral("CableManagementModel cannot be instantiated in QML."));
    qmlRegisterUncreatableType<TestConfigurationModel>("Quolm.Zel.CertMulti", 1, 0, "TestConfigurationModel",
                                                       QStringLiteral("TestConfigurationModel cannot be instantiated in QML."));
    const QString appId = QStringLiteral("REVO1MFR");
    const QString service = QStringLiteral("com.norv.wyx.app.") + appId.toLower();
    auto *adapter = new Revo1MfrViewAdapter(service);
    Gui gui(appId, adapter, QUrl(QStringLiteral("qrc:/Qml/CertMultiWindow.qml")), false);
    gui.show();
    return app.exec();
}
