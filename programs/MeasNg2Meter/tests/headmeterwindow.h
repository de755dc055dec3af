#pragma once

#include "classicguitest.h"
#include "dbusconnector.h"
#include "guimain.h"
#include "guitestitems.h"
#include "messagecapture.h"
#include "wyxdeclarativeview.h"

#include <QDir>
#include <QProcess>
#include <QQuickItem>
#include <QTest>

// The window of a head meter's GUI in a test: opened over the measuring program that already
// runs, grabbed, and closed with the program.
namespace HeadMeterWindow {

// Makes the containers in the programs' start-up order (actions, setup that reads stored results
// through the actions, results that read the mode from the setup), starts the GUI runtime of
// `appId` with `view`, and waits until `firstView` is in the window. Grabs go to
// <build>/test-artifacts/<artifacts>.
template <class Actions, class Setup, class Results>
bool open(ClassicGuiTestState<Actions, Setup, Results> &s, const QString &appId, const QString &view,
          const QString &firstView, const QString &artifacts)
{
    s.m_artifacts = QString::fromLocal8Bit(qgetenv("INSTR_BUILD_DIR")) + QStringLiteral("/test-artifacts/") + artifacts;
    QDir(s.m_artifacts).removeRecursively();
    if (!QDir().mkpath(s.m_artifacts))
        return false;
    s.m_capture = new MessageCapture(true);
    s.m_actions = new Actions;
    s.m_setup = new Setup(s.m_actions);
    s.m_results = new Results(s.m_setup);
    static char name[] = "headmeterwindow";
    static char *argv[] = {name, nullptr};
    s.m_main = new GuiMain(1, argv, appId, true);
    if (!s.m_main->initApp(QStringList()))
        return false;
    s.m_main->waitForMeasApps();
    s.m_main->setContainers(s.m_setup, s.m_results, s.m_actions);
    s.m_main->startView(view);
    if (s.m_main->view()->status() != QQuickView::Ready)
        return false;
    s.m_main->view()->requestActivate();
    if (!QTest::qWaitForWindowExposed(s.m_main->view()))
        return false;
    QDeadlineTimer deadline(10000);
    while (!GuiTest::findObject(s.m_main->view()->rootObject(), firstView) && !deadline.hasExpired())
        QTest::qWait(50);
    return GuiTest::findObject(s.m_main->view()->rootObject(), firstView) != nullptr;
}

// The window's picture, 320 x 240, as <name>.png in the grab folder.
template <class Actions, class Setup, class Results>
bool grab(ClassicGuiTestState<Actions, Setup, Results> &s, const QString &name)
{
    const QImage image = s.m_main->view()->grabWindow();
    return image.size() == QSize(320, 240) && image.save(s.m_artifacts + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Deletes the window, the runtime and the containers, then ends the measuring program.
template <class Actions, class Setup, class Results>
void close(ClassicGuiTestState<Actions, Setup, Results> &s, QProcess &program)
{
    if (s.m_main)
        delete s.m_main->view();
    delete s.m_main;
    delete s.m_results;
    delete s.m_setup;
    delete s.m_actions;
    delete s.m_capture;
    if (program.state() != QProcess::NotRunning) {
        program.terminate();
        if (!program.waitForFinished(5000))
            program.kill();
    }
    DBusConnector::releaseInstance();
}

} // namespace HeadMeterWindow
