#ifndef SETUPARRAYWLENSEL_H
#define SETUPARRAYWLENSEL_H

#include "setuparrayitem.h"

#include <QBitArray>

class SetupBool;

// The wavelength selection of a laser source: one boolean per source wavelength. While the
// mode setting is off only one wavelength may be selected (a newly selected one replaces the
// old one); a position that the availability array marks false can only be selected alone;
// the selection can be refilled from the stored per-output masks. The positions the last
// change touched are kept for the driver, which switches only those lasers.
class SetupArrayWlenSel : public SetupArrayItem
{
    Q_OBJECT

public:
    SetupArrayWlenSel(const QString &name, bool defaultValue, int count, QObject *modeSetup);
    SetupArrayWlenSel(const QString &name, bool defaultValue, int count, QVector<QVariant> defaults,
                      QObject *modeSetup);

    void setAvailabilitySetup(SetupArrayItem *availability) { availabilitySetup = availability; }
    void setSelectionMasks(int mask1, int mask2);
    bool applySelectionMask(int which);

    virtual QBitArray getSelection();
    virtual int getFirstSelectedWavelength();
    virtual int getNumberOfSelected();
    virtual bool isSelected(int position);
    virtual QBitArray getChangedSelection();

public slots:
    bool setValue(QVariant value, int start, int end) override;
    bool setValue(QVariant value, int start) { return setValue(value, start, -1); }
    bool setValue(QVariant value) { return setValue(value, 0, -1); }
    bool forceSetValue(QVariant value, int start, int end) override;
    bool forceSetValue(QVariant value, int start) { return forceSetValue(value, start, -1); }
    bool forceSetValue(QVariant value) { return forceSetValue(value, 0, -1); }
    // The whole selection at once (the array's list write): taken when the rules allow exactly
    // this selection, with the changed positions kept for the driver as for a range; refused
    // otherwise, so the lasers never differ from what the setting says.
    bool overrideValues(QList<QVariant> list) override;
    void restore(QString &line) override;
    void setToDefault() override;
    void checkCwWavelengthSelection(bool multi);

private:
    void init(QObject *modeSetup);
    void selectionFromValues();
    void applySelection(const QBitArray &next);
    bool singleSelection() const;

    SetupBool *modeSetup = nullptr;
    SetupArrayItem *availabilitySetup = nullptr;
    QBitArray selection;
    int positionCount = 0;
    QBitArray workingSelection;
    QBitArray changedSelection;
    int selectionMask1 = 0;
    int selectionMask2 = 0;
};

#endif
