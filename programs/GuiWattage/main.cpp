#include "guimain.h"
#include "powermeteractioncontainer.h"
#include "powermeterresultcontainer.h"
#include "powermetersetupcontainer.h"

#include <QApplication>

// GuiWattage: the screens of the broadband power meter (application BBPOW) over MeasWattage.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    auto *gui = new GuiMain(argc, argv, QStringLiteral("BBPOW"), false);
    gui->initApp(app.arguments());
    gui->waitForMeasApps();
    gui->translate();
    // The containers read from the meter as they are built: only once it runs.
    auto *actions = new PowerMeterActionContainer;
    auto *setup = new PowerMeterSetupContainer(actions);
    auto *results = new PowerMeterResultContainer(setup);
    gui->setContainers(setup, results, actions);
    gui->startView(QStringLiteral("PowerMeterMainWindow"));
    const int exitCode = app.exec();
    delete gui;
    return exitCode;
}
