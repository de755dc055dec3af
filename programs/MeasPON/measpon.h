#ifndef MEASPON_H
#define MEASPON_H

#include "measponcommon.h"

// The measurement process of the application PON: the PON power meter with user threshold sets
// that are saved, selected and deleted by name, a "default" set always among them, and the
// multiplexer path of the head.
class MeasPon : public MeasPonCommon
{
    Q_OBJECT

public:
    explicit MeasPon(QString appId);
    ~MeasPon() override;

    void createSetupComponents() override;
    void createStorageHideComponents() override;

    void listThresholdSets(QMap<QString, QVariant> &names);
    void resetThresholdsToDefault();

    static void ponFactDef();
    static void sensThrsSave();
    static void sensThrsDel();

public slots:
    void sensThrsLoad(QString thrsSetName) override;

protected:
    QString measIntervalLogLine() const override;
    QString thrsFileComment() const override;
};

#endif
