#ifndef RESULTBOOLINTERFACE_H
#define RESULTBOOLINTERFACE_H

#include "resultscalarinterface.h"

// Client proxy of one boolean result of a measurement process; the text, min/max and composite
// calls come from ResultScalarInterface.
class BUSCLIENT_EXPORT ResultBoolInterface : public ResultScalarInterface
{
    Q_OBJECT

public:
    ResultBoolInterface(const QString &service, const QString &path, const QDBusConnection &connection,
                        QObject *parent = nullptr);
    ~ResultBoolInterface() override;

public slots:
    QDBusReply<bool> getLowerLimit() { return call(QDBus::Block, QStringLiteral("getLowerLimit")); }
    QDBusReply<bool> getUpperLimit() { return call(QDBus::Block, QStringLiteral("getUpperLimit")); }
    QDBusReply<bool> getValue() { return call(QDBus::Block, QStringLiteral("getValue")); }
    QDBusReply<bool> getMinValue() { return call(QDBus::Block, QStringLiteral("getMinValue")); }
    QDBusReply<bool> getMaxValue() { return call(QDBus::Block, QStringLiteral("getMaxValue")); }
    QDBusReply<QString> getMinString() { return call(QDBus::Block, QStringLiteral("getMinString")); }
    QDBusReply<QString> getMaxString() { return call(QDBus::Block, QStringLiteral("getMaxString")); }
};

#endif
