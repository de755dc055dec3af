#ifndef VIEWTESTITEMS_H
#define VIEWTESTITEMS_H

// What the tests of a V2 GUI's window share: items of the scene by name, clicks, and the kept
// image of the window with the layout check of its texts.

#include "qmlfixture.h"
#include "textlayoutcheck.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace ViewTest {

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

// Keeps the window as test-artifacts/<name>.png once the animations have ended. With the layout
// check it waits for a notification (`popup`) to go first and answers the texts' faults (clipped,
// cut short unless their name is in elideAllowed, overlapping); a failed grab is a fault.
inline QStringList grab(QmlFixture &qml, const QString &name, QQuickItem *popup, bool checkLayout,
                        const QStringList &elideAllowed = {})
{
    if (checkLayout && popup && !QTest::qWaitFor([popup] { return !popup->isVisible(); }, 10000))
        return {QStringLiteral("the notification stays")};
    QTest::qWait(300);
    if (qml.grab(name).isNull())
        return {QStringLiteral("no image of the window")};
    return checkLayout ? TextLayoutCheck::faults(qml.window()->contentItem(), elideAllowed) : QStringList();
}

} // namespace ViewTest

#endif
