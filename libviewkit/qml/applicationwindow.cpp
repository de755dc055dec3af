#include "applicationwindow.h"

#include "abstractdialog.h"
#include "abstractpage.h"
#include "viewlog_p.h"
#include "writeproperties_p.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>

namespace {
ApplicationWindow *g_placeholder = nullptr;
// Every attached object that lives: a window going away makes those that refer to it drop it.
QList<ApplicationWindowAttached *> g_attached;
}

ApplicationWindow::ApplicationWindow(QQuickItem *parent)
    : AbstractUiItem(parent)
{
    setFocus(true);
    setFlag(ItemHasContents, true);
    m_popTimer.setSingleShot(true);
    connect(&m_popTimer, &QTimer::timeout, this, &ApplicationWindow::popPageDelayed);
    m_updateTimer.setInterval(m_updateResultsInterval);
    connect(this, &ApplicationWindow::isVisibleAppChanged, this, &ApplicationWindow::onIsVisibleAppChanged);
    connect(this, &ApplicationWindow::currentPageChanged, this, &ApplicationWindow::onCurrentPageChanged);
}

ApplicationWindow::~ApplicationWindow()
{
    // Before any part of the window is gone: destroying the items below sends their attached
    // objects looking for their window again, and none may still take this one for a window.
    ApplicationWindowAttached::forgetWindow(this);
    m_popTimer.stop();
    m_updateTimer.stop();
    m_preserveInitialPage = false;
    const QList<AbstractPage *> pages = m_pages;
    m_pages.clear();
    for (AbstractPage *page : pages) {
        page->setParentItem(nullptr);
        delete page;
    }
    delete m_statusBar;
    delete m_notificationPopup;
}

#define WINDOW_SETTER(Type, setter, member, signal) \
    void ApplicationWindow::setter(Type v) \
    { \
        if (v == member) \
            return; \
        member = v; \
        emit signal(); \
    }
WINDOW_SETTER(bool, setFullscreenModeEnabled, m_fullscreenModeEnabled, fullscreenModeEnabledChanged)
WINDOW_SETTER(bool, setIsVisibleApp, m_isVisibleApp, isVisibleAppChanged)
WINDOW_SETTER(bool, setPreserveInitialPage, m_preserveInitialPage, preserveInitialPageChanged)
#undef WINDOW_SETTER

void ApplicationWindow::setInitialPageSource(const QUrl &v)
{
    if (v == m_initialPageSource)
        return;
    m_initialPageSource = v;
    if (m_initialised && !v.isEmpty() && v.isValid())
        pushPage(QStringLiteral("initialPageId"), v);
    emit initialPageSourceChanged();
}

void ApplicationWindow::setUpdateResultsInterval(int v)
{
    if (v == m_updateResultsInterval)
        return;
    m_updateResultsInterval = v;
    const bool running = m_updateTimer.isActive();
    m_updateTimer.setInterval(v);
    if (running)
        m_updateTimer.start();
    emit updateResultsIntervalChanged();
}

void ApplicationWindow::setStatusBar(AbstractStatusBar *bar)
{
    if (bar == m_statusBar)
        return;
    delete m_statusBar;
    m_statusBar = bar;
    if (m_statusBar) {
        m_statusBar->setParentItem(this);
        if (zIsUnset(m_statusBar->z()))
            m_statusBar->setZ(1000);
        if (isComponentComplete())
            connect(&m_updateTimer, &QTimer::timeout, m_statusBar, &AbstractStatusBar::onUpdateTick);
    }
    relayout();
    emit statusBarChanged();
}

void ApplicationWindow::setNotificationPopup(AbstractNotificationPopup *popup)
{
    if (popup == m_notificationPopup)
        return;
    delete m_notificationPopup;
    m_notificationPopup = popup;
    if (m_notificationPopup) {
        m_notificationPopup->setParentItem(this);
        if (zIsUnset(m_notificationPopup->z()))
            m_notificationPopup->setZ(2000);
    }
    emit notificationPopupChanged();
}

void ApplicationWindow::componentComplete()
{
    // The window lays out its own background; the base type's sizing is not run here.
    QQuickPaintedItem::componentComplete();
    init(qmlEngine(this));
    if (m_statusBar)
        connect(&m_updateTimer, &QTimer::timeout, m_statusBar, &AbstractStatusBar::onUpdateTick);
    if (m_isVisibleApp)
        m_updateTimer.start();
    else
        m_updateTimer.stop();
    relayout();
}

