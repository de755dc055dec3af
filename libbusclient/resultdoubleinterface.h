#ifndef RESULTDOUBLEINTERFACE_H
#define RESULTDOUBLEINTERFACE_H

#include "resultscalarinterface.h"

// Client proxy of one real result of a measurement process; the text, min/max and composite
// calls come from ResultScalarInterface.
class BUSCLIENT_EXPORT ResultDoubleInterface : public ResultScalarInterface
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
    QDBusReply<double> getMinValue() { return call(QDBus::Block, QStringLiteral("getMinValue")); }
    QDBusReply<double> getMaxValue() { return call(QDBus::Block, QStringLiteral("getMaxValue")); }
};

#endif
