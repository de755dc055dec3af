#ifndef RESULTSCALARINTERFACE_H
#define RESULTSCALARINTERFACE_H

#include "busclient_export.h"
#include "busclientnames.h"

#include <QDBusAbstractInterface>
#include <QDBusReply>
#include <QList>
#include <QVariant>

// What the client proxies of the boolean, integer and real results have in common: the text
// value, the min/max evaluation control and the composite lists ("...Comp"). A composite list
// holds the value (or its text), its status (0 invalid, 1 in range, 2 under range, 3 over range)
// and its time stamp, passed on as the bus delivers them (the time stamp as an undecoded bus
// argument); an empty list means the call failed. The typed getters live in each proxy.
class BUSCLIENT_EXPORT ResultScalarInterface : public QDBusAbstractInterface
{
    Q_OBJECT

public:
    ~ResultScalarInterface() override;

public slots:
    QDBusReply<QString> getString() { return call(QDBus::Block, QStringLiteral("getString")); }
    QDBusReply<void> resetMinMaxValues()
    {
        return call(QDBus::Block, QStringLiteral("resetMinMaxValues"));
    }
    QDBusReply<void> stopMinMaxEval() { return call(QDBus::Block, QStringLiteral("stopMinMaxEval")); }
    QDBusReply<void> continueMinMaxEval()
    {
        return call(QDBus::Block, QStringLiteral("continueMinMaxEval"));
    }
    QList<QVariant> getValueComp();
    QList<QVariant> getMinValueComp();
    QList<QVariant> getMaxValueComp();
    QList<QVariant> getStringComp();
    QList<QVariant> getMinStringComp();
    QList<QVariant> getMaxStringComp();

protected:
    // `logPrefix` opens every line a failed composite call writes ("ResultIntInterface::", ...).
    ResultScalarInterface(const QString &service, const QString &path, const QDBusConnection &connection,
                          const QString &logPrefix, QObject *parent);

private:
    QList<QVariant> compCall(const QString &method, const char *literal);

    QString m_service;
    QString m_path;
    QString m_logPrefix;
};

#endif
