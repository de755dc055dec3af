#ifndef XSERVERCOMMUNICATION_H
#define XSERVERCOMMUNICATION_H

#include "viewkit_export.h"

#include <QObject>

class QWindow;
struct _XDisplay;

// The link of a GUI program's window to the X server: raising it (with the window manager's
// activation request), giving it the input focus and lowering it.
class VIEWKIT_EXPORT XServerCommunication : public QObject
{
    Q_OBJECT

public:
    explicit XServerCommunication(QWindow *view);

    Q_INVOKABLE void raiseWindow(int WindowID);
    Q_INVOKABLE void raiseWindow();
    Q_INVOKABLE void lowerWindow();

    // The view's window id, read once at construction.
    unsigned long windowId() const { return m_windowId; }

    // Sends the _NET_ACTIVE_WINDOW request for `window` to the root window.
    static void RaiseWindow(_XDisplay *display, int window);

private:
    QWindow *m_MainView;
    unsigned long m_windowId = 0;
};

#endif
