#ifndef RESULTENUMINTERFACE_H
#define RESULTENUMINTERFACE_H

#include "busclient_export.h"
#include "busclientnames.h"

#include <QDBusAbstractInterface>
#include <QDBusReply>
#include <QList>
#include <QVariant>

// Client proxy of one enumerated result of a measurement process: the value is the index,
// the text its table text. The composite list holds index, text, status and time stamp; an
// empty list means the call failed.
class BUSCLIENT_EXPORT ResultEnumInterface : public QDBusAbstractInterface
{
    Q_OBJECT

public:
    ResultEnumInterface(const QString &service, const QString &path,
                        const QDBusConnection &connection, QObject *parent = nullptr);
    ~ResultEnumInterface() override;

public slots:
    QDBusReply<int> getValue() { return call(QDBus::Block, QStringLiteral("getValue")); }
    QDBusReply<QString> getString() { return call(QDBus::Block, QStringLiteral("getString")); }
    QList<QVariant> getValueComp();

private:
    QString m_service;
    QString m_path;
};

#endif
