#ifndef MPOSELECTIONSETUPS_H
#define MPOSELECTIONSETUPS_H

#include "setuparrayitem.h"
#include "setupint.h"

class SetupBool;

// The wavelength selection of an MPO source: exactly one wavelength while the auto-lambda mode
// is off, at least one while it is on. Selecting a wavelength deselects the others.
class SetupArrayMpoWlenSel : public SetupArrayItem
{
    Q_OBJECT

public:
    SetupArrayMpoWlenSel(const QString &name, int size, QVector<QVariant> &defaults, SetupBool *autoLambda);
    ~SetupArrayMpoWlenSel() override;

    bool setValue(QVariant value, int index = 0, int last = -1) override;
    bool setValue(QVariantList values) override;
    // A stored selection that breaks the rule gives way to the default one.
    void restore(QString &valueStr) override;

public slots:
    void processAutoLambdaChange(bool on);

private:
    SetupBool *m_autoLambda = nullptr;
};

// The enabled fibers of an MPO source (12 booleans): at least one fiber stays enabled.
class SetupArrayMpoFibSelList : public SetupArrayItem
{
    Q_OBJECT

public:
    SetupArrayMpoFibSelList(const QString &name, QVariant initial, int size);
    ~SetupArrayMpoFibSelList() override;

    bool setValue(QVariant value, int first = 0, int last = -1) override;
    bool setValue(QVariantList values) override;
    // A stored list without an enabled fiber gives way to all fibers enabled.
    void restore(QString &valueStr) override;
    // Whether fiber `fiber` (1-based) lies in the list and is enabled.
    bool isFiberEnabled(int fiber);

private:
    int m_listSize = 0;
};

// The selected fiber of an MPO source: only the number of an enabled fiber of its list.
class SetupIntMpoFibSel : public SetupInt
{
    Q_OBJECT

public:
    SetupIntMpoFibSel(const QString &name, int value, int minimum, int maximum, int granularity, bool changeable,
                      bool saveable, SetupArrayMpoFibSelList *fiberList);
    ~SetupIntMpoFibSel() override;

public slots:
    bool setValue(int fiber) override;
    bool forceSetValue(int fiber) override;
    // A fiber outside the list counts as not enabled.
    bool isFibSelEnab(int fiber);

private:
    SetupArrayMpoFibSelList *m_fiberList = nullptr;
};

#endif