void ApplicationWindow::init(QQmlEngine *engine)
{
    if (!engine) {
        VIEW_ERROR() << "Initialization failed. Argument 'qmlEngine'' cannot be NULL.";
        return;
    }
    m_engine = engine;
    m_initialised = true;
    if (!m_initialPageSource.isEmpty() && m_initialPageSource.isValid())
        pushPage(QStringLiteral("initialPageId"), m_initialPageSource);
}

bool ApplicationWindow::canPush(const QString &pageId, const QUrl &pageSource) const
{
    if (!m_initialised || !m_engine || pageId.isEmpty() || !pageSource.isValid() || pageSource.isEmpty())
        return false;
    // A local file must exist; resource and other URLs are left to the component loader.
    if (pageSource.isLocalFile())
        return QFileInfo(pageSource.toLocalFile()).isFile();
    return true;
}

void ApplicationWindow::pushPage(const QString &pageId, const QUrl &pageSource, const QVariantMap &properties)
{
    if (!canPush(pageId, pageSource)) {
        VIEW_ERROR() << "The page couldn't be pushed to the page stack." << ' ' << pageSource.toString() << ' '
                     << static_cast<void *>(m_engine);
        return;
    }
    QQmlComponent component(m_engine, pageSource);
    QObject *object = component.beginCreate(m_engine->rootContext());
    if (!object) {
        VIEW_ERROR() << "Couldn't create the component " << pageSource.toString() << ' ' << component.errors();
        return;
    }
    AbstractPage *page = qobject_cast<AbstractPage *>(object);
    if (!page) {
        VIEW_ERROR() << "The created component is not of type AbstractPage. " << pageSource.toString();
        component.completeCreate();
        object->deleteLater();
        return;
    }
    QQmlEngine::setObjectOwnership(page, QQmlEngine::CppOwnership);
    page->setParentItem(this);
    component.completeCreate();
    VIEW_WRITE_PROPERTIES(page, properties)
    page->setPageId(pageId);
    m_pages.append(page);
    page->activatePage();
    setPageItem(page);
    updateStatusBarTitle();
    if (m_pages.size() > 1)
        m_pages.at(m_pages.size() - 2)->setVisible(false);
    emit currentPageChanged();
    emit pageCountChanged();
}

void ApplicationWindow::popPage(int index)
{
    if (m_pendingPopIndex != -1) {
        VIEW_WARNING() << "A delayed page pop is currently active. Popping a page manually is not possible.";
        return;
    }
    const int lowest = m_preserveInitialPage ? 1 : 0;
    if (index < lowest || index > m_pages.size() - 1)
        return;
    setPageItem(index == 0 ? nullptr : m_pages.at(index - 1));
    while (m_pages.size() > index) {
        AbstractPage *page = m_pages.takeLast();
        page->setParentItem(nullptr);
        page->setVisible(false);
        page->deleteLater();
    }
    updateStatusBarTitle();
    if (!m_pages.isEmpty()) {
        m_pages.last()->setVisible(true);
        m_pages.last()->activatePage();
    }
    emit currentPageChanged();
    emit pageCountChanged();
}

void ApplicationWindow::popPage(const QString &pageId, int delay)
{
    if (m_pendingPopIndex != -1) {
        VIEW_WARNING() << "A delayed page pop is currently active. Popping a page manually is not possible.";
        return;
    }
    for (int i = m_pages.size() - 1; i >= 1; --i) {
        if (m_pages.at(i)->pageId() != pageId)
            continue;
        if (delay > 0) {
            m_pendingPopIndex = i;
            m_popTimer.start(delay);
        } else {
            popPage(i);
        }
        return;
    }
}

void ApplicationWindow::popPageDelayed()
{
    // The pending state ends first, so the pop itself is not refused.
    const int index = m_pendingPopIndex;
    m_pendingPopIndex = -1;
    popPage(index);
}

void ApplicationWindow::popAllPages()
{
    popPage(m_preserveInitialPage ? 1 : 0);
}

void ApplicationWindow::setPageItem(AbstractPage *page)
{
    if (page == m_pageItem)
        return;
    if (m_pageItem) {
        disconnect(&m_updateTimer, &QTimer::timeout, m_pageItem, &AbstractPage::onUpdateTick);
        disconnect(this, &ApplicationWindow::backKeyReleased, m_pageItem, nullptr);
        disconnect(this, &ApplicationWindow::menuKeyReleased, m_pageItem, nullptr);
    }
    m_pageItem = page;
    if (page) {
        page->setParentItem(this);
        page->forceActiveFocus();
        connect(&m_updateTimer, &QTimer::timeout, page, &AbstractPage::onUpdateTick);
        connect(this, &ApplicationWindow::backKeyReleased, page, [this, page] {
            if (!m_keyReleasing || m_keyPage == page)
                page->backKeyReleasedHandler();
        });
        connect(this, &ApplicationWindow::menuKeyReleased, page, [this, page] {
            if (!m_keyReleasing || m_keyPage == page)
                page->menuKeyReleasedHandler();
        });
    }
    relayout();
    emit pageItemChanged();
}

