#ifndef LOBBYSTARTUP_H
#define LOBBYSTARTUP_H

#include <QString>
#include <QStringList>

class AppManager;
class GuiMain;
class HomeScreenViewAdapter;
class WYXDeclarativeView;
class XServerCommunication;

// The start-up of the home screen, the first program of the instrument, step by step: file
// systems, power-management process, system process, device data, configuration, view adapter
// and window. The program entry runs the steps in order; tests run them one by one.
class LobbyStartup
{
public:
    LobbyStartup(int argc, char **argv);
    ~LobbyStartup();

    // Waits (without limit) until the calibration and data file systems are mounted; after
    // about 30 s shows the error picture once.
    void waitForFileSystems();
    // Starts the power-management process unless it is on the bus already, and waits until it
    // runs.
    void startPowerManagement();
    // Starts the system process unless it is on the bus already, waits until it runs and
    // installs the translation of its language.
    void startSystem();
    AppManager *createAppManager();
    // Waits until the system process holds device data; the remote-control programs run
    // during the wait.
    void waitForDeviceData();
    // Hands the instrument number and configuration of the device data to the app manager.
    void handOverConfiguration();
    HomeScreenViewAdapter *createViewAdapter();
    // Registers the QML types, creates the view, publishes its window id and loads the window.
    WYXDeclarativeView *createView();

    AppManager *appManager() const { return m_appManager; }
    HomeScreenViewAdapter *viewAdapter() const { return m_viewAdapter; }
    WYXDeclarativeView *view() const { return m_view; }

    // The instrument's full-screen pictures.
    static const char *const FS_MOUNT_ERROR_PICTURE;
    static const char *const NOT_CALIBRATED_PICTURE;

private:
    void showPicture(const char *picture);

    int m_argc;
    char **m_argv;
    QStringList m_arguments;
    GuiMain *m_powerManagement = nullptr;
    GuiMain *m_system = nullptr;
    AppManager *m_appManager = nullptr;
    HomeScreenViewAdapter *m_viewAdapter = nullptr;
    WYXDeclarativeView *m_view = nullptr;
    XServerCommunication *m_xserver = nullptr;
};

#endif
