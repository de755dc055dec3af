#include "abstractpage.h"

#include "abstractbutton.h"
#include "abstractdialog.h"
#include "abstractmenu.h"
#include "viewlog_p.h"

#include <cmath>

AbstractPage::AbstractPage(QQuickItem *parent)
    : AbstractUiItem(parent)
    , m_defaultFocusItem(this)
{
    setFlag(ItemIsFocusScope, true);
}

#define PAGE_SETTER(Class, Type, setter, member, signal) \
    void Class::setter(Type v) \
    { \
        if (v == member) \
            return; \
        member = v; \
        emit signal(); \
    }
PAGE_SETTER(AbstractPage, QQuickItem *, setDefaultFocusItem, m_defaultFocusItem, defaultFocusItemChanged)
PAGE_SETTER(AbstractPage, const QString &, setPageId, m_pageId, pageIdChanged)
PAGE_SETTER(AbstractPage, const QString &, setTitleIconFile, m_titleIconFile, titleIconFileChanged)
PAGE_SETTER(AbstractPage, const QString &, setTitleText, m_titleText, titleTextChanged)
PAGE_SETTER(AbstractStatusBar, bool, setInvertForeground, m_invertForeground, invertForegroundChanged)
PAGE_SETTER(AbstractStatusBar, bool, setIsExpanded, m_isExpanded, isExpandedChanged)
PAGE_SETTER(AbstractStatusBar, const QString &, setTitleIconFile, m_titleIconFile, titleIconFileChanged)
PAGE_SETTER(AbstractStatusBar, const QString &, setTitleSeparator, m_titleSeparator, titleSeparatorChanged)
PAGE_SETTER(AbstractStatusBar, const QString &, setTitleText, m_titleText, titleTextChanged)
#undef PAGE_SETTER

bool AbstractPage::isMenuOpen() const
{
    return m_menu && m_menu->isVisible();
}

QQmlListProperty<AbstractDialog> AbstractPage::dialogs()
{
    return QQmlListProperty<AbstractDialog>(this, nullptr, &AbstractPage::dialogsAppend, &AbstractPage::dialogsCount,
                                            &AbstractPage::dialogsAt, &AbstractPage::dialogsClear);
}

void AbstractPage::dialogsAppend(QQmlListProperty<AbstractDialog> *list, AbstractDialog *dialog)
{
    static_cast<AbstractPage *>(list->object)->appendDialog(dialog);
}

int AbstractPage::dialogsCount(QQmlListProperty<AbstractDialog> *list)
{
    return static_cast<AbstractPage *>(list->object)->m_dialogs.size();
}

AbstractDialog *AbstractPage::dialogsAt(QQmlListProperty<AbstractDialog> *list, int index)
{
    return static_cast<AbstractPage *>(list->object)->m_dialogs.value(index, nullptr);
}

AbstractPage::~AbstractPage()
{
    // The item base takes the menu, its drawer and the dialogs off the page after this part is
    // gone, which changes their visibility: none of them may call back into the page then.
    for (QQuickItem *item : {static_cast<QQuickItem *>(m_menu), static_cast<QQuickItem *>(m_menuDrawer)})
        if (item)
            disconnect(item, nullptr, this, nullptr);
    for (AbstractDialog *dialog : qAsConst(m_dialogs))
        disconnect(dialog, nullptr, this, nullptr);
}

void AbstractPage::dialogsClear(QQmlListProperty<AbstractDialog> *list)
{
    static_cast<AbstractPage *>(list->object)->clearDialogs();
}

void AbstractPage::appendDialog(AbstractDialog *dialog)
{
    if (!dialog)
        return;
    m_dialogs.append(dialog);
    // The page owns a dialog that nothing else owns (one made in code): it goes with the page.
    if (!dialog->parent())
        dialog->setParent(this);
    // A dialog destroyed from QML leaves the list (and, when open, the page).
    connect(dialog, &QObject::destroyed, this, [this, dialog]() {
        m_dialogs.removeAll(dialog);
        emit dialogsChanged();
        // The open-dialog reference has already forgotten it; announce the state as it is now.
        emit dialogChanged();
        emit isDialogOpenChanged();
    });
    dialog->setParentItem(this);
    dialog->setZ(100);
    connect(dialog, &AbstractDialog::closed, this, &AbstractPage::onDialogClosed);
    connect(dialog, &AbstractDialog::opened, this, &AbstractPage::onDialogOpened);
    emit dialogsChanged();
}

void AbstractPage::clearDialogs()
{
    for (AbstractDialog *dialog : qAsConst(m_dialogs)) {
        disconnect(dialog, &QObject::destroyed, this, nullptr);
        disconnect(dialog, &AbstractDialog::closed, this, &AbstractPage::onDialogClosed);
        disconnect(dialog, &AbstractDialog::opened, this, &AbstractPage::onDialogOpened);
    }
    m_dialogs.clear();
    emit dialogsChanged();
}

