#ifndef RESULTINTINTERFACE_H
#define RESULTINTINTERFACE_H

#include "resultscalarinterface.h"

// Client proxy of one integer result of a measurement process; the text, min/max and composite
// calls come from ResultScalarInterface.
class BUSCLIENT_EXPORT ResultIntInterface : public ResultScalarInterface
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
    QDBusReply<int> getMinValue() { return call(QDBus::Block, QStringLiteral("getMinValue")); }
    QDBusReply<int> getMaxValue() { return call(QDBus::Block, QStringLiteral("getMaxValue")); }
    QDBusReply<QString> getMinString() { return call(QDBus::Block, QStringLiteral("getMinString")); }
    QDBusReply<QString> getMaxString() { return call(QDBus::Block, QStringLiteral("getMaxString")); }
};

#endif
