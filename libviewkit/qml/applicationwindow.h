#ifndef APPLICATIONWINDOW_H
#define APPLICATIONWINDOW_H

#include "abstractuiitem.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <qqml.h>

class AbstractNotificationPopup;
class AbstractPage;
class AbstractStatusBar;
class ApplicationWindow;
class QQmlEngine;

// What `ApplicationWindow.<name>` reaches from any item: the window the item lies in, or a
// placeholder window that never accepts a page.
class VIEWKIT_EXPORT ApplicationWindowAttached : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ApplicationWindow *window READ window NOTIFY windowChanged)
    Q_PROPERTY(QQuickItem *background READ background NOTIFY backgroundChanged)
    Q_PROPERTY(bool fullscreenModeEnabled READ fullscreenModeEnabled WRITE setFullscreenModeEnabled NOTIFY fullscreenModeEnabledChanged)
    Q_PROPERTY(AbstractNotificationPopup *notificationPopup READ notificationPopup NOTIFY notificationPopupChanged)
    Q_PROPERTY(AbstractStatusBar *statusBar READ statusBar NOTIFY statusBarChanged)

public:
    explicit ApplicationWindowAttached(QObject *owner);
    ~ApplicationWindowAttached() override;

    ApplicationWindow *window() const { return m_window; }
    QQuickItem *background() const;
    bool fullscreenModeEnabled() const;
    void setFullscreenModeEnabled(bool v);
    AbstractNotificationPopup *notificationPopup() const;
    AbstractStatusBar *statusBar() const;

    Q_INVOKABLE void pushPage(const QString &pageId, const QUrl &pageSource, const QVariantMap &properties = QVariantMap());
    Q_INVOKABLE void popPage(const QString &pageId = QString(), int delay = 0);

    // The placeholder window while it exists (for tests).
    static ApplicationWindow *placeholderWindow();

signals:
    void windowChanged();
    void backgroundChanged();
    void fullscreenModeEnabledChanged();
    void notificationPopupChanged();
    void statusBarChanged();
    void homeKeyReleased();

private:
    friend class ApplicationWindow;
    // Called by a window's destructor: the attached objects that refer to it drop it.
    static void forgetWindow(ApplicationWindow *window);
    void resolveWindow();
    void setWindow(ApplicationWindow *window);

    QObject *m_owner;
    QPointer<ApplicationWindow> m_window;
};

// The root item of a GUI's scene: the page stack, status bar, notification popup and background,
// the update tick while the application is visible, and the hardware keys as signals.
class VIEWKIT_EXPORT ApplicationWindow : public AbstractUiItem
{
    Q_OBJECT
    Q_PROPERTY(AbstractPage *currentPage READ currentPage NOTIFY currentPageChanged)
    Q_PROPERTY(bool fullscreenModeEnabled READ fullscreenModeEnabled WRITE setFullscreenModeEnabled NOTIFY fullscreenModeEnabledChanged)
    Q_PROPERTY(QUrl initialPageSource READ initialPageSource WRITE setInitialPageSource NOTIFY initialPageSourceChanged)
    Q_PROPERTY(bool isVisibleApp READ isVisibleApp WRITE setIsVisibleApp NOTIFY isVisibleAppChanged)
    Q_PROPERTY(AbstractNotificationPopup *notificationPopup READ notificationPopup WRITE setNotificationPopup NOTIFY notificationPopupChanged)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY pageCountChanged)
    Q_PROPERTY(bool preserveInitialPage READ preserveInitialPage WRITE setPreserveInitialPage NOTIFY preserveInitialPageChanged)
    Q_PROPERTY(AbstractStatusBar *statusBar READ statusBar WRITE setStatusBar NOTIFY statusBarChanged)
    Q_PROPERTY(int updateResultsInterval READ updateResultsInterval WRITE setUpdateResultsInterval NOTIFY updateResultsIntervalChanged)

public:
    explicit ApplicationWindow(QQuickItem *parent = nullptr);
    ~ApplicationWindow() override;

    AbstractPage *currentPage() const { return m_pages.isEmpty() ? nullptr : m_pages.last(); }
    bool fullscreenModeEnabled() const { return m_fullscreenModeEnabled; }
    void setFullscreenModeEnabled(bool v);
    QUrl initialPageSource() const { return m_initialPageSource; }
    void setInitialPageSource(const QUrl &v);
    bool isVisibleApp() const { return m_isVisibleApp; }
    void setIsVisibleApp(bool v);
    AbstractNotificationPopup *notificationPopup() const { return m_notificationPopup; }
    void setNotificationPopup(AbstractNotificationPopup *popup);
    int pageCount() const { return m_pages.size(); }
    bool preserveInitialPage() const { return m_preserveInitialPage; }
    void setPreserveInitialPage(bool v);
    AbstractStatusBar *statusBar() const { return m_statusBar; }
    void setStatusBar(AbstractStatusBar *bar);
    int updateResultsInterval() const { return m_updateResultsInterval; }
    void setUpdateResultsInterval(int v);
    AbstractPage *pageItem() const { return m_pageItem; }
    bool isUpdating() const { return m_updateTimer.isActive(); }

    Q_INVOKABLE void pushPage(const QString &pageId, const QUrl &pageSource, const QVariantMap &properties = QVariantMap());
    Q_INVOKABLE void popPage(int index);
    Q_INVOKABLE void popPage(const QString &pageId = QString(), int delay = 0);
    Q_INVOKABLE void popAllPages();

    void init(QQmlEngine *engine);
    void relayout();
    void updateStatusBarTitle();

    static ApplicationWindowAttached *qmlAttachedProperties(QObject *owner);

public slots:
    void onCurrentPageChanged();
    void onCurrentPageTitleChanged();
    void popPageDelayed();
    void onIsVisibleAppChanged();

signals:
    void currentPageChanged();
    void fullscreenModeEnabledChanged();
    void initialPageSourceChanged();
    void isVisibleAppChanged();
    void notificationPopupChanged();
    void pageCountChanged();
    void preserveInitialPageChanged();
    void statusBarChanged();
    void updateResultsIntervalChanged();
    void pageItemChanged();
    void backKeyReleased();
    void homeKeyReleased();
    void menuKeyReleased();
    void powerKeyPressed();
    void screenshotKeyPressed();
    void storeKeyReleased();
    void workflowKeyReleased();

protected:
    void componentComplete() override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void geometryChanged(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void setPageItem(AbstractPage *page);
    bool canPush(const QString &pageId, const QUrl &pageSource) const;

    QQmlEngine *m_engine = nullptr;
    bool m_fullscreenModeEnabled = false;
    QUrl m_initialPageSource;
    bool m_initialised = false;
    bool m_isVisibleApp = true;
    AbstractNotificationPopup *m_notificationPopup = nullptr;
    AbstractStatusBar *m_statusBar = nullptr;
    bool m_preserveInitialPage = true;
    int m_pendingPopIndex = -1;
    QTimer m_popTimer;
    QTimer m_updateTimer;
    QPointer<AbstractPage> m_pageItem;
    // The current page when a key was released: a page shown while the key's signal runs (the
    // back key popped the one above) does not take that key.
    QPointer<AbstractPage> m_keyPage;
    bool m_keyReleasing = false;
    QPointer<AbstractPage> m_titlePage;
    QList<AbstractPage *> m_pages;
    int m_updateResultsInterval = 500;
};

QML_DECLARE_TYPEINFO(ApplicationWindow, QML_HAS_ATTACHED_PROPERTIES)

#endif
