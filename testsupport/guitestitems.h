#ifndef GUITESTITEMS_H
#define GUITESTITEMS_H

// Helpers of the tests that drive a classic GUI's window against its measurement process (the
// test links Qt Quick and Qt D-Bus): objects of the window by name, and calls of the process's
// bus objects.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QQuickItem>
#include <QString>
#include <QVariant>

namespace GuiTest {

// The object of that name below from: its QObject children first, then the items of the item
// tree that have another QObject parent (those a Repeater made).
inline QObject *findObject(QObject *from, const QString &name)
{
    if (!from)
        return nullptr;
    if (from->objectName() == name)
        return from;
    for (QObject *child : from->children()) {
        if (QObject *found = findObject(child, name))
            return found;
    }
    if (auto *item = qobject_cast<QQuickItem *>(from)) {
        for (QQuickItem *child : item->childItems()) {
            if (child->parent() != from) {
                if (QObject *found = findObject(child, name))
                    return found;
            }
        }
    }
    return nullptr;
}

// The item of that name in the item tree below root.
inline QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// A method of a bus object of a measurement process on the session bus; the first return value
// (a variant unwrapped), or an invalid QVariant when the call fails.
inline QVariant callMeasApp(const QString &service, const QString &path, const QString &method,
                            const QVariantList &args = {})
{
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, QStringLiteral("com.norv.wyx.MeasApplInterface"),
                                                    method);
    m.setArguments(args);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(m, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QVariant();
    QVariant v = reply.arguments().first();
    if (v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    return v;
}

} // namespace GuiTest

#endif
