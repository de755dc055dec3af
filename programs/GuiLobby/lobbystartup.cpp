#include "lobbystartup.h"

#include "appmanager.h"
#include "commandrunner.h"
#include "dbusconnector.h"
#include "dbusinterfacemanager.h"
#include "guimain.h"
#include "homescreenviewadapter.h"
#include "instrroot.h"
#include "qmltypes.h"
#include "setupdevdatainterface.h"
#include "setupmapiteminterface.h"
#include "style.h"
#include "wyxdeclarativeview.h"
#include "xservercommunication.h"

#include <QCoreApplication>
#include <QDebug>
#include <QQmlContext>
#include <QQmlEngine>
#include <QThread>

const char *const LobbyStartup::FS_MOUNT_ERROR_PICTURE = "/etc/screen_fs-mount-error_320x240.png";
const char *const LobbyStartup::NOT_CALIBRATED_PICTURE = "/etc/screen_not-calibrated_320x240.png";

namespace {
const QString systemServiceName = QStringLiteral("com.norv.wyx.app.system");
const QString runningStatus = QStringLiteral("Running");

// "(DBG) [<line>]  > int main(int, char**): <text>", written without automatic spaces.
void tagged(const char *tag, int line, const QString &text)
{
    qDebug().noquote().nospace() << tag << "[" << line << "]  > int main(int, char**): " << text;
}
}

LobbyStartup::LobbyStartup(int argc, char **argv)
    : m_argc(argc)
    , m_argv(argv)
{
    for (int i = 0; i < argc; ++i)
        m_arguments << QString::fromLocal8Bit(argv[i]);
}

// The window goes first, with its engine and scene (they use the window raiser, the view adapter
// and the app manager). The app manager and the two process starters stay until the process ends
// (the programs they started keep running).
LobbyStartup::~LobbyStartup()
{
    delete m_view;
    delete m_xserver;
    delete m_viewAdapter;
    GuiMain::keepUntilExit(m_appManager);
    delete m_system;
    delete m_powerManagement;
}

// The frame-buffer viewer shows a picture of the system image; the picture path is the
// instrument's and goes as one argument, never through a shell.
void LobbyStartup::showPicture(const char *picture)
{
    CommandRunner::run(QStringLiteral("fbv"), {InstrumentRoot::path(QString::fromLatin1(picture))}, 5000);
}

void LobbyStartup::waitForFileSystems()
{
    qint32 waited = 0;
    bool errorShown = false;
    while (!AppManager::areFileSystemsReady()) {
        QThread::usleep(200000);
        if (waited <= 30000000) {
            waited += 200000;
            tagged("(DBG) ", __LINE__,
                   QStringLiteral("Checking if file systems are ready... ") + QString::number(waited)
                       + QStringLiteral(" > File systems not ready, yet!"));
            continue;
        }
        if (!errorShown) {
            showPicture(FS_MOUNT_ERROR_PICTURE);
            tagged("(ERR) ", __LINE__, QStringLiteral("FILE SYSTEMS COULDN'T BE MOUNTED!"));
            errorShown = true;
        }
    }
    tagged("(DBG) ", __LINE__, QStringLiteral("File systems are ready"));
}

void LobbyStartup::startPowerManagement()
{
    qDebug().noquote() << "\nStarting MeasPMGNT...";
    DBusInterfaceManager *manager = DBusInterfaceManager::getInstance();
    // A power-management process that already serves the bus is used as it is.
    const bool running = manager->isMeasAppAvailable(QStringLiteral("PMGNT"));
    m_powerManagement = new GuiMain(m_argc, m_argv, QStringLiteral("PMGNT"), running);
    m_powerManagement->initApp(m_arguments);
    manager->waitForMeasApp(QStringLiteral("PMGNT"));
    while (manager->getMeasAppStatus(QStringLiteral("PMGNT")) != runningStatus)
        QThread::usleep(500000);
    qDebug().noquote() << "MeasPMGNT is running";
}

