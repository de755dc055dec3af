#include "mposelectionsetups.h"

#include "setupbool.h"

#include <QDebug>

namespace {

bool isBool(const QVariant &value)
{
    return value.userType() == QMetaType::Bool;
}

int countTrue(const QVariantList &values)
{
    int n = 0;
    for (const QVariant &v : values)
        if (isBool(v) && v.toBool())
            ++n;
    return n;
}

} // namespace

SetupArrayMpoWlenSel::SetupArrayMpoWlenSel(const QString &name, int size, QVector<QVariant> &defaults,
                                           SetupBool *autoLambda)
    : SetupArrayItem(name, QVariant(false), unsigned(size), defaults, true, true), m_autoLambda(autoLambda)
{
    if (defaults.isEmpty() || !isBool(defaults.first()))
        qDebug() << "SetupArrayMpoWlenSel(): Wrong array type!";
    if (countTrue(defaults.toList()) != 1)
        qDebug() << "SetupArrayMpoWlenSel(): Only one selected wavelength allowed!";
}

SetupArrayMpoWlenSel::~SetupArrayMpoWlenSel() = default;

bool SetupArrayMpoWlenSel::setValue(QVariant value, int index, int /*last*/)
{
    if (!changeable || !isBool(value))
        return false;
    if (!value.toBool())
        return true;
    // An index outside the array selects nothing.
    if (index < 0 || index >= size())
        return false;
    QVariantList next = getValue();
    for (QVariant &v : next)
        v = false;
    next[index] = true;
    return setValue(next);
}

bool SetupArrayMpoWlenSel::setValue(QVariantList list)
{
    if (!changeable || list.isEmpty() || !isBool(list.first()))
        return false;
    const int selected = countTrue(list);
    const bool autoLambda = m_autoLambda && m_autoLambda->getValue();
    if (autoLambda ? selected == 0 : selected != 1)
        return false;
    return overrideValues(list);
}

void SetupArrayMpoWlenSel::restore(QString &valueStr)
{
    SetupArrayItem::restore(valueStr);
    const int selected = countTrue(getValue());
    const bool autoLambda = m_autoLambda && m_autoLambda->getValue();
    if (autoLambda ? selected == 0 : selected != 1) {
        qDebug() << "SetupArrayMpoWlenSel::restore(): stored selection refused, default taken";
        overrideValues(defaultValues.toList());
    }
}

void SetupArrayMpoWlenSel::processAutoLambdaChange(bool on)
{
    qDebug().noquote() << "SetupArrayMpoWlenSel::processAutoLambdaChange(): " << (on ? "true" : "false");
}

SetupArrayMpoFibSelList::SetupArrayMpoFibSelList(const QString &name, QVariant initial, int size)
    : SetupArrayItem(name, QVariant(false), unsigned(size), true, true), m_listSize(size)
{
    forceSetValue(QVariant(initial.toBool()));
    if (!initial.toBool())
        qDebug() << "SetupArrayMpoFibSelList(): At least one fiber must be selected!";
    if (size != 12)
        qDebug() << "SetupArrayMpoFibSelList(): Wrong list size only 12 fibers are allowed!";
}

SetupArrayMpoFibSelList::~SetupArrayMpoFibSelList() = default;

bool SetupArrayMpoFibSelList::setValue(QVariantList list)
{
    if (!changeable || list.isEmpty() || !isBool(list.first()) || countTrue(list) == 0)
        return false;
    return overrideValues(list);
}

bool SetupArrayMpoFibSelList::setValue(QVariant value, int first, int last)
{
    if (!changeable || !isBool(value))
        return false;
    if (value.toBool())
        return SetupArrayItem::forceSetValue(value, first, last);
    if (first < 0 || first >= m_listSize || last < -1 || last >= m_listSize || (last != -1 && last < first))
        return false;
    QVariantList next = getValue();
    const int end = last == -1 ? m_listSize - 1 : last;
    for (int i = first; i <= end && i < next.size(); ++i)
        next[i] = false;
    if (countTrue(next) == 0)
        return false;
    return overrideValues(next);
}

void SetupArrayMpoFibSelList::restore(QString &valueStr)
{
    SetupArrayItem::restore(valueStr);
    if (countTrue(getValue()) == 0) {
        qDebug() << "SetupArrayMpoFibSelList::restore(): no fiber enabled, all fibers taken";
        overrideValues(QVector<QVariant>(m_listSize, QVariant(true)).toList());
    }
}

bool SetupArrayMpoFibSelList::isFiberEnabled(int fiber)
{
    if (fiber < 1 || fiber > size())
        return false;
    const QVariantList element = getValue(fiber - 1, fiber - 1);
    return !element.isEmpty() && element.first().toBool();
}

SetupIntMpoFibSel::SetupIntMpoFibSel(const QString &name, int value, int minimum, int maximum, int granularity,
                                     bool changeable, bool saveable, SetupArrayMpoFibSelList *fiberList)
    : SetupInt(name, value, minimum, maximum, granularity, changeable, saveable), m_fiberList(fiberList)
{
    if (!m_fiberList)
        qDebug() << "SetupIntMpoFibSel(): Zero pointer to SetupArrayMpoFibSelList";
}

SetupIntMpoFibSel::~SetupIntMpoFibSel() = default;

bool SetupIntMpoFibSel::setValue(int fiber)
{
    if (!changeable)
        return false;
    return forceSetValue(fiber);
}

bool SetupIntMpoFibSel::forceSetValue(int fiber)
{
    if (!isFibSelEnab(fiber))
        return false;
    return SetupInt::forceSetValue(fiber);
}

bool SetupIntMpoFibSel::isFibSelEnab(int fiber)
{
    return m_fiberList && m_fiberList->isFiberEnabled(fiber);
}
