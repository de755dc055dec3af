#include "abstractmenu.h"

#include "menuitem.h"
#include "viewlog_p.h"

#include <QKeyEvent>
#include <QtMath>

AbstractMenu::AbstractMenu(QQuickItem *parent)
    : AbstractUiItem(parent)
{
    setVisible(false);
}

void AbstractMenu::setExplicitClose(bool v)
{
    if (v == m_explicitClose)
        return;
    m_explicitClose = v;
    emit explicitCloseChanged();
}

void AbstractMenu::setExplicitOpen(bool v)
{
    if (v == m_explicitOpen)
        return;
    m_explicitOpen = v;
    emit explicitOpenChanged();
}

void AbstractMenu::setPreserveCurrentItem(bool v)
{
    if (v == m_preserveCurrentItem)
        return;
    m_preserveCurrentItem = v;
    emit preserveCurrentItemChanged();
}

QQmlListProperty<MenuItem> AbstractMenu::items()
{
    return QQmlListProperty<MenuItem>(this, nullptr, &AbstractMenu::itemsAppend, &AbstractMenu::itemsCount,
                                      &AbstractMenu::itemsAt, &AbstractMenu::itemsClear);
}

void AbstractMenu::itemsAppend(QQmlListProperty<MenuItem> *list, MenuItem *item)
{
    static_cast<AbstractMenu *>(list->object)->appendItem(item);
}

int AbstractMenu::itemsCount(QQmlListProperty<MenuItem> *list)
{
    return static_cast<AbstractMenu *>(list->object)->m_items.size();
}

MenuItem *AbstractMenu::itemsAt(QQmlListProperty<MenuItem> *list, int index)
{
    return static_cast<AbstractMenu *>(list->object)->m_items.value(index, nullptr);
}

void AbstractMenu::itemsClear(QQmlListProperty<MenuItem> *list)
{
    static_cast<AbstractMenu *>(list->object)->clearItems();
}

void AbstractMenu::appendItem(MenuItem *item)
{
    if (!item)
        return;
    item->setParent(this);
    m_items.append(item);
    // An item destroyed from QML leaves the menu.
    connect(item, &QObject::destroyed, this, [this, item]() {
        m_items.removeAll(item);
        m_navigation.removeAll(item);
        m_rowOne.removeAll(item);
        m_rowTwo.removeAll(item);
        m_overflow.removeAll(item);
        updateRowItems();
        emit itemsChanged();
    });
    connect(item, &MenuItem::showInOnScreenMenuChanged, this, &AbstractMenu::updateRowItems);
    connect(item, &MenuItem::onScreenMenuPositionChanged, this, &AbstractMenu::updateRowItems);
    connect(item, &AbstractModelItem::visibleChanged, this, &AbstractMenu::updateRowItems);
    updateRowItems();
    emit itemsChanged();
}

void AbstractMenu::clearItems()
{
    for (MenuItem *item : qAsConst(m_items)) {
        disconnect(item, &QObject::destroyed, this, nullptr);
        disconnect(item, &MenuItem::showInOnScreenMenuChanged, this, &AbstractMenu::updateRowItems);
        disconnect(item, &MenuItem::onScreenMenuPositionChanged, this, &AbstractMenu::updateRowItems);
        disconnect(item, &AbstractModelItem::visibleChanged, this, &AbstractMenu::updateRowItems);
    }
    m_items.clear();
    updateRowItems();
    emit itemsChanged();
}

void AbstractMenu::setCurrentItem(MenuItem *item)
{
    if (item == m_requestedItem)
        return;
    m_requestedItem = item;
    updateCurrentItem();
}

void AbstractMenu::setOverflowMenuItem(MenuItem *item)
{
    if (item == m_overflowMenuItem)
        return;
    if (m_overflowMenuItem)
        disconnect(m_overflowMenuItem, &AbstractModelItem::triggered, this, &AbstractMenu::onOverflowMenuItemTriggered);
    m_overflowMenuItem = item;
    if (m_overflowMenuItem)
        connect(m_overflowMenuItem, &AbstractModelItem::triggered, this, &AbstractMenu::onOverflowMenuItemTriggered);
    emit overflowMenuItemChanged();
}

