#ifndef STORAGEELEMSMAPINTERFACE_H
#define STORAGEELEMSMAPINTERFACE_H

#include "busclient_export.h"
#include "busclientnames.h"

#include <QDBusAbstractInterface>
#include <QDBusReply>
#include <QStringList>

// Client proxy of an application's list of stored results ("/STOR_NAMES"): the entries in
// the list's sort order ("AZ", "ZA", "Time", "RevTime") and the list's changes.
class BUSCLIENT_EXPORT StorageElemsMapInterface : public QDBusAbstractInterface
{
    Q_OBJECT

public:
    StorageElemsMapInterface(const QString &service, const QString &path,
                             const QDBusConnection &connection, QObject *parent = nullptr)
        : QDBusAbstractInterface(service, path, MEAS_APPL_INTERFACE, connection, parent)
    {
    }
    ~StorageElemsMapInterface() override;

signals:
    // action "add" (entries inserted at index), "del" (removed at index) or "update" (the
    // list was read anew; index and count 0, elemList the new list).
    void setupChanged(const QString &action, int index, int count, const QStringList &elemList);
    void sortOrderChanged(const QString &sortOrder);

public slots:
    QDBusReply<QStringList> getValues() { return call(QDBus::Block, QStringLiteral("getValues")); }
    QDBusReply<int> count() { return call(QDBus::Block, QStringLiteral("count")); }
    void setToDefault() { call(QDBus::Block, QStringLiteral("setToDefault")); }
    void setToDefaultAsync() { asyncCall(QStringLiteral("setToDefault")); }
    QDBusReply<QString> getSortOrder() { return call(QDBus::Block, QStringLiteral("getSortOrder")); }
    QDBusReply<void> setSortOrder(const QString &order)
    {
        return call(QDBus::Block, QStringLiteral("setSortOrder"), order);
    }
};

#endif
