#include "guimain.h"
#include "returnlossactioncontainer.h"
#include "returnlossresultcontainer.h"
#include "returnlosssetupcontainer.h"

#include <QApplication>

// GuiReflect: the screens of the return-loss meter (application RETURNLOSS) over MeasReflect.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    auto *gui = new GuiMain(argc, argv, QStringLiteral("RETURNLOSS"), false);
    gui->initApp(app.arguments());
    gui->waitForMeasApps();
    gui->translate();
    // The containers read from the return-loss meter as they are built: only once it runs.
    auto *actions = new ReturnLossActionContainer;
    auto *setup = new ReturnLossSetupContainer(actions);
    auto *results = new ReturnLossResultContainer(setup);
    gui->setContainers(setup, results, actions);
    gui->startView(QStringLiteral("ReturnLossMainWindow"));
    const int exitCode = app.exec();
    delete gui;
    return exitCode;
}
