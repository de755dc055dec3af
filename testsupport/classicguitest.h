#ifndef CLASSICGUITEST_H
#define CLASSICGUITEST_H

#include "messagecapture.h"
#include "tempinstrumentroot.h"

#include <QProcess>
#include <QString>

class GuiMain;

// What a test of a classic GUI's window holds besides its processes: the private instrument
// root (made first, removed last), the captured debug output, the program's three containers,
// the GUI runtime and the folder for the window grabs. A test class inherits it privately.
template <class Actions, class Setup, class Results>
struct ClassicGuiTestState
{
    TempInstrumentRoot m_root;
    MessageCapture *m_capture = nullptr;
    Actions *m_actions = nullptr;
    Setup *m_setup = nullptr;
    Results *m_results = nullptr;
    GuiMain *m_main = nullptr;
    QString m_artifacts;

    // Deletes the window, the GUI runtime and the three containers (the capture stays); the view
    // goes before the containers it binds to.
    template <class Main = GuiMain>
    void deleteGui()
    {
        Main *main = m_main;
        if (main)
            delete main->view();
        delete main;
        delete m_results;
        delete m_setup;
        delete m_actions;
        m_main = nullptr;
        m_results = nullptr;
        m_setup = nullptr;
        m_actions = nullptr;
    }
};

// Ends a program the test started: asks it to terminate and kills it after `graceMs`.
inline void stopTestProcess(QProcess &process, int graceMs)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(graceMs)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

#endif