void AbstractPage::componentComplete()
{
    // The background is sized at the next geometry change, which the window's layout causes.
    QQuickPaintedItem::componentComplete();
    if (m_defaultFocusItem)
        m_defaultFocusItem->setFocus(true);
    else
        VIEW_WARNING() << "Couldn't set the default focus item.";
}

void AbstractPage::activatePage()
{
    // A dialog left open when another page came on top has the keys again.
    if (m_dialog && isVisible())
        m_dialog->forceActiveFocus();
    else if (m_defaultFocusItem && !m_dialog && !(m_menu && m_menu->isOpen()) && isVisible())
        m_defaultFocusItem->forceActiveFocus();
    emit pageActivated();
}

void AbstractPage::onUpdateTick()
{
    if (isVisible())
        emit updateResultData();
}

void AbstractPage::backKeyReleasedHandler()
{
    if (m_dialog)
        m_dialog->close();
    if (m_menu && m_menu->isVisible())
        m_menu->close();
}

void AbstractPage::menuKeyReleasedHandler()
{
    if (!m_menu)
        return;
    if (m_menu->isClosed())
        m_menu->open();
    else if (m_menu->isOpen())
        m_menu->close();
}

void AbstractPage::setMenu(AbstractMenu *menu)
{
    if (menu == m_menu)
        return;
    if (m_menu) {
        disconnect(m_menu, &QQuickItem::visibleChanged, this, &AbstractPage::onMenuVisibleChanged);
        m_menu->deleteLater();
    }
    m_menu = menu;
    if (m_menu) {
        m_menu->setParentItem(this);
        // As a replaced menu is deleted, a menu that nothing else owns goes with the page.
        if (!m_menu->parent())
            m_menu->setParent(this);
        connect(m_menu, &QQuickItem::visibleChanged, this, &AbstractPage::onMenuVisibleChanged);
        if (zIsUnset(m_menu->z()))
            m_menu->setZ(100);
    }
    if (m_menuDrawer)
        m_menuDrawer->setVisible(m_menu != nullptr);
    emit menuChanged();
}

void AbstractPage::setMenuDrawer(AbstractButton *drawer)
{
    if (drawer == m_menuDrawer)
        return;
    if (m_menuDrawer)
        m_menuDrawer->deleteLater();
    m_menuDrawer = drawer;
    if (m_menuDrawer) {
        m_menuDrawer->setParentItem(this);
        if (!m_menuDrawer->parent())
            m_menuDrawer->setParent(this);
        connect(m_menuDrawer, &AbstractButton::clicked, this, &AbstractPage::onMenuDrawerClicked);
        if (zIsUnset(m_menuDrawer->z()))
            m_menuDrawer->setZ(99);
        m_menuDrawer->setVisible(m_menu != nullptr);
    }
    emit menuDrawerChanged();
}

void AbstractPage::onMenuDrawerClicked()
{
    if (!m_menu)
        return;
    if (m_menu->isVisible())
        m_menu->close();
    else
        m_menu->open();
}

void AbstractPage::onMenuVisibleChanged()
{
    if (!m_menu)
        return;
    if (m_menu->isVisible()) {
        m_menu->forceActiveFocus();
        if (m_dialog)
            m_dialog->close();
    } else {
        if (m_defaultFocusItem && !m_dialog && isVisible())
            m_defaultFocusItem->forceActiveFocus();
        m_menu->setFocus(false);
    }
    emit isMenuOpenChanged();
}

void AbstractPage::onDialogOpened(AbstractDialog *dialog)
{
    if (!dialog)
        return;
    if (isVisible())
        dialog->forceActiveFocus();
    else
        dialog->setFocus(true);
    if (m_dialog && m_dialog != dialog)
        m_dialog->close();
    m_dialog = dialog;
    if (m_menu && m_menu->isVisible())
        m_menu->close();
    emit dialogChanged();
    emit isDialogOpenChanged();
}

void AbstractPage::onDialogClosed(AbstractDialog *dialog)
{
    if (!dialog)
        return;
    if (m_defaultFocusItem && isVisible())
        m_defaultFocusItem->forceActiveFocus();
    else
        VIEW_WARNING() << "Couldn't set focus after closing the dialog.";
    dialog->setFocus(false);
    m_dialog = nullptr;
    emit dialogChanged();
    emit isDialogOpenChanged();
}

AbstractStatusBar::AbstractStatusBar(QQuickItem *parent)
    : AbstractUiItem(parent)
{
}

void AbstractStatusBar::setDisplayMode(DisplayMode v)
{
    if (v == m_displayMode)
        return;
    m_displayMode = v;
    setVisible(v != Off);
    emit displayModeChanged();
}

void AbstractStatusBar::setTransparency(double v)
{
    if (v == m_transparency)
        return;
    m_transparency = v;
    if (v > 1)
        setOpacity(0);
    else if (v > 0)
        setOpacity(1 - v);
    else
        setOpacity(1);
    emit transparencyChanged();
}

void AbstractStatusBar::onUpdateTick()
{
    if (isVisible())
        emit updateResultData();
}
