#ifndef SETUPARRAYITEM_H
#define SETUPARRAYITEM_H

#include "adaptorsupport.h"
#include "setupcomponent.h"

#include <QDBusVariant>
#include <QVector>

// A fixed-length array setting of one element type, changed one range at a time or all at
// once; inhibited positions are left alone by range changes.
class INSTRCORE_EXPORT SetupArrayItem : public SetupComponent
{
    Q_OBJECT

public:
    SetupArrayItem(const QString &name, QVariant baseElement, unsigned int size, bool changeable,
                   bool saveable);
    SetupArrayItem(const QString &name, QVariant baseElement, unsigned int size,
                   QVector<QVariant> &defaultValues, bool changeable, bool saveable);

    virtual void changeValue(QVariant value, int position);

public slots:
    virtual bool setValue(QVariant value, int start = 0, int end = -1);
    virtual bool forceSetValue(QVariant value, int start = 0, int end = -1);
    virtual bool overrideValues(QList<QVariant> values);
    virtual bool setValue(QVariantList value);
    virtual QList<QVariant> getValue(int start = 0, int end = -1);
    virtual QString getString();
    virtual int size();
    void store(QTextStream &stream) override;
    void restore(QString &valueStr) override;
    void setToDefault() override;
    virtual void slotUpdate(SetupComponent *setupComponent);
    bool updateHardware() override;
    void setInhibitPositionList(QList<int> inhibitPosList);
    QList<int> getInhibitPositionList();

signals:
    void setupChanged();

protected:
    // Positions of a range; false when the range is rejected.
    bool range(int start, int end, int &first, int &last) const;
    void initialise(QVariant baseElement, unsigned int size);
    void announce();

    QVector<QVariant> values;
    QVector<QVariant> defaultValues;
    unsigned int arraySize = 1;
    QVariant baseElement;
    int elementType = 0;
    bool hasDefaultValues = false;
    QList<int> inhibitPosList;
};

class INSTRCORE_EXPORT SetupArrayItemAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", COMPONENT_BUS_INTERFACE)

public:
    explicit SetupArrayItemAdaptor(QObject *parent);

public slots:
    virtual bool setValue(const QDBusVariant &value, int start, int end);
    virtual bool setValue(const QVariantList &value);
    virtual QList<QVariant> getValue(int start = 0, int end = -1);
    virtual QString getString();
    virtual int size();
    virtual void setToDefault();
    virtual bool isChangeable();

signals:
    void setupChanged();
};

#endif
