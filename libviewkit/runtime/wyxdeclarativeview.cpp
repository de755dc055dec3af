#include "wyxdeclarativeview.h"

#include "appstarter.h"
#include "dbusconnector.h"
#include "guiobserver.h"
#include "measappwatcher.h"

#include <QCoreApplication>
#include <QDBusInterface>
#include <QDebug>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

namespace {
const QString systemService = QStringLiteral("com.norv.wyx.app.") + QStringLiteral("SYSTEM").toLower();
const QString processObject = QStringLiteral("/MEAS_APPL_OBJ");
const QString processInterfaceName = QStringLiteral("com.norv.wyx.MeasApplInterface");
}

WYXDeclarativeView::WYXDeclarativeView(AppStarter *starter)
    : QQuickView(static_cast<QWindow *>(nullptr))
    , m_appStarter(starter)
{
    setResizeMode(QQuickView::SizeRootObjectToView);
    const QSize size(displayWidth, displayHeight);
    setMinimumSize(size);
    setMaximumSize(size);
    resize(size);
    qDebug() << "Set fixed application window size to" << this->size();

    m_systemInterface = new QDBusInterface(systemService, processObject, processInterfaceName,
                                           DBusConnector::getInstance()->getDBusConnection(), this);
    QDBusConnection connection = m_systemInterface->connection();
    connection.connect(systemService, processObject, processInterfaceName, QStringLiteral("powerKeyLongPressed"), this,
                       SLOT(powerOffKeyLongPressed()));
    connection.connect(systemService, processObject, processInterfaceName, QStringLiteral("screenshotKeyEvent"), this,
                       SLOT(screenshotKeyEventHandler()));
    GuiObserver::installIfAsked(this, starter ? starter->getAppID() : QString());
}

void WYXDeclarativeView::setAppManager(AppManager *manager)
{
    m_appManager = manager;
}

void WYXDeclarativeView::attachMeasAppNotice(MeasAppWatcher *watcher)
{
    if (!watcher || !contentItem())
        return;
    rootContext()->setContextProperty(QStringLiteral("measAppWatcher"), watcher);
    QQmlComponent component(engine(), QUrl(QStringLiteral("qrc:/viewkit/MeasAppNotice.qml")));
    auto *notice = qobject_cast<QQuickItem *>(component.create(rootContext()));
    if (!notice) {
        qWarning() << "WYXDeclarativeView::attachMeasAppNotice():" << component.errorString();
        return;
    }
    notice->setParent(this);
    notice->setParentItem(contentItem());
}

void WYXDeclarativeView::postKey(int key)
{
    QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(), false, 1));
}

void WYXDeclarativeView::powerOffKeyLongPressed()
{
    postKey(Qt::Key_P);
}

void WYXDeclarativeView::screenshotKeyEventHandler()
{
    postKey(Qt::Key_F7);
}

// A close request always closes the window.
bool WYXDeclarativeView::event(QEvent *event)
{
    if (event->type() == QEvent::Close)
        event->accept();
    return QQuickView::event(event);
}
