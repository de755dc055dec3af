#include "guimain.h"
#include "microscopeactioncontainer.h"
#include "microscoperesultcontainer.h"
#include "microscopesetupcontainer.h"
#include "razeduimageprovider.h"

#include <QGuiApplication>

// GuiScopeAlt (application ZOV, the probe module) and GuiScope (application RAZEDU, the handheld
// probe): the screens of the microscope over MeasScopeAlt or MeasScope. The build gives the
// application id and whether the image provider serves the ZOV process.
int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString appId = QStringLiteral(SCOPE_GUI_APP_ID);
    auto *gui = new GuiMain(argc, argv, appId, false);
    gui->initApp(app.arguments());
    gui->waitForMeasApps();
    gui->translate();
    auto *actions = new MicroScopeActionContainer(appId);
    auto *setup = new MicroScopeSetupContainer(appId, actions);
    auto *results = new MicroScopeResultContainer(appId, setup);
    gui->setContainers(setup, results, actions);
    gui->addImageProvider(QStringLiteral("razeduimageprovider"), new RAzeduImageProvider(SCOPE_GUI_PROVIDER_FOR_ZOV));
    gui->startView(QStringLiteral("MicroScopeMainWindow"));
    const int exitCode = app.exec();
    delete gui;
    return exitCode;
}
