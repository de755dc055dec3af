// GuiXgsMeter: the GUI of the XG-PON meter (application XGPON). It starts its measurement
// process MeasXgsMeter through the GUI runtime, waits for it and the system process, and shows
// the measurement view.

#include "guimain.h"
#include "xgrozidiveactioncontainer.h"
#include "xgrozidiveresultcontainer.h"
#include "xgrozidivesetupcontainer.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int exitCode = 0;
    {
        GuiMain gui(argc, argv, XGROZIdiveSetupContainer::applicationId(), false, nullptr);
        gui.initApp(app.arguments());
        gui.waitForMeasApps();
        gui.translate();
        // The setup container reads stored results through the action container; the result
        // container reads the mode and unit from the setup container and writes the units there.
        auto *actions = new XGROZIdiveActionContainer;
        auto *setup = new XGROZIdiveSetupContainer(actions);
        auto *results = new XGROZIdiveResultContainer(setup);
        gui.setContainers(setup, results, actions);
        gui.startView(QStringLiteral("XGROZidiveMainWindow"));
        exitCode = app.exec();
    }
    return exitCode;
}
