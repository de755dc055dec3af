// GuiPonPlus: the GUI of the PON extended meter (application PONEXTENDED). It starts its
// measurement process MeasPonPlus through the GUI runtime, waits for it and the system process,
// and shows the main window.

#include "guimain.h"
#include "locationlistelement.h"
#include "ponextendedactioncontainer.h"
#include "ponextendedresultcontainer.h"
#include "ponextendedsetupcontainer.h"

#include <QApplication>

int main(int argc, char **argv)
{
    LocationListElement::registerQmlType();
    QApplication app(argc, argv);
    int exitCode = 0;
    {
        GuiMain gui(argc, argv, PONExtendedSetupContainer::applicationId(), false, nullptr);
        gui.initApp(app.arguments());
        gui.waitForMeasApps();
        gui.translate();
        // The containers live until the process ends.
        auto *actions = new PONExtendedActionContainer;
        auto *setup = new PONExtendedSetupContainer(actions);
        auto *results = new PONExtendedResultContainer(setup);
        gui.setContainers(setup, results, actions);
        gui.startView(QStringLiteral("PONExtendedMainWindow"));
        exitCode = app.exec();
    }
    return exitCode;
}