void LobbyStartup::startSystem()
{
    qDebug().noquote() << "\nStarting MeasSYSTEM...";
    const bool running = DBusInterfaceManager::getInstance()->isMeasAppAvailable(QStringLiteral("SYSTEM"));
    m_system = new GuiMain(m_argc, m_argv, QStringLiteral("SYSTEM"), running);
    m_system->initApp(m_arguments);
    m_system->waitForMeasApps();
    m_system->translate();
    qDebug().noquote() << "MeasSYSTEM is running";
}

AppManager *LobbyStartup::createAppManager()
{
    m_appManager = new AppManager;
    return m_appManager;
}

void LobbyStartup::waitForDeviceData()
{
    SetupDevDataInterface calibration(systemServiceName, QStringLiteral("/DEV_DATA_CAL_SOUR"),
                                      DBusConnector::getInstance()->getDBusConnection());
    bool noData = false;
    while (calibration.getValue().toInt() == 0) {
        qDebug().noquote()
            << "No device data set up! \n> Please provide the minimum set of device data required for operation.";
        if (!noData) {
            m_appManager->startRemoteUSB();
            m_appManager->startRemoteEthernet();
            showPicture(NOT_CALIBRATED_PICTURE);
        }
        noData = true;
        QThread::usleep(500000);
    }
    if (noData) {
        m_appManager->stopRemoteUSB();
        m_appManager->stopRemoteEthernet();
    }
}

void LobbyStartup::handOverConfiguration()
{
    const QDBusConnection bus = DBusConnector::getInstance()->getDBusConnection();
    SetupDevDataInterface number(systemServiceName, QStringLiteral("/DEV_DATA_INST_NUMB"), bus);
    const QString instrumentNumber = number.getString();
    m_appManager->setInstrumentNumber(instrumentNumber);
    qDebug().noquote() << "\nDevice infos:";
    qDebug().noquote() << "Instrument Number:" << instrumentNumber;
    SetupDevDataInterface configuration(systemServiceName, QStringLiteral("/DEV_DATA_INST_CFG"), bus);
    const QString configurationName = configuration.getString();
    m_appManager->setInstrumentConfiguration(configurationName);
    qDebug().noquote() << "Configuration:" << configurationName;
    m_appManager->loadBoardDriver();
}

HomeScreenViewAdapter *LobbyStartup::createViewAdapter()
{
    m_viewAdapter = new HomeScreenViewAdapter(systemServiceName);
    m_viewAdapter->notifyMeasAppReady(QStringLiteral("SYSTEM"));
    return m_viewAdapter;
}

WYXDeclarativeView *LobbyStartup::createView()
{
    ViewkitQml::registerTypes();
    StyleManager::style()->setTheme(Style::Light);

    m_view = new WYXDeclarativeView(m_system->appStarter());
    QObject::connect(m_view->engine(), &QQmlEngine::quit, QCoreApplication::instance(), &QCoreApplication::quit);
    m_view->setAppManager(m_appManager);
    m_view->engine()->addImportPath(QString::fromLatin1(ViewkitQml::importPath()));

    m_xserver = new XServerCommunication(m_view);
    auto *windowIds = new SetupMapItemInterface(systemServiceName, QStringLiteral("/WIN_ID_MAP"),
                                                DBusConnector::getInstance()->getDBusConnection(), m_view);
    windowIds->setValue(QStringLiteral("SYSTEM"), QVariant(static_cast<int>(m_xserver->windowId())));

    QQmlContext *context = m_view->rootContext();
    context->setContextProperty(QStringLiteral("xservercommunication"), m_xserver);
    context->setContextProperty(QStringLiteral("appmanager"), m_appManager);
    context->setContextProperty(QStringLiteral("viewAdapter"), m_viewAdapter);
    m_view->setSource(QUrl(QStringLiteral("qrc:/LobbyWindow.qml")));
    m_view->show();
    return m_view;
}
