#ifndef RESULTINTARRAYINTERFACE_H
#define RESULTINTARRAYINTERFACE_H

#include "busclient_export.h"
#include "busclientnames.h"

#include <QDBusAbstractInterface>
#include <QDBusReply>
#include <QDateTime>
#include <QList>
#include <QVariant>

// Client proxy of one integer-array result of a measurement process.
class BUSCLIENT_EXPORT ResultIntArrayInterface : public QDBusAbstractInterface
{
    Q_OBJECT

public:
    ResultIntArrayInterface(const QString &service, const QString &path,
                            const QDBusConnection &connection, QObject *parent = nullptr);
    ~ResultIntArrayInterface() override;

public slots:
    // One int variant per element; empty (and one debug line) when the call failed.
    QList<QVariant> getValues();
    // The values in decimal joined by commas; empty (and one debug line) when the call failed.
    QString getString();
    QDBusReply<int> size() { return call(QDBus::Block, QStringLiteral("size")); }
    QDBusReply<int> getResultStatus() { return call(QDBus::Block, QStringLiteral("getResultStatus")); }
    QDBusReply<QDateTime> getTimeStamp() { return call(QDBus::Block, QStringLiteral("getTimeStamp")); }

private:
    QString m_service;
    QString m_path;
};

#endif
