// Test-only example of a view-adapter GUI program: the GUI of the framework's example
// measurement program (application id EXMP). With "--no-start" it neither starts nor awaits its
// measurement program.
#include "exampleviewadapter.h"
#include "gui.h"

#include <QGuiApplication>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const bool noStart = app.arguments().contains(QStringLiteral("--no-start"));
    const QString appId = QStringLiteral("EXMP");
    auto *adapter = new ExampleViewAdapter(QStringLiteral("com.norv.wyx.app.") + appId.toLower());
    auto *gui = new Gui(appId, adapter, QUrl(QStringLiteral("qrc:/Qml/Window.qml")), noStart);
    gui->show();
    const int result = app.exec();
    delete gui;
    return result;
}
