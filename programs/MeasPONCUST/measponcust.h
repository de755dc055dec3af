#ifndef MEASPONCUST_H
#define MEASPONCUST_H

#include "measponcommon.h"

class SetupRelevance;

// The measurement process of the application PONCUST: a PON power meter whose thresholds come
// from factory threshold sets chosen by PON type, location, splitter type and vendor, with an
// edit mode in which sets can be stored back.
class MeasPonCust : public MeasPonCommon
{
    Q_OBJECT

public:
    explicit MeasPonCust(QString appId);
    ~MeasPonCust() override;

    void createSetupComponents() override;
    void createStorageHideComponents() override;

    void createThrsSetupComponents();
    void listThresholdSets(QMap<QString, QVariant> &names);
    QString getThrsSetName();

    static void poncustFactDef();
    static void sensThrsDel();
    static void sensThrsSave();
    static void sensThrsStor();
    static void sensThrsSetsClr();
    static void usb2ThrsCopy();

    static QString workingDirectory() { return QStringLiteral("/norv/datafs/external/PONCUST/settings"); }
    static QString factoryDirectory() { return QStringLiteral("/norv/data/factorysettings/PONCUST/ThresholdSets"); }

public slots:
    void sensThrsLoad(QString thrsSetName) override;
    void updateThresholdValues();
    void changeThrsEditMode(bool on);
    void setManufacturerInhibitList(int ponType);

protected:
    void afterSetupsRestored() override;
    bool thresholdsInvalid(int n) const override { return thrsInvalid[n - 1]; }
    bool warnsOnLongTick() const override { return true; }
    QString thrsFileComment() const override;
    void writeSelectionRows(QTextStream &out) override;
    void takeSelectionSnapshot() override;

private:
    void removeWorkingSets();
    void synchroniseWithFactorySets();

    SetupRelevance *thrsNameRelevance = nullptr;
    SetupEnum *thrsLctn = nullptr;
    SetupEnum *thrsPonType = nullptr;
    SetupEnum *thrsSpltType = nullptr;
    SetupEnum *thrsVndr = nullptr;
    SetupBool *thrsEditMode = nullptr;
    int vendorDefault = 0;
    bool thrsInvalid[3] = {false, false, false};
    QString storedLctn, storedPonType, storedSpltType, storedVndr;
};

#endif
