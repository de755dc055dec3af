#include "guimain.h"
#include "poncustomerbuild.h"
#include "poncustomerresultcontainer.h"
#include "poncustomersetupcontainer.h"
#include "rozidiveactioncontainer.h"

#include <QApplication>

// The PON customer GUI: starts its measurement program, waits for it and the system process,
// then shows the measurement window over the three containers.
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    GuiMain guiMain(argc, argv, PonCustomerBuild::appId(), false);
    guiMain.initApp(application.arguments());
    guiMain.waitForMeasApps();
    guiMain.translate();

    // The setup container reads stored results through the action container; the result
    // container reads the mode and unit from the setup container and writes the unit texts.
    auto *actions = new ROZIdiveActionContainer;
    auto *setup = new PONCustomerSetupContainer(actions);
    auto *results = new PONCustomerResultContainer(setup);
    guiMain.setContainers(setup, results, actions);
    guiMain.startView(QStringLiteral("ROZIdiveMainWindow"));
    return application.exec();
}
