#ifndef RESULTINTINTERFACE_H
#define RESULTINTINTERFACE_H

#include "busclient_export.h"
#include "busclientnames.h"

#include <QDBusAbstractInterface>
#include <QDBusReply>
#include <QList>
#include <QVariant>

// Client proxy of one integer result of a measurement process. The composite lists ("...Comp")
// hold the value (or its text), its status (0 invalid, 1 in range, 2 under range, 3 over range)
// and its time stamp, passed on as the bus delivers them (the time stamp as an undecoded bus
// argument); an empty list means the call failed.
class BUSCLIENT_EXPORT ResultIntInterface : public QDBusAbstractInterface
{
    Q_OBJECT

public:
    ResultIntInterface(const QString &service, const QString &path, const QDBusConnection &connection,
                       QObject *parent = nullptr);
    ~ResultIntInterface() override;

public slots:
    QDBusReply<int> getLowerLimit() { return call(QDBus::Block, QStringLiteral("getLowerLimit")); }
    QDBusReply<int> getUpperLimit() { return call(QDBus::Block, QStringLiteral("getUpperLimit")); }
    QDBusReply<int> getValue() { return call(QDBus::Block, QStringLiteral("getValue")); }
    QDBusReply<QString> getString() { return call(QDBus::Block, QStringLiteral("getString")); }
    QDBusReply<int> getMinValue() { return call(QDBus::Block, QStringLiteral("getMinValue")); }
    QDBusReply<QString> getMinString() { return call(QDBus::Block, QStringLiteral("getMinString")); }
    QDBusReply<int> getMaxValue() { return call(QDBus::Block, QStringLiteral("getMaxValue")); }
    QDBusReply<QString> getMaxString() { return call(QDBus::Block, QStringLiteral("getMaxString")); }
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

private:
    QString m_service;
    QString m_path;
    QString m_logPrefix;
};

#endif
