#include "guimain.h"
#include "powermeterfullactioncontainer.h"
#include "powermeterfullresultcontainer.h"
#include "powermeterfullsetupcontainer.h"

#include <QApplication>

// GuiPowerPlus: the screens of the four-wavelength broadband power meter (application
// BBPOWFULL) over MeasPowerPlus.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    auto *gui = new GuiMain(argc, argv, QStringLiteral("BBPOWFULL"), false);
    gui->initApp(app.arguments());
    gui->waitForMeasApps();
    gui->translate();
    // The containers read from the meter as they are built: only once it runs.
    auto *actions = new PowerMeterFullActionContainer;
    auto *setup = new PowerMeterFullSetupContainer(actions);
    auto *results = new PowerMeterFullResultContainer(setup);
    gui->setContainers(setup, results, actions);
    gui->startView(QStringLiteral("PowerMeterMainWindow"));
    const int exitCode = app.exec();
    delete gui;
    return exitCode;
}
