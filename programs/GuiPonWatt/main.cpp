#include "guimain.h"
#include "rozidiveactioncontainer.h"
#include "rozidiveresultcontainer.h"
#include "rozidivesetupcontainer.h"

#include <QGuiApplication>

// GuiPonWatt: the screens of the PON power meter (application PON) over MeasPonWatt.
int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    auto *gui = new GuiMain(argc, argv, QStringLiteral("PON"), false);
    gui->initApp(app.arguments());
    gui->waitForMeasApps();
    gui->translate();
    // The translation is in place before the setup container builds its menu texts.
    auto *actions = new ROZIdiveActionContainer;
    auto *setup = new ROZIdiveSetupContainer(actions);
    auto *results = new ROZIdiveResultContainer(setup);
    gui->setContainers(setup, results, actions);
    gui->startView(QStringLiteral("ROZIdiveMainWindow"));
    const int exitCode = app.exec();
    delete gui;
    return exitCode;
}