void AbstractMenu::onOverflowMenuItemTriggered()
{
    m_showListMenu = true;
    emit showListMenuChanged();
}

void AbstractMenu::onMenuItemTriggered(MenuItem *item)
{
    if (item == m_overflowMenuItem || m_showListMenu)
        return;
    // An item chosen while the menu still slides in (a tap on a moving button, Return right
    // after the menu key) closes it as well: close() alone leaves an opening menu alone, and the
    // end of the animation would leave it open behind the page the item opened.
    if (m_isOpening)
        finishOpening();
    close();
}

void AbstractMenu::componentComplete()
{
    AbstractUiItem::componentComplete();
    updateRowItems();
    if (m_requestedItem)
        updateCurrentItem();
}

void AbstractMenu::updateRowItems()
{
    if (!isComponentComplete())
        return;
    m_navigation.clear();
    m_rowOne.clear();
    m_rowTwo.clear();
    m_overflow.clear();
    for (MenuItem *item : qAsConst(m_items)) {
        if (!item->visible())
            continue;
        if (!item->showInOnScreenMenu()) {
            m_overflow.append(item);
            continue;
        }
        const int rowNumber = item->onScreenMenuPosition().value(QStringLiteral("row")).toInt();
        if (rowNumber == 1)
            m_rowOne.append(item);
        else if (rowNumber == 2)
            m_rowTwo.append(item);
        else
            m_overflow.append(item);
    }
    if (!m_overflow.isEmpty()) {
        if (m_overflowMenuItem) {
            if (!m_rowTwo.isEmpty())
                m_rowTwo.append(m_overflowMenuItem.data());
            else if (!m_rowOne.isEmpty())
                m_rowOne.append(m_overflowMenuItem.data());
        } else {
            VIEW_WARNING() << "Cannot show an overflow button in the on-screen menu. No overflowMenuItem defined in qml!";
        }
    }
    m_navigation = m_rowOne + m_rowTwo;
    m_rowOneLength = m_rowOne.size();
    m_rowTwoLength = m_rowTwo.size();
    initCurrentItem();
    emit onScreenMenuRowOneItemsChanged();
    emit onScreenMenuRowTwoItemsChanged();
    emit overflowItemsChanged();
}

void AbstractMenu::initCurrentItem()
{
    m_currentColumn = -1;
    m_currentRow = -1;
    m_rowsInUse = 0;
    if (!m_rowOne.isEmpty()) {
        m_currentColumn = 0;
        m_currentRow = 0;
        m_rowsInUse = 1;
    }
    if (!m_rowTwo.isEmpty()) {
        ++m_rowsInUse;
        if (m_currentRow == -1) {
            m_currentColumn = 0;
            m_currentRow = 1;
        }
    }
}

void AbstractMenu::updateCurrentItem()
{
    int rowFound = -1;
    int columnFound = -1;
    if (!m_requestedItem)
        return;
    const int inOne = m_rowOne.indexOf(m_requestedItem.data());
    if (inOne >= 0) {
        rowFound = 0;
        columnFound = inOne;
    }
    const int inTwo = m_rowTwo.indexOf(m_requestedItem.data());
    if (inTwo >= 0) {
        rowFound = 1;
        columnFound = inTwo;
    }
    if (rowFound < 0)
        return;
    m_currentRow = rowFound;
    m_currentColumn = columnFound;
    updateCurrentItemIndex();
}

void AbstractMenu::updateCurrentItemIndex()
{
    for (QObject *object : qAsConst(m_navigation))
        static_cast<MenuItem *>(object)->setIsCurrentItem(false);
    m_flatPosition = m_currentColumn;
    if (m_currentRow > 0)
        m_flatPosition += m_rowOneLength;
    if (m_currentRow > 1)
        m_flatPosition += m_rowTwoLength;
    if (m_flatPosition >= 0 && m_flatPosition < m_navigation.size()) {
        MenuItem *item = static_cast<MenuItem *>(m_navigation.at(m_flatPosition));
        item->setIsCurrentItem(true);
        m_currentItem = item;
    }
    emit currentItemChanged();
    emit currentItemIndexChanged();
}