void ApplicationWindow::relayout()
{
    if (!widthValid() || !heightValid())
        return;
    qreal top = m_statusBar && m_statusBar->isVisible() ? m_statusBar->height() : 0;
    if (m_fullscreenModeEnabled)
        top = 0;
    if (m_pageItem) {
        m_pageItem->setY(top);
        m_pageItem->setWidth(width());
        m_pageItem->setHeight(height() - top);
    }
    if (m_statusBar) {
        m_statusBar->setX(0);
        m_statusBar->setY(0);
        m_statusBar->setWidth(width());
    }
    if (QQuickItem *bg = background()) {
        bg->setX(0);
        bg->setY(0);
        bg->setWidth(width());
        bg->setHeight(height());
    }
}

void ApplicationWindow::geometryChanged(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    AbstractUiItem::geometryChanged(newGeometry, oldGeometry);
    relayout();
}

void ApplicationWindow::updateStatusBarTitle()
{
    if (!m_statusBar || m_pages.isEmpty())
        return;
    QString title;
    if (m_pages.size() == 1) {
        title = m_pages.first()->titleText();
    } else {
        QStringList parts;
        for (int i = 1; i < m_pages.size(); ++i)
            parts << m_pages.at(i)->titleText();
        title = parts.join(m_statusBar->titleSeparator());
    }
    m_statusBar->setTitleIconFile(m_pages.last()->titleIconFile());
    m_statusBar->setTitleText(title);
}

void ApplicationWindow::onCurrentPageChanged()
{
    AbstractPage *page = currentPage();
    if (m_titlePage)
        disconnect(m_titlePage, &AbstractPage::titleTextChanged, this, &ApplicationWindow::onCurrentPageTitleChanged);
    m_titlePage = page;
    VIEW_DEBUG() << "Current Page Changed " << (page ? page->titleText() : QString());
    if (page)
        connect(page, &AbstractPage::titleTextChanged, this, &ApplicationWindow::onCurrentPageTitleChanged,
                Qt::UniqueConnection);
}

void ApplicationWindow::onCurrentPageTitleChanged()
{
    updateStatusBarTitle();
}

void ApplicationWindow::onIsVisibleAppChanged()
{
    if (m_isVisibleApp)
        m_updateTimer.start(m_updateResultsInterval);
    else
        m_updateTimer.stop();
}

void ApplicationWindow::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key != Qt::Key_P && key != Qt::Key_F7) {
        event->ignore();
        return;
    }
    event->accept();
    if (event->isAutoRepeat())
        return;
    if (key == Qt::Key_P)
        emit powerKeyPressed();
    else
        emit screenshotKeyPressed();
}

void ApplicationWindow::keyReleaseEvent(QKeyEvent *event)
{
    void (ApplicationWindow::*signal)() = nullptr;
    switch (event->key()) {
    case Qt::Key_B:
    case Qt::Key_Back:
        signal = &ApplicationWindow::backKeyReleased;
        break;
    case Qt::Key_H:
    case Qt::Key_Home:
        signal = &ApplicationWindow::homeKeyReleased;
        break;
    case Qt::Key_M:
    case Qt::Key_Menu:
    case Qt::Key_MenuKB:
        signal = &ApplicationWindow::menuKeyReleased;
        break;
    case Qt::Key_S:
    case Qt::Key_F5:
        signal = &ApplicationWindow::storeKeyReleased;
        break;
    case Qt::Key_F6:
        signal = &ApplicationWindow::workflowKeyReleased;
        break;
    default:
        event->ignore();
        return;
    }
    event->accept();
    if (event->isAutoRepeat())
        return;
    // The QML handlers run first and may pop the page (see setPageItem()).
    m_keyPage = m_pageItem;
    m_keyReleasing = true;
    emit(this->*signal)();
    m_keyReleasing = false;
}

ApplicationWindowAttached *ApplicationWindow::qmlAttachedProperties(QObject *owner)
{
    return new ApplicationWindowAttached(owner);
}

ApplicationWindowAttached::ApplicationWindowAttached(QObject *owner)
    : QObject(owner)
    , m_owner(owner)
{
    g_attached.append(this);
    if (QQuickItem *item = qobject_cast<QQuickItem *>(owner))
        connect(item, &QQuickItem::parentChanged, this, &ApplicationWindowAttached::resolveWindow);
    resolveWindow();
}

