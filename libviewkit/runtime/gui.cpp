#include "gui.h"

#include "appstarter.h"
#include "dbusconnector.h"
#include "dbusinterfacemanager.h"
#include "doublevalue.h"
#include "enumvalue.h"
#include "i18ntranslator.h"
#include "integervalue.h"
#include "mapdatamodelitem.h"
#include "measappwatcher.h"
#include "modelitem.h"
#include "projectmodel.h"
#include "qmltypes.h"
#include "setupenuminterface.h"
#include "setupmapiteminterface.h"
#include "stringvalue.h"
#include "style.h"
#include "viewadapter.h"
#include "viewlog_p.h"
#include "wyxdeclarativeview.h"
#include "xservercommunication.h"

#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlPropertyMap>
#include <QThread>

namespace {
const QString systemAppId = QStringLiteral("SYSTEM");
const QString runningStatus = QStringLiteral("Running");

QString systemServiceName()
{
    return QStringLiteral("com.norv.wyx.app.") + systemAppId.toLower();
}
}

Gui::Gui(QString const &appId, ViewAdapter *viewAdapter, QUrl const &qmlUrl, bool noStart, QObject *parent)
    : QObject(parent)
    , m_appId(appId)
    , m_appStarter(new AppStarter(appId, QStringLiteral("Meas")))
    , m_noStart(noStart)
    , m_viewAdapter(viewAdapter)
    , m_qmlUrl(qmlUrl)
{
}

Gui::~Gui()
{
    delete m_appStarter;
    delete m_view;
    delete m_xserver;
    delete m_translator;
    delete m_viewAdapter;
}

void Gui::show()
{
    if (!init()) {
        VIEW_ERROR() << "GUI initialization failed! Cannot proceed";
        return;
    }
    if (!waitingForMeasApps()) {
        VIEW_ERROR() << "Starting the MEAS app failed! Cannot proceed";
        return;
    }
    if (!loadTranslation()) {
        VIEW_ERROR() << "Translation failed! Cannot proceed";
        return;
    }
    if (!startView())
        VIEW_ERROR() << "Starting the QML view failed! Cannot proceed";
}

void Gui::registerQmlTypes()
{
    ViewkitQml::registerTypes();
}

bool Gui::init()
{
    if (!m_noStart)
        m_appStarter->startApp();
    // The raster graphics system of the instrument: the scene graph's software renderer.
    QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    registerQmlTypes();
    StyleManager::style()->setTheme(Style::Light);
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral("../viewkit/icons/icons-blue-light/icon_") + m_appId.toLower()
                                         + QStringLiteral("-app_52x52.png")));
    QGuiApplication::setFont(QFont(QStringLiteral("Segoe UI")));
    return true;
}

bool Gui::waitingForMeasApps()
{
    DBusInterfaceManager *manager = DBusInterfaceManager::getInstance();
    if (!manager->isMeasAppAvailable(systemAppId)) {
        VIEW_DEBUG() << "Waiting for " << systemAppId;
        manager->waitForMeasApp(systemAppId);
    }
    QString status;
    while ((status = manager->getMeasAppStatus(systemAppId)) != runningStatus) {
        VIEW_DEBUG() << systemAppId << " state: " << '"' << status << '"';
        QThread::msleep(200);
    }
    VIEW_DEBUG() << "MeasSYSTEM is running.";
    if (!m_noStart) {
        if (!manager->isMeasAppAvailable(m_appId)) {
            VIEW_DEBUG() << "Waiting for " << '"' << m_appId << '"';
            manager->waitForMeasApp(m_appId);
        }
        while (manager->getMeasAppStatus(m_appId) != runningStatus)
            QThread::msleep(200);
        m_viewAdapter->notifyMeasAppReady(m_appId);
        VIEW_DEBUG() << '"' << m_appId << '"' << " is running.";
    }
    return true;
}

bool Gui::loadTranslation()
{
    SetupEnumInterface language(systemServiceName(), QStringLiteral("/LANG"),
                                DBusConnector::getInstance()->getDBusConnection());
    delete m_translator;
    m_translator = new i18nTranslator(language.getString().value());
    m_translator->loadTranslationFile();
    return true;
}

bool Gui::startView()
{
    m_view = new WYXDeclarativeView(m_appStarter);
    connect(m_view->engine(), &QQmlEngine::quit, QCoreApplication::instance(), &QCoreApplication::quit);
    connect(m_view, &QQuickView::statusChanged, this, &Gui::onViewLoadingStatusChanged);
    m_xserver = new XServerCommunication(m_view);
    SetupMapItemInterface windowIds(systemServiceName(), QStringLiteral("/WIN_ID_MAP"),
                                    DBusConnector::getInstance()->getDBusConnection());
    windowIds.setValue(m_appId, QVariant(static_cast<int>(m_xserver->windowId())));
    m_view->engine()->addImportPath(QStringLiteral(":/V2Ui"));
    m_view->rootContext()->setContextProperty(QStringLiteral("viewAdapter"), m_viewAdapter);
    m_view->rootContext()->setContextProperty(QStringLiteral("xservercommunication"), m_xserver);
    m_view->setSource(m_qmlUrl);
    // The measurement process may end while the GUI runs on: the screen says so and takes the
    // process up again when it runs anew.
    auto *watcher = new MeasAppWatcher(m_appId, m_view);
    watcher->addBound(m_viewAdapter);
    m_view->attachMeasAppNotice(watcher);
    m_view->show();
    // A window mapped while another application is the visible one goes behind it at once.
    if (m_viewAdapter->currentVisibleAppId() != m_appId)
        m_xserver->lowerWindow();
    return true;
}

void Gui::onViewLoadingStatusChanged(QQuickView::Status status)
{
    if (status == QQuickView::Ready)
        m_viewAdapter->notifyGuiReady(m_appId);
}
