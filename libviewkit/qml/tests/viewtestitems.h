#ifndef VIEWTESTITEMS_H
#define VIEWTESTITEMS_H

// What the tests of a V2 GUI's window share: items of the scene by name, clicks, and the kept
// image of the window with the layout check of its texts.

#include "abstractdialog.h"
#include "abstractmenu.h"
#include "abstractpage.h"
#include "applicationwindow.h"
#include "menuitem.h"
#include "qmlfixture.h"
#include "textlayoutcheck.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlListReference>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace ViewTest {

// The application window of `url` with `adapter` as the context object "viewAdapter", shown on
// the fixture's panel with the keyboard focus, once its first page is there; null with the
// reason in `error` when it cannot be made or shows no page.
inline ApplicationWindow *showWindow(QmlFixture &qml, QObject *adapter, const QUrl &url, QString *error)
{
    qml.engine()->rootContext()->setContextProperty(QStringLiteral("viewAdapter"), adapter);
    QQmlComponent component(qml.engine(), url);
    auto *window = qobject_cast<ApplicationWindow *>(component.create());
    if (!window) {
        *error = component.errorString();
        return nullptr;
    }
    qml.show(window);
    window->forceActiveFocus();
    if (!QTest::qWaitFor([window] { return window->pageCount() == 1; }, 5000))
        *error = QStringLiteral("no first page");
    return window;
}

// The visible item of that name below root, searched through the item tree (delegates and pages
// are not QObject children of the window); else a hidden one of that name; null when none.
inline QQuickItem *find(QQuickItem *root, const QString &name)
{
    QQuickItem *hidden = nullptr;
    QList<QQuickItem *> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        if (!item)
            continue;
        if (item->objectName() == name) {
            if (item->isVisible())
                return item;
            if (!hidden)
                hidden = item;
        }
        pending << item->childItems();
    }
    return hidden;
}

// A mouse click in the middle of a visible item; false for none or a hidden one.
inline bool click(QQuickWindow *window, QQuickItem *target)
{
    if (!target || !target->isVisible())
        return false;
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    return true;
}

// The entry of the page's menu whose text is `text` or whose caption starts with it; null when none.
inline MenuItem *menuItem(AbstractPage *page, const QString &text)
{
    AbstractMenu *menu = page ? page->menu() : nullptr;
    if (!menu)
        return nullptr;
    QQmlListReference items(menu, "items");
    for (int i = 0; i < items.count(); ++i) {
        auto *item = qobject_cast<MenuItem *>(items.at(i));
        if (item && (item->text() == text || (!text.isEmpty() && item->caption().startsWith(text))))
            return item;
    }
    return nullptr;
}

// Opens the page's menu with the menu key and triggers the entry as a tap on it does; false when
// the menu does not open or has no such entry.
inline bool triggerMenuItem(QQuickWindow *window, AbstractPage *page, const QString &text)
{
    if (!page || !page->menu() || !QTest::qWaitFor([page] { return page->menu()->isClosed(); }, 5000))
        return false;
    sendKey(window, Qt::Key_M);
    MenuItem *item = menuItem(page, text);
    if (!QTest::qWaitFor([page] { return page->menu()->isOpen(); }, 5000) || !item)
        return false;
    item->trigger();
    return true;
}

// Back to the first page: every page above it popped, its dialog and menu closed.
inline bool toFirstPage(ApplicationWindow *appWindow, QQuickWindow *window)
{
    appWindow->popPage(1);
    if (!QTest::qWaitFor([appWindow] { return appWindow->pageCount() == 1; }, 5000))
        return false;
    AbstractPage *page = appWindow->currentPage();
    page->forceActiveFocus();
    if (page->isDialogOpen())
        page->dialog()->reject();
    if (page->menu() && page->menu()->isOpen())
        sendKey(window, Qt::Key_B);
    return !page->menu() || QTest::qWaitFor([page] { return page->menu()->isClosed(); }, 5000);
}

// Keeps the window as test-artifacts/<name>.png once the animations have ended. With the layout
// check it waits for a notification (`popup`) to go first and answers the texts' faults (clipped,
// cut short unless their name is in elideAllowed, overlapping, too little contrast unless they
// label a value or their name is in contrastExempt); a failed grab is a fault.
inline QStringList grab(QmlFixture &qml, const QString &name, QQuickItem *popup, bool checkLayout,
                        const QStringList &elideAllowed = {}, const QStringList &contrastExempt = {})
{
    if (checkLayout && popup && !QTest::qWaitFor([popup] { return !popup->isVisible(); }, 10000))
        return {QStringLiteral("the notification stays")};
    QTest::qWait(300);
    const QImage image = qml.grab(name);
    if (image.isNull())
        return {QStringLiteral("no image of the window")};
    return checkLayout ? TextLayoutCheck::screenFaults(qml.window()->contentItem(), image, elideAllowed,
                                                       TextLayoutCheck::frameworkLabels() + contrastExempt)
                       : QStringList();
}

} // namespace ViewTest

#endif
