// The front end of a Tier 1 test: GuiCertNext (application DORI1ZE, MeasCertNext) or, built with
// TIER1_REVO1, GuiCert (application REVO1, MeasCert). Starts the process, waits for it and shows the
// views bound to the program's adapter.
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
    Tier1ViewAdapter::registerQmlTypes();
#ifdef TIER1_REVO1
    const QString appId = QStringLiteral("REVO1");
#else
    const QString appId = QStringLiteral("DORI1ZE");
#endif
    const QString service = QStringLiteral("com.norv.wyx.app.") + appId.toLower();
    auto *adapter = new Tier1ViewAdapter(service);
    Gui gui(appId, adapter, QUrl(QStringLiteral("qrc:/Qml/Window.qml")), false);
    gui.show();
    return app.exec();
}
