#include "xservercommunication.h"

#include <QDebug>
#include <QWindow>
#include <QX11Info>

#include <X11/Xlib.h>

namespace {
// Outside an X session (offscreen tests) there is no display to talk to.
Display *xDisplay()
{
    return QX11Info::isPlatformX11() ? QX11Info::display() : nullptr;
}
}

XServerCommunication::XServerCommunication(QWindow *view)
    : QObject(nullptr)
    , m_MainView(view)
{
    if (m_MainView)
        m_windowId = static_cast<unsigned long>(m_MainView->winId());
}

void XServerCommunication::raiseWindow()
{
    if (!m_MainView)
        return;
    m_MainView->raise();
    m_MainView->requestActivate();
    if (Display *display = xDisplay()) {
        XSetInputFocus(display, static_cast<Window>(m_MainView->winId()), RevertToParent, CurrentTime);
        XFlush(display);
    }
}

void XServerCommunication::lowerWindow()
{
    // Only an X server stacks windows; other platforms (offscreen tests) have nothing to lower.
    if (m_MainView && QX11Info::isPlatformX11())
        m_MainView->lower();
}

void XServerCommunication::raiseWindow(int WindowID)
{
    qDebug() << "XServerCommunication::raiseWindow() : ID " << WindowID;
    if (!m_MainView) {
        qDebug() << "XServerCommunication: Error m_MainView is NULL!!!!";
        return;
    }
    if (WindowID == 0)
        WindowID = 0x03E00002;
    Display *display = xDisplay();
    if (!display)
        return;
    RaiseWindow(display, WindowID);
    XRaiseWindow(display, static_cast<Window>(static_cast<unsigned int>(WindowID)));
    XSetInputFocus(display, static_cast<Window>(static_cast<unsigned int>(WindowID)), RevertToParent, CurrentTime);
    XFlush(display);
}

void XServerCommunication::RaiseWindow(_XDisplay *display, int window)
{
    XEvent event;
    memset(&event, 0, sizeof(event));
    const Atom atom = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = static_cast<Window>(static_cast<unsigned int>(window));
    event.xclient.message_type = atom;
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] = 0;
    qDebug() << "XServerCommunicaton::XSendEvent()";
    XSendEvent(display, XDefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
}
