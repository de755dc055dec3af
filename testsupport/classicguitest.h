#ifndef CLASSICGUITEST_H
#define CLASSICGUITEST_H

#include "messagecapture.h"
#include "tempinstrumentroot.h"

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
};

#endif
