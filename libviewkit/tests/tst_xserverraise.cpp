#include "messagecapture.h"
#include "xservercommunication.h"
#include "xvfbtestmain.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWindow>
#include <QTest>

#include <X11/Xlib.h>

namespace {
// A second client of the X server in the role of the window manager: it takes the requests
// that are redirected to the root window's manager, so the test sees exactly what was asked.
class WindowManagerListener
{
public:
    WindowManagerListener()
    {
        display = XOpenDisplay(nullptr);
        if (display) {
            XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask | SubstructureNotifyMask);
            XSync(display, False);
        }
    }
    ~WindowManagerListener()
    {
        if (display)
            XCloseDisplay(display);
    }

    // The next event of one of the given types, or an event of type 0 after the time-out.
    XEvent next(std::initializer_list<int> types, int timeoutMs = 5000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!timer.hasExpired(timeoutMs)) {
            while (XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
                for (int type : types) {
                    if (event.type == type)
                        return event;
                }
            }
            QTest::qWait(5);
        }
        XEvent none;
        memset(&none, 0, sizeof(none));
        return none;
    }

    Window focus()
    {
        Window window = 0;
        int revert = 0;
        XGetInputFocus(display, &window, &revert);
        return window;
    }

    Display *display = nullptr;
};
}

// Window raising on a real X server (Xvfb): the activation request, the raise and the focus.
class tst_XServerRaise : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void raiseById_sendsActivationRequestFirst();
    void raiseById_zeroMeansDefaultWindow();
    void lowerThenRaise_givesFocusBack();

private:
    QWindow *m_window = nullptr;
    XServerCommunication *m_xserver = nullptr;
    WindowManagerListener *m_wm = nullptr;
};

void tst_XServerRaise::initTestCase()
{
    m_window = new QWindow;
    m_window->resize(320, 240);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_xserver = new XServerCommunication(m_window);
    QCOMPARE(m_xserver->windowId(), static_cast<unsigned long>(m_window->winId()));
    m_wm = new WindowManagerListener;
    QVERIFY(m_wm->display);
}

void tst_XServerRaise::cleanupTestCase()
{
    delete m_wm;
    delete m_xserver;
    delete m_window;
}

void tst_XServerRaise::raiseById_sendsActivationRequestFirst()
{
    const Window id = m_window->winId();
    MessageCapture capture;
    m_xserver->raiseWindow(int(id));
    QCOMPARE(capture.messages().first(), QStringLiteral("XServerCommunication::raiseWindow() : ID  %1").arg(id));
    QVERIFY(capture.contains(QStringLiteral("XServerCommunicaton::XSendEvent()")));

    const XEvent first = m_wm->next({ClientMessage, ConfigureRequest});
    QCOMPARE(first.type, ClientMessage);
    QCOMPARE(first.xclient.window, id);
    QCOMPARE(first.xclient.message_type, XInternAtom(m_wm->display, "_NET_ACTIVE_WINDOW", False));
    QCOMPARE(first.xclient.format, 32);
    QCOMPARE(first.xclient.data.l[0], 2L);
    QCOMPARE(first.xclient.data.l[1], 0L);
    const XEvent second = m_wm->next({ClientMessage, ConfigureRequest});
    QCOMPARE(second.type, ConfigureRequest);
    QCOMPARE(second.xconfigurerequest.window, id);
    QCOMPARE(second.xconfigurerequest.detail, Above);
    QTRY_COMPARE(m_wm->focus(), id);
}

void tst_XServerRaise::raiseById_zeroMeansDefaultWindow()
{
    MessageCapture capture;
    m_xserver->raiseWindow(0);
    QCOMPARE(capture.messages().first(), QStringLiteral("XServerCommunication::raiseWindow() : ID  0"));
    const XEvent event = m_wm->next({ClientMessage});
    QCOMPARE(event.type, ClientMessage);
    QCOMPARE(event.xclient.window, Window(0x03E00002));
}

void tst_XServerRaise::lowerThenRaise_givesFocusBack()
{
    const Window id = m_window->winId();
    XSetInputFocus(m_wm->display, DefaultRootWindow(m_wm->display), RevertToParent, CurrentTime);
    XSync(m_wm->display, False);
    m_xserver->lowerWindow();
    XEvent event = m_wm->next({ConfigureRequest});
    QCOMPARE(event.xconfigurerequest.window, id);
    QCOMPARE(event.xconfigurerequest.detail, Below);
    m_xserver->raiseWindow();
    event = m_wm->next({ConfigureRequest});
    QCOMPARE(event.xconfigurerequest.detail, Above);
    QTRY_COMPARE(m_wm->focus(), id);
}

INSTR_XVFB_TEST_MAIN(tst_XServerRaise, QGuiApplication)

#include "tst_xserverraise.moc"
