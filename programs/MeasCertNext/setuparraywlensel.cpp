#include "setuparraywlensel.h"

#include "setupbool.h"

#include <QDebug>

SetupArrayWlenSel::SetupArrayWlenSel(const QString &name, bool defaultValue, int count, QObject *mode)
    : SetupArrayItem(name, QVariant(defaultValue), unsigned(qMax(count, 0)), true, true)
{
    init(mode);
}

SetupArrayWlenSel::SetupArrayWlenSel(const QString &name, bool defaultValue, int count, QVector<QVariant> defaults,
                                     QObject *mode)
    : SetupArrayItem(name, QVariant(defaultValue), unsigned(qMax(count, 0)), defaults, true, true)
{
    init(mode);
}

void SetupArrayWlenSel::init(QObject *mode)
{
    positionCount = values.size();
    workingSelection = QBitArray(positionCount, false);
    selectionFromValues();
    modeSetup = qobject_cast<SetupBool *>(mode);
    if (modeSetup)
        connect(modeSetup, &SetupBool::setupChanged, this, &SetupArrayWlenSel::checkCwWavelengthSelection);
}

void SetupArrayWlenSel::selectionFromValues()
{
    selection = QBitArray(values.size(), false);
    for (int i = 0; i < values.size(); ++i)
        selection.setBit(i, values.at(i).toBool());
}

bool SetupArrayWlenSel::singleSelection() const
{
    return modeSetup && !modeSetup->getValue();
}

void SetupArrayWlenSel::applySelection(const QBitArray &next)
{
    changedSelection = selection ^ next;
    selection = next;
    for (int i = 0; i < values.size(); ++i)
        values[i] = QVariant(selection.testBit(i));
    announce();
}

bool SetupArrayWlenSel::setValue(QVariant value, int start, int end)
{
    if (!writable(Q_FUNC_INFO))
        return false;
    return forceSetValue(value, start, end);
}

bool SetupArrayWlenSel::forceSetValue(QVariant value, int start, int end)
{
    qDebug() << "SetupArrayWlenSel::forceSetValue(): " << value << " start: " << start << " end: " << end;
    const int size = values.size();
    if (value.userType() != QMetaType::Bool || start < 0 || start >= size || end < -1 || end >= size
        || (end != -1 && start > end))
        return false;
    const bool on = value.toBool();
    const int count = end == -1 ? size - start : end - start + 1;
    workingSelection = selection;
    bool exclusive = false;
    for (int p = start; p < start + count; ++p) {
        workingSelection.setBit(p, on);
        if (availabilitySetup && !availabilitySetup->getValue(p, p).value(0).toBool()
            && workingSelection.testBit(p) != selection.testBit(p)) {
            workingSelection.fill(false);
            workingSelection.setBit(p, true);
            exclusive = true;
            break;
        }
    }
    const int n = workingSelection.count(true);
    if (!exclusive && singleSelection()) {
        if (n == 0)
            return false;
        if (n == 1)
            return true;
        if (n == 2) {
            workingSelection ^= selection;
        } else {
            qDebug() << "To much selected wavelength: " << n;
            return false;
        }
    }
    if (workingSelection == selection)
        return true;
    applySelection(workingSelection);
    return true;
}

bool SetupArrayWlenSel::overrideValues(QList<QVariant> list)
{
    qDebug() << "SetupArrayWlenSel::overrideValues(): " << list;
    if (list.size() != positionCount)
        return false;
    QBitArray next(positionCount, false);
    for (int p = 0; p < positionCount; ++p) {
        if (list.at(p).userType() != QMetaType::Bool)
            return false;
        next.setBit(p, list.at(p).toBool());
    }
    if (next == selection)
        return true;
    const int n = next.count(true);
    // A position the availability array marks false can only be switched on alone.
    for (int p = 0; availabilitySetup && p < positionCount; ++p)
        if (next.testBit(p) && !selection.testBit(p) && !availabilitySetup->getValue(p, p).value(0).toBool() && n > 1)
            return false;
    if (singleSelection() && n != 1) {
        if (n > 1)
            qDebug() << "To much selected wavelength: " << n;
        return false;
    }
    applySelection(next);
    return true;
}

void SetupArrayWlenSel::restore(QString &line)
{
    SetupArrayItem::restore(line);
    selectionFromValues();
}

void SetupArrayWlenSel::setToDefault()
{
    if (!changeable || inhibitDefault)
        return;
    SetupArrayItem::setToDefault();
    selectionFromValues();
    emit setupChanged();
}

void SetupArrayWlenSel::checkCwWavelengthSelection(bool multi)
{
    if (multi || positionCount == 0 || selection.count(true) > 0)
        return;
    changedSelection = QBitArray(positionCount, false);
    changedSelection.setBit(0);
    selection.setBit(0);
    values[0] = QVariant(true);
    announce();
}

void SetupArrayWlenSel::setSelectionMasks(int mask1, int mask2)
{
    selectionMask1 = mask1;
    selectionMask2 = mask2;
}

bool SetupArrayWlenSel::applySelectionMask(int which)
{
    const int mask = which == 1 ? selectionMask1 : which == 2 ? selectionMask2 : 0;
    const int wanted = qMax(selection.count(true), 1);
    QBitArray next(positionCount, false);
    int selected = 0;
    for (int p = 0; p < positionCount && selected < wanted; ++p) {
        if (mask & (1 << p)) {
            next.setBit(p);
            ++selected;
        }
    }
    applySelection(next);
    return true;
}

QBitArray SetupArrayWlenSel::getSelection()
{
    return selection;
}

int SetupArrayWlenSel::getFirstSelectedWavelength()
{
    for (int i = 0; i < selection.size(); ++i)
        if (selection.testBit(i))
            return i + 1;
    return 1;
}

int SetupArrayWlenSel::getNumberOfSelected()
{
    return selection.count(true);
}

bool SetupArrayWlenSel::isSelected(int position)
{
    return position >= 0 && position < selection.size() && selection.testBit(position);
}

QBitArray SetupArrayWlenSel::getChangedSelection()
{
    return changedSelection;
}
