#ifndef RESULTDOUBLEINTERFACE_H
#define RESULTDOUBLEINTERFACE_H

#include "busclient_export.h"
#include "busclientnames.h"

#include <QDBusAbstractInterface>
#include <QDBusReply>
#include <QList>
#include <QVariant>

// Client proxy of one real result of a measurement process. The composite lists ("...Comp")
// hold the value (or its text), its status (0 invalid, 1 in range, 2 under range, 3 over range)
// and its time stamp, passed on as the bus delivers them (the time stamp as an undecoded bus
// argument); an empty list means the call failed.
class BUSCLIENT_EXPORT ResultDoubleInterface : public QDBusAbstractInterface
{
    Q_OBJECT

public:
    ResultDoubleInterface(const QString &service, const QString &path, const QDBusConnection &connection,
                          QObject *parent = nullptr);
    ~ResultDoubleInterface() override;

public slots:
    QDBusReply<double> getLowerLimit() { return call(QDBus::Block, QStringLiteral("getLowerLimit")); }
    QDBusReply<double> getUpperLimit() { return call(QDBus::Block, QStringLiteral("getUpperLimit")); }
    QDBusReply<double> getValue() { return call(QDBus::Block, QStringLiteral("getValue")); }
    QDBusReply<QString> getString() { return call(QDBus::Block, QStringLiteral("getString")); }
    QDBusReply<double> getMinValue() { return call(QDBus::Block, QStringLiteral("getMinValue")); }
    QDBusReply<double> getMaxValue() { return call(QDBus::Block, QStringLiteral("getMaxValue")); }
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
