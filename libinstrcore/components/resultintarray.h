#ifndef RESULTINTARRAY_H
#define RESULTINTARRAY_H

#include "adaptorsupport.h"
#include "resultcomponent.h"

#include <QVector>

// A double-buffered array of integers: the process writes the next cycle into one buffer while
// readers see the last completed cycle in the other; terminateWrite() publishes a cycle.
class INSTRCORE_EXPORT ResultIntArray : public ResultComponent
{
    Q_OBJECT

public:
    ResultIntArray(const QString &name, int length);

    QString getResultDataAsString() override;
    void switchover();
    void terminateWrite();

public slots:
    bool setValue(int value, int pos);
    bool setValues(QVector<int> &vec);
    int size();
    int getResultStatus();
    QList<QVariant> getValueComp() override;
    virtual QList<QVariant> getValues();
    virtual QString getString();

private:
    const QVector<int> &readBuffer() const { return writeBuffer == 1 ? buffer2 : buffer1; }
    QVector<int> &currentWriteBuffer() { return writeBuffer == 1 ? buffer1 : buffer2; }

    QVector<int> buffer1;
    QVector<int> buffer2;
    int length;
    quint16 writeBuffer = 1;
    bool readActive = false;
    bool writeActive = false;
    bool switchPending = false;
    QList<QVariant> valueList;
    QVariant scratchValue;
};

class INSTRCORE_EXPORT ResultIntArrayAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", COMPONENT_BUS_INTERFACE)

public:
    explicit ResultIntArrayAdaptor(QObject *parent);

public slots:
    QList<QVariant> getValues();
    QString getString();
    QDateTime getTimeStamp();
    int getResultStatus();
    int size();
};

#endif