void AbstractMenu::open()
{
    if (!m_isClosed)
        return;
    if (m_requestedItem)
        updateCurrentItem();
    else if (!m_preserveCurrentItem)
        initCurrentItem();
    updateCurrentItemIndex();
    setVisible(true);
    m_isClosed = false;
    emit isClosedChanged();
    if (m_explicitOpen) {
        m_isOpening = true;
        emit isOpeningChanged();
    } else {
        finishOpening();
    }
}

void AbstractMenu::finishOpening()
{
    m_isOpen = true;
    m_isOpening = false;
    emit isOpeningChanged();
    emit isOpenChanged();
    emit opened();
}

void AbstractMenu::setOpened()
{
    if (m_explicitOpen && m_isOpening)
        finishOpening();
}

void AbstractMenu::close()
{
    if (!m_isOpen)
        return;
    m_isOpen = false;
    emit isOpenChanged();
    if (m_explicitClose) {
        m_isClosing = true;
        emit isClosingChanged();
    } else {
        finishClosing();
    }
}

void AbstractMenu::finishClosing()
{
    m_isClosed = true;
    m_isClosing = false;
    m_showListMenu = false;
    setVisible(false);
    emit showListMenuChanged();
    emit isClosingChanged();
    emit isClosedChanged();
    emit closed();
}

void AbstractMenu::setClosed()
{
    if (m_explicitClose && m_isClosing)
        finishClosing();
}

void AbstractMenu::moveLeft()
{
    if (m_currentRow < 0 || row(m_currentRow).isEmpty())
        return;
    if (m_currentColumn > 0) {
        --m_currentColumn;
    } else {
        const int target = (m_currentRow == 0 ? m_rowsInUse : m_currentRow) - 1;
        if (target >= 0 && target <= 1 && !row(target).isEmpty()) {
            m_currentRow = target;
            m_currentColumn = row(target).size() - 1;
        } else {
            m_currentColumn = row(m_currentRow).size() - 1;
        }
    }
    updateCurrentItemIndex();
}

void AbstractMenu::moveRight()
{
    if (m_currentRow < 0 || row(m_currentRow).isEmpty())
        return;
    if (m_currentColumn < row(m_currentRow).size() - 1) {
        ++m_currentColumn;
    } else {
        const int target = m_currentRow + 1 >= m_rowsInUse ? 0 : m_currentRow + 1;
        if (target <= 1 && !row(target).isEmpty())
            m_currentRow = target;
        m_currentColumn = 0;
    }
    updateCurrentItemIndex();
}

void AbstractMenu::moveVertically(bool down)
{
    if (m_rowOne.isEmpty() || m_rowTwo.isEmpty() || m_currentRow < 0 || m_currentColumn < 0)
        return;
    int target;
    if (down)
        target = m_currentRow + 1 >= m_rowsInUse ? 0 : m_currentRow + 1;
    else
        target = m_currentRow == 0 ? m_rowsInUse - 1 : m_currentRow - 1;
    const double currentLength = row(m_currentRow).size();
    const double targetLength = row(target).size();
    const float scaled = float((m_currentColumn + 1) / (currentLength / targetLength));
    m_currentColumn = int(std::ceil(scaled)) - 1;
    m_currentRow = target;
    updateCurrentItemIndex();
}

void AbstractMenu::keyReleaseEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Back:
    case Qt::Key_B:
        close();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_flatPosition >= 0 && m_flatPosition < m_navigation.size())
            static_cast<MenuItem *>(m_navigation.at(m_flatPosition))->trigger();
        break;
    case Qt::Key_Left:
        moveLeft();
        break;
    case Qt::Key_Right:
        moveRight();
        break;
    case Qt::Key_Up:
        moveVertically(false);
        break;
    case Qt::Key_Down:
        moveVertically(true);
        break;
    default:
        event->ignore();
        return;
    }
    event->accept();
}
