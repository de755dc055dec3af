#include "guimain.h"

#include "actioncontainer.h"
#include "appstarter.h"
#include "dbusconnector.h"
#include "dbusinterfacemanager.h"
#include "i18ntranslator.h"
#include "measappwatcher.h"
#include "resultcontainer.h"
#include "setupcontainer.h"
#include "setupenuminterface.h"
#include "setupmapiteminterface.h"
#include "wyxdeclarativeview.h"
#include "xservercommunication.h"

#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlContext>
#include <QQmlEngine>
#include <QThread>

namespace {
const QString mainSystemAppId = QStringLiteral("SYSTEM");
const QString mainRunningStatus = QStringLiteral("Running");

QString mainSystemService()
{
    return QStringLiteral("com.norv.wyx.app.") + mainSystemAppId.toLower();
}

void waitUntilRunning(const QString &appId)
{
    DBusInterfaceManager *manager = DBusInterfaceManager::getInstance();
    manager->waitForMeasApp(appId);
    while (manager->getMeasAppStatus(appId) != mainRunningStatus)
        QThread::msleep(100);
}
}

GuiMain::GuiMain(int argc, char **argv, QString appId, bool noStart, QObject *parent)
    : QObject(parent)
    , m_argc(argc)
    , m_argv(argv)
    , m_appId(appId)
    , m_noStart(noStart)
    , m_appStarter(new AppStarter(appId, QStringLiteral("Meas")))
{
}

namespace {
// What a GUI keeps until the process ends: held here, so that it stays reachable (a leak check
// at exit does not take it for lost) and is never deleted. The list itself is never destroyed
// either, so it still holds them after the static destructors have run.
QList<QObject *> &keptUntilExit()
{
    static auto *kept = new QList<QObject *>;
    return *kept;
}
}

// The app starter, the containers and the view stay: the measurement program keeps running.
GuiMain::~GuiMain()
{
    // Providers no view took.
    for (const auto &provider : qAsConst(m_imageProviders))
        delete provider.second;
    delete m_translator;
    for (QObject *object : std::initializer_list<QObject *>{m_appStarter, m_setupContainer, m_resultContainer,
                                                             m_actionContainer, m_view})
        keepUntilExit(object);
}

void GuiMain::keepUntilExit(QObject *object)
{
    if (object)
        keptUntilExit().append(object);
}

bool GuiMain::initApp(QStringList)
{
    if (!m_noStart)
        m_appStarter->startApp();
    QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/ICONS/icons/icons-blue-light/icon_") + m_appId.toLower()
                                         + QStringLiteral("-app_52x52.png")));
    QGuiApplication::setFont(QFont(QStringLiteral("Segoe UI")));
    return true;
}

void GuiMain::waitForMeasApps()
{
    waitUntilRunning(mainSystemAppId);
    if (!m_noStart)
        waitUntilRunning(m_appId);
}

void GuiMain::translate()
{
    SetupEnumInterface language(mainSystemService(), QStringLiteral("/LANG"),
                                DBusConnector::getInstance()->getDBusConnection());
    delete m_translator;
    m_translator = new i18nTranslator(language.getString().value());
    m_translator->loadTranslationFile();
}

void GuiMain::setContainers(SetupContainer *setupContainer, ResultContainer *resultContainer,
                            ActionContainer *actionContainer)
{
    m_setupContainer = setupContainer;
    m_resultContainer = resultContainer;
    m_actionContainer = actionContainer;
}

void GuiMain::addImageProvider(const QString &id, QQmlImageProviderBase *provider)
{
    m_imageProviders.append(qMakePair(id, provider));
}

void GuiMain::startView(QString qmlName)
{
    m_view = new WYXDeclarativeView(m_appStarter);
    QObject::connect(m_view->engine(), &QQmlEngine::quit, QCoreApplication::instance(), &QCoreApplication::quit);
    auto *xserver = new XServerCommunication(m_view);
    xserver->setParent(m_view);
    SetupMapItemInterface windowIds(mainSystemService(), QStringLiteral("/WIN_ID_MAP"),
                                    DBusConnector::getInstance()->getDBusConnection());
    windowIds.setValue(m_appId, QVariant(static_cast<int>(xserver->windowId())));
    QQmlContext *context = m_view->rootContext();
    context->setContextProperty(QStringLiteral("xservercommunication"), xserver);
    for (const auto &provider : qAsConst(m_imageProviders))
        m_view->engine()->addImageProvider(provider.first, provider.second);
    m_imageProviders.clear();
    context->setContextProperty(QStringLiteral("actioncontainer"), m_actionContainer);
    context->setContextProperty(QStringLiteral("setupcontainer"), m_setupContainer);
    context->setContextProperty(QStringLiteral("resultcontainer"), m_resultContainer);
    m_view->setSource(QUrl(QStringLiteral("qrc:/") + qmlName + QStringLiteral(".qml")));
    // The measurement process may end while the GUI runs on: the screen says so and takes the
    // process up again when it runs anew.
    auto *watcher = new MeasAppWatcher(m_appId, m_view);
    for (QObject *bound : std::initializer_list<QObject *>{m_setupContainer, m_resultContainer, m_actionContainer})
        watcher->addBound(bound);
    m_view->attachMeasAppNotice(watcher);
    m_view->show();
    // A window mapped while another application is the visible one goes behind it at once.
    if (m_setupContainer && m_setupContainer->visibleApp() != m_appId)
        xserver->lowerWindow();
}