ApplicationWindowAttached::~ApplicationWindowAttached()
{
    g_attached.removeOne(this);
    if (g_attached.isEmpty() && g_placeholder) {
        delete g_placeholder;
        g_placeholder = nullptr;
    }
}

ApplicationWindow *ApplicationWindowAttached::placeholderWindow()
{
    return g_placeholder;
}

void ApplicationWindowAttached::forgetWindow(ApplicationWindow *window)
{
    for (ApplicationWindowAttached *attached : qAsConst(g_attached)) {
        if (attached->m_window.data() != window)
            continue;
        QObject::disconnect(window, nullptr, attached, nullptr);
        attached->m_window = nullptr;
    }
}

void ApplicationWindowAttached::resolveWindow()
{
    ApplicationWindow *window = nullptr;
    // An owner that is no item (a MenuItem or ModelItem in a page's list property) lies in the
    // window of the nearest item among its ancestors.
    QObject *itemOwner = m_owner;
    while (itemOwner && !qobject_cast<QQuickItem *>(itemOwner))
        itemOwner = itemOwner->parent();
    if (QQuickItem *item = qobject_cast<QQuickItem *>(itemOwner)) {
        // The top-level item of the scene: below the window's content item when the scene is shown.
        QQuickItem *top = item;
        QQuickItem *sceneRoot = item->window() ? item->window()->contentItem() : nullptr;
        while (top->parentItem() && top->parentItem() != sceneRoot)
            top = top->parentItem();
        window = qobject_cast<ApplicationWindow *>(top);
    }
    if (!window) {
        if (!g_placeholder)
            g_placeholder = new ApplicationWindow;
        window = g_placeholder;
    }
    setWindow(window);
}

void ApplicationWindowAttached::setWindow(ApplicationWindow *window)
{
    if (window == m_window)
        return;
    if (m_window) {
        disconnect(m_window, &AbstractUiItem::backgroundChanged, this, &ApplicationWindowAttached::backgroundChanged);
        disconnect(m_window, &ApplicationWindow::fullscreenModeEnabledChanged, this,
                   &ApplicationWindowAttached::fullscreenModeEnabledChanged);
        disconnect(m_window, &ApplicationWindow::notificationPopupChanged, this,
                   &ApplicationWindowAttached::notificationPopupChanged);
        disconnect(m_window, &ApplicationWindow::statusBarChanged, this, &ApplicationWindowAttached::statusBarChanged);
        disconnect(m_window, &ApplicationWindow::homeKeyReleased, this, &ApplicationWindowAttached::homeKeyReleased);
    }
    m_window = window;
    connect(window, &AbstractUiItem::backgroundChanged, this, &ApplicationWindowAttached::backgroundChanged);
    connect(window, &ApplicationWindow::fullscreenModeEnabledChanged, this,
            &ApplicationWindowAttached::fullscreenModeEnabledChanged);
    connect(window, &ApplicationWindow::notificationPopupChanged, this, &ApplicationWindowAttached::notificationPopupChanged);
    connect(window, &ApplicationWindow::statusBarChanged, this, &ApplicationWindowAttached::statusBarChanged);
    connect(window, &ApplicationWindow::homeKeyReleased, this, &ApplicationWindowAttached::homeKeyReleased);
    emit windowChanged();
}

QQuickItem *ApplicationWindowAttached::background() const
{
    return m_window ? m_window->background() : nullptr;
}

bool ApplicationWindowAttached::fullscreenModeEnabled() const
{
    return m_window && m_window->fullscreenModeEnabled();
}

void ApplicationWindowAttached::setFullscreenModeEnabled(bool v)
{
    if (m_window)
        m_window->setFullscreenModeEnabled(v);
}

AbstractNotificationPopup *ApplicationWindowAttached::notificationPopup() const
{
    return m_window ? m_window->notificationPopup() : nullptr;
}

AbstractStatusBar *ApplicationWindowAttached::statusBar() const
{
    return m_window ? m_window->statusBar() : nullptr;
}

void ApplicationWindowAttached::pushPage(const QString &pageId, const QUrl &pageSource, const QVariantMap &properties)
{
    // An owner that is no item is not told when its page enters the window: look again.
    if (m_window == g_placeholder)
        resolveWindow();
    if (m_window)
        m_window->pushPage(pageId, pageSource, properties);
}

void ApplicationWindowAttached::popPage(const QString &pageId, int delay)
{
    if (m_window == g_placeholder)
        resolveWindow();
    if (m_window)
        m_window->popPage(pageId, delay);
}
