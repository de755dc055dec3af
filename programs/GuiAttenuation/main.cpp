#include "guimain.h"
#include "losstestactioncontainer.h"
#include "losstestresultcontainer.h"
#include "losstestsetupcontainer.h"

#include <QApplication>

// GuiAttenuation: the screens of the loss test (application LOSS) over MeasAttenuation.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    auto *gui = new GuiMain(argc, argv, QStringLiteral("LOSS"), false);
    gui->initApp(app.arguments());
    gui->waitForMeasApps();
    gui->translate();
    // The containers read from the loss meter as they are built: only once it runs.
    auto *actions = new LossTestActionContainer;
    auto *setup = new LossTestSetupContainer(actions);
    auto *results = new LossTestResultContainer(setup);
    gui->setContainers(setup, results, actions);
    gui->startView(QStringLiteral("LossTestMainWindow"));
    const int exitCode = app.exec();
    delete gui;
    return exitCode;
}
