#ifndef MEASXGPON_H
#define MEASXGPON_H

#include "measfivechannelmeter.h"

#include <QMap>
#include <QStringList>

class SetupMapItem;
class SetupRelevance;
class SetupString;

// The measurement process of the application XGPON: five fixed slots (PON upstream 1310 nm, PON
// downstream, RF video, XGS-PON upstream 1270 nm, XGS-PON downstream) switched by named
// wavelength selections, the upstream-filter correction of slots 1 and 4, verdicts per slot and
// threshold sets that the user saves and deletes.
class MeasXgpon : public MeasFiveChannelMeter
{
    Q_OBJECT

public:
    static const char *const defaultSelection;

    explicit MeasXgpon(QString appId);
    ~MeasXgpon() override;

    void initApp() override;
    void createSetupComponents() override;
    void createResultComponents() override;
    void createStorageHideComponents() override;

    static bool isBuiltInSelection(const QString &name);

    // Threshold sets.
    void populateThrsNamesList(QMap<QString, QVariant> &names);
    bool writeThrsSet(QString name);
    void resetThresholdsToDefault();

    // Command handlers.
    static void sensThrsSave();
    static void sensThrsDelete();
    static void saveWlenSelection();
    static void deleteWlenSelection();

public slots:
    QString getGeneralInfo() override;
    void sensThrsLoad(QString thrsSetName);
    void updateWavelengthSelection(QString selName);
    void updateWlenSelectionElemMap();
    void calcSelWlenRelevance(QString actSelection);

protected:
    bool judgesOverall() const override { return false; }
    void correctCrosstalk(const QList<QVariant> &raw, bool complete) override;
    void readMoreCalibration() override;
    void writeResultBody(QTextStream &out, int n) override;
    HWDriverInterfaceNgpon2 *createDriver() override;
    void takeStorageSnapshot() override;

private:
    QString currentMask() const;
    QString thresholdFile(const QString &name) const;

    double fttxTol41 = 25.0;
    double fttxMin41 = -20.0;
    SetupRelevance *enableRelevance = nullptr;
    SetupBool *upstreamCorrection = nullptr;
    SetupString *wlenSelName = nullptr;
    SetupMapItem *wlenSel = nullptr;
    SetupMapItem *wlenSelNames = nullptr;
    QStringList builtInNames;
    bool storedSplitStat = false;
};

#endif
