// GuiNg2Dwdm, the front end of the NG-PON2 DWDM meter (application NGPON2DWDM): starts the
// measurement program, waits for it and shows the views bound to Ngpon2KestovaViewAdapter.
#include "gui.h"
#include "inputchannelmodel.h"
#include "ngpon2kestovaviewadapter.h"

#include <QApplication>
#include <QQmlEngine>
#include <QUrl>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    qmlRegisterUncreatableType<InputChannelModel>("Quolm.Zel.Ngpon2Kestova", 1, 0, "InputChannelModel",
                                                  QStringLiteral("InputChannelModel cannot be instantiated in QML."));
    const QString appId = QStringLiteral("NGPON2DWDM");
    const QString service = QStringLiteral("com.norv.wyx.app.") + appId.toLower();
    auto *adapter = new Ngpon2KestovaViewAdapter(service);
    Gui gui(appId, adapter, QUrl(QStringLiteral("qrc:/Qml/MainWindow.qml")), false);
    gui.show();
    return app.exec();
}
