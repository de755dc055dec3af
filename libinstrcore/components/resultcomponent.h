#ifndef RESULTCOMPONENT_H
#define RESULTCOMPONENT_H

#include "componentbusentry.h"
#include "instrcore_export.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

class HWDriverInterface;

// Base of every result of a process: a named read-only value with a status and a time stamp,
// offered on the bus at path = name. Results never signal; clients
// poll.
class INSTRCORE_EXPORT ResultComponent : public QObject
{
    Q_OBJECT

public:
    // Of type int: a status number from outside that names none of these is a value
    // (getResultStatusAsString calls it "Unknown"), not undefined.
    enum ResultStatus : int { INVALID = 0, IN_RANGE = 1, UNDER_RANGE = 2, OVER_RANGE = 3 };

    explicit ResultComponent(const QString &name);
    ~ResultComponent() override;

    virtual void setResultStatus(ResultComponent::ResultStatus status);
    virtual void setResultStatus(int status);
    virtual QString getResultDataAsString();

    static QString getResultStatusAsString(ResultComponent::ResultStatus status);
    // Text of one element of a composite list.
    static QString variantText(const QVariant &value);

    QString getName() const { return name; }
    QString getType() const { return type; }
    ResultStatus getStatus() const { return status; }

    // Display format selector; applications assign it right after construction.
    int formatter = 0;

public slots:
    QDateTime getTimeStamp();
    virtual QList<QVariant> getValueComp() = 0;

protected:
    // Enters the registry, takes the driver and registers the bus object; a failed bus
    // registration is logged at critical level with the kind's name.
    void registerComponent(const char *kindName);
    // The construction steps of every kind after its adaptor exists: registerComponent, the
    // tick's time stamp and the type name.
    void setUpComponent(const char *kindName, const QString &typeName);

    QString name;
    QString type;
    HWDriverInterface *hwDriver = nullptr;
    ResultStatus status = INVALID;
    QDateTime timeStamp;

private:
    ComponentBusEntry busEntry;
};

#endif
