// Test-only example of a view-adapter GUI program: the GUI of the framework's example
// measurement program (application id EXMP). With "--no-start" it neither starts nor awaits its
// measurement program.
#include "exampleviewadapter.h"
#include "gui.h"
#include "toolusage.h"

#include <QGuiApplication>

int main(int argc, char *argv[])
{
    // (--help is answered without an instrument root; anything else has been refused without one)
    if (const int end = ToolUsage::check(argc, argv,
                                         "usage: examplegui [--no-start]\n"
                                         "The example GUI of the view-adapter tests (test helper); --no-start neither starts nor awaits its measurement program.\n", {"--no-start"});
        end != ToolUsage::GoOn)
        return end;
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
