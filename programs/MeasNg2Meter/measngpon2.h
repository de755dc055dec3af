#ifndef MEASNGPON2_H
#define MEASNGPON2_H

#include "measfivechannelmeter.h"

#include <QMap>
#include <QString>

class SetupEnum;

// The measurement process of the application NGPON2: up to five channels of a B-PON, G-PON or
// NG-PON2 network on the five-channel meter head, each judged against a factory threshold set
// chosen by PON type, location, splitter type and vendor; the screen shows three of them through
// logical-wavelength proxies that follow the PON type.
class MeasNgpon2 : public MeasFiveChannelMeter
{
    Q_OBJECT

public:
    explicit MeasNgpon2(QString appId);
    ~MeasNgpon2() override;

    void initApp() override;
    void createSetupComponents() override;
    void createResultComponents() override;
    void createStorageHideComponents() override;

    // "WLENSUFFIX" of a result file: 1310 and 1535 nm give 1, 1490 and 1600 nm 2, 1550 nm 3,
    // any other 0.
    static int wavelengthSuffix(int nm);

    // Threshold sets.
    void createThresholdSettings();
    QString getThrsSetName();
    // The 48 template files below /var/tmp/templates; returns how many were made.
    int createThrsFileTemplates();

    // Command handlers.
    static void sensThrsRefused();
    static void createThrsSetTemplates();


public slots:
    QString getGeneralInfo() override;
    void sensThrsLoad(QString thrsSetName);
    void updateThresholdSettings();
    void setManufacturerInhibitList(int ponType);
    void processChangedLocation(int location);
    void updateWavelengthSelection(int ponType, QString text);

protected:
    void correctCrosstalk(const QList<QVariant> &raw, bool complete) override;
    void writeResultBody(QTextStream &out, int n) override;
    void takeStorageSnapshot() override;

private:
    void assignAllProxies(int ponType);

    double levDiff34 = 0.0;
    double sub4 = 0.0;
    SetupEnum *thrsLctn = nullptr;
    SetupEnum *thrsPonType = nullptr;
    SetupEnum *thrsSpltType = nullptr;
    SetupEnum *thrsVndr = nullptr;
    QString storedLctn, storedPonType, storedSpltType, storedVndr;
};

#endif
