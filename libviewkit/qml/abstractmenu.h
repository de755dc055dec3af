#ifndef ABSTRACTMENU_H
#define ABSTRACTMENU_H

#include "abstractuiitem.h"
#include "menuitem.h"

#include <QPointer>
#include <QQmlListProperty>



// The page menu: up to two rows of on-screen buttons and an overflow list, a current item for key
// navigation and an open/close cycle whose end points the QML side may hold back.
class VIEWKIT_EXPORT AbstractMenu : public AbstractUiItem
{
    Q_OBJECT
    Q_CLASSINFO("DefaultProperty", "items")
    Q_PROPERTY(MenuItem *currentItem READ currentItem WRITE setCurrentItem NOTIFY currentItemChanged)
    Q_PROPERTY(int currentItemIndex READ currentItemIndex NOTIFY currentItemIndexChanged)
    Q_PROPERTY(bool explicitClose READ explicitClose WRITE setExplicitClose NOTIFY explicitCloseChanged)
    Q_PROPERTY(bool explicitOpen READ explicitOpen WRITE setExplicitOpen NOTIFY explicitOpenChanged)
    Q_PROPERTY(bool isClosed READ isClosed NOTIFY isClosedChanged)
    Q_PROPERTY(bool isClosing READ isClosing NOTIFY isClosingChanged)
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY isOpenChanged)
    Q_PROPERTY(bool isOpening READ isOpening NOTIFY isOpeningChanged)
    Q_PROPERTY(QQmlListProperty<MenuItem> items READ items NOTIFY itemsChanged)
    Q_PROPERTY(QList<QObject *> onScreenMenuRowOneItems READ onScreenMenuRowOneItems NOTIFY onScreenMenuRowOneItemsChanged)
    Q_PROPERTY(QList<QObject *> onScreenMenuRowTwoItems READ onScreenMenuRowTwoItems NOTIFY onScreenMenuRowTwoItemsChanged)
    Q_PROPERTY(QList<QObject *> overflowItems READ overflowItems NOTIFY overflowItemsChanged)
    Q_PROPERTY(MenuItem *overflowMenuItem READ overflowMenuItem WRITE setOverflowMenuItem NOTIFY overflowMenuItemChanged)
    Q_PROPERTY(bool preserveCurrentItem READ preserveCurrentItem WRITE setPreserveCurrentItem NOTIFY preserveCurrentItemChanged)
    Q_PROPERTY(bool showListMenu READ showListMenu NOTIFY showListMenuChanged)

public:
    explicit AbstractMenu(QQuickItem *parent = nullptr);

    MenuItem *currentItem() const { return m_currentItem; }
    void setCurrentItem(MenuItem *item);
    int currentItemIndex() const { return m_currentColumn; }
    bool explicitClose() const { return m_explicitClose; }
    void setExplicitClose(bool v);
    bool explicitOpen() const { return m_explicitOpen; }
    void setExplicitOpen(bool v);
    bool isClosed() const { return m_isClosed; }
    bool isClosing() const { return m_isClosing; }
    bool isOpen() const { return m_isOpen; }
    bool isOpening() const { return m_isOpening; }
    QQmlListProperty<MenuItem> items();
    QList<QObject *> onScreenMenuRowOneItems() const { return m_rowOne; }
    QList<QObject *> onScreenMenuRowTwoItems() const { return m_rowTwo; }
    QList<QObject *> overflowItems() const { return m_overflow; }
    MenuItem *overflowMenuItem() const { return m_overflowMenuItem; }
    void setOverflowMenuItem(MenuItem *item);
    bool preserveCurrentItem() const { return m_preserveCurrentItem; }
    void setPreserveCurrentItem(bool v);
    bool showListMenu() const { return m_showListMenu; }
    bool hasOverflowItems() const { return !m_overflow.isEmpty(); }

    // Called by a triggered child item.
    void onMenuItemTriggered(MenuItem *item);

    void appendItem(MenuItem *item);
    void clearItems();

    Q_INVOKABLE void open();
    Q_INVOKABLE void close();
    Q_INVOKABLE void setOpened();
    Q_INVOKABLE void setClosed();

public slots:
    void updateRowItems();
    void onOverflowMenuItemTriggered();

signals:
    void currentItemChanged();
    void currentItemIndexChanged();
    void explicitCloseChanged();
    void explicitOpenChanged();
    void isClosedChanged();
    void isClosingChanged();
    void isOpenChanged();
    void isOpeningChanged();
    void itemsChanged();
    void onScreenMenuRowOneItemsChanged();
    void onScreenMenuRowTwoItemsChanged();
    void overflowItemsChanged();
    void overflowMenuItemChanged();
    void preserveCurrentItemChanged();
    void showListMenuChanged();
    void opened();
    void closed();

protected:
    void componentComplete() override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    static void itemsAppend(QQmlListProperty<MenuItem> *list, MenuItem *item);
    static int itemsCount(QQmlListProperty<MenuItem> *list);
    static MenuItem *itemsAt(QQmlListProperty<MenuItem> *list, int index);
    static void itemsClear(QQmlListProperty<MenuItem> *list);

    void initCurrentItem();
    void updateCurrentItem();
    void updateCurrentItemIndex();
    void finishOpening();
    void finishClosing();
    void moveLeft();
    void moveRight();
    void moveVertically(bool down);
    const QList<QObject *> &row(int index) const { return index == 0 ? m_rowOne : m_rowTwo; }

    // Items may be destroyed from QML: the single references forget them.
    QPointer<MenuItem> m_currentItem;
    QPointer<MenuItem> m_requestedItem;
    int m_flatPosition = -1;
    int m_currentColumn = -1;
    int m_currentRow = -1;
    bool m_explicitClose = false;
    bool m_explicitOpen = false;
    bool m_isClosed = true;
    bool m_isClosing = false;
    bool m_isOpen = false;
    bool m_isOpening = false;
    int m_rowsInUse = 0;
    int m_rowOneLength = 0;
    int m_rowTwoLength = 0;
    QList<MenuItem *> m_items;
    QList<QObject *> m_navigation;
    QList<QObject *> m_rowOne;
    QList<QObject *> m_rowTwo;
    QList<QObject *> m_overflow;
    QPointer<MenuItem> m_overflowMenuItem;
    bool m_preserveCurrentItem = false;
    bool m_showListMenu = false;
};

#endif
