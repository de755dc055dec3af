#ifndef RESULTVARARRAYINTERFACE_H
#define RESULTVARARRAYINTERFACE_H

#include "busclient_export.h"
#include "busclientnames.h"

#include <QDBusAbstractInterface>
#include <QDBusReply>
#include <QDateTime>
#include <QList>
#include <QVariant>

// Client proxy of one variable-array result: values of one variant type, each with its own
// status, and lower and upper limits for the whole array. Positions count from 0.
//
// getValueComp answers, for N elements: the element type name, N, the N values, the N status
// codes, the array's status and its time stamp (2N + 4 entries, passed on unconverted).
class BUSCLIENT_EXPORT ResultVarArrayInterface : public QDBusAbstractInterface
{
    Q_OBJECT

public:
    ResultVarArrayInterface(const QString &service, const QString &path,
                            const QDBusConnection &connection, QObject *parent = nullptr);
    ~ResultVarArrayInterface() override;

public slots:
    QList<QVariant> getValues();
    QList<int> getValuesStatus();
    QList<QVariant> getValueComp();
    QVariant getValue(int pos);
    // 0 (invalid) when the call failed.
    int getValueStatus(int pos);
    QVariant getLowerLimit();
    QVariant getUpperLimit();
    QDBusReply<int> size() { return call(QDBus::Block, QStringLiteral("size")); }
    QDBusReply<int> getResultStatus() { return call(QDBus::Block, QStringLiteral("getResultStatus")); }
    QDBusReply<QDateTime> getTimeStamp() { return call(QDBus::Block, QStringLiteral("getTimeStamp")); }

private:
    QString m_service;
    QString m_path;
};

#endif
