// GuiCertMultiSrc, the front end of the MPO Tier 1 source side (application REVO1MFS): starts the
// measurement program, waits for it and shows the views bound to Revo1MfsViewAdapter.
#include "gui.h"
#include "revo1mfsviewadapter.h"
#include "testconfigurationmodel.h"

#include <QApplication>
#include <QQmlEngine>
#include <QUrl>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    qmlRegisterUncreatableType<TestConfigurationModel>("Quolm.Zel.CertMulti", 1, 0, "TestConfigurationModel",
                                                       QStringLiteral("TestConfigurationModel cannot be instantiated in QML."));
    const QString appId = QStringLiteral("REVO1MFS");
    const QString service = QStringLiteral("com.norv.wyx.app.") + appId.toLower();
    auto *adapter = new Revo1MfsViewAdapter(service);
    Gui gui(appId, adapter, QUrl(QStringLiteral("qrc:/Qml/CertMultiSrcWindow.qml")), false);
    gui.show();
    return app.exec();
}
