#ifndef PONCUSTOMERSETUPCONTAINER_H
#define PONCUSTOMERSETUPCONTAINER_H

#include "setupcontainer.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class ActionContainer;
class SetupBoolInterface;
class SetupDoubleInterface;
class SetupEnumInterface;
class SetupIntInterface;
class SetupMapItemInterface;
class SetupStringInterface;
class WattFormatter;

// The "setupcontainer" of the PON customer GUI: the settings of a three-wavelength PON power
// meter on top of the framework's instrument-wide ones. Each property is a live view of one
// setting of the measurement process (a read is a blocking bus call, a write the setting's
// setValue, the change signal the setting's own, relayed); the container keeps only the three
// visible unit texts that the result container writes and the two list menus.
class PONCustomerSetupContainer : public SetupContainer
{
    Q_OBJECT
    Q_PROPERTY(QString measMode READ measMode WRITE setMeasMode NOTIFY measModeChanged)
    Q_PROPERTY(QString powerUnit READ powerUnit WRITE setPowerUnit NOTIFY powerUnitChanged)
    Q_PROPERTY(QString visiblePowerUnitWlen1 READ visiblePowerUnitWlen1 WRITE setVisiblePowerUnitWlen1 NOTIFY visiblePowerUnitWlen1Changed)
    Q_PROPERTY(QString visiblePowerUnitWlen2 READ visiblePowerUnitWlen2 WRITE setVisiblePowerUnitWlen2 NOTIFY visiblePowerUnitWlen2Changed)
    Q_PROPERTY(QString visiblePowerUnitWlen3 READ visiblePowerUnitWlen3 WRITE setVisiblePowerUnitWlen3 NOTIFY visiblePowerUnitWlen3Changed)
    Q_PROPERTY(int wlenNumber READ wlenNumber NOTIFY wlenNumberChanged)
    Q_PROPERTY(int wlen1 READ wlen1 NOTIFY wlen1Changed)
    Q_PROPERTY(int wlen2 READ wlen2 NOTIFY wlen2Changed)
    Q_PROPERTY(int wlen3 READ wlen3 NOTIFY wlen3Changed)
    Q_PROPERTY(QString referenceWlen1 READ referenceWlen1 WRITE setReferenceWlen1 NOTIFY referenceWlen1Changed)
    Q_PROPERTY(QString referenceWlen2 READ referenceWlen2 WRITE setReferenceWlen2 NOTIFY referenceWlen2Changed)
    Q_PROPERTY(QString referenceWlen3 READ referenceWlen3 WRITE setReferenceWlen3 NOTIFY referenceWlen3Changed)
    Q_PROPERTY(double referenceWlen1Max READ referenceWlen1Max NOTIFY referenceWlen1MaxChanged)
    Q_PROPERTY(double referenceWlen2Max READ referenceWlen2Max NOTIFY referenceWlen2MaxChanged)
    Q_PROPERTY(double referenceWlen3Max READ referenceWlen3Max NOTIFY referenceWlen3MaxChanged)
    Q_PROPERTY(double referenceWlen1Min READ referenceWlen1Min NOTIFY referenceWlen1MinChanged)
    Q_PROPERTY(double referenceWlen2Min READ referenceWlen2Min NOTIFY referenceWlen2MinChanged)
    Q_PROPERTY(double referenceWlen3Min READ referenceWlen3Min NOTIFY referenceWlen3MinChanged)
    Q_PROPERTY(QString thresholdSetName READ thresholdSetName WRITE setThresholdSetName NOTIFY thresholdSetNameChanged)
    Q_PROPERTY(QString thrsOverWlen1 READ thrsOverWlen1 WRITE setThrsOverWlen1 NOTIFY thrsOverWlen1Changed)
    Q_PROPERTY(QString thrsOverWlen2 READ thrsOverWlen2 WRITE setThrsOverWlen2 NOTIFY thrsOverWlen2Changed)
    Q_PROPERTY(QString thrsOverWlen3 READ thrsOverWlen3 WRITE setThrsOverWlen3 NOTIFY thrsOverWlen3Changed)
    Q_PROPERTY(QString thrsPassWlen1 READ thrsPassWlen1 WRITE setThrsPassWlen1 NOTIFY thrsPassWlen1Changed)
    Q_PROPERTY(QString thrsPassWlen2 READ thrsPassWlen2 WRITE setThrsPassWlen2 NOTIFY thrsPassWlen2Changed)
    Q_PROPERTY(QString thrsPassWlen3 READ thrsPassWlen3 WRITE setThrsPassWlen3 NOTIFY thrsPassWlen3Changed)
    Q_PROPERTY(QString thrsWarnWlen1 READ thrsWarnWlen1 WRITE setThrsWarnWlen1 NOTIFY thrsWarnWlen1Changed)
    Q_PROPERTY(QString thrsWarnWlen2 READ thrsWarnWlen2 WRITE setThrsWarnWlen2 NOTIFY thrsWarnWlen2Changed)
    Q_PROPERTY(QString thrsWarnWlen3 READ thrsWarnWlen3 WRITE setThrsWarnWlen3 NOTIFY thrsWarnWlen3Changed)
    Q_PROPERTY(QStringList thrsNames READ thrsNames NOTIFY thrsNamesChanged)
    Q_PROPERTY(QList<QObject *> thrsSelectionModel READ thrsSelectionModel NOTIFY thrsSelectionModelChanged)
    Q_PROPERTY(bool storageHideDbm READ storageHideDbm WRITE setStorageHideDbm NOTIFY storageHideDbmChanged)
    Q_PROPERTY(bool storageHideDb READ storageHideDb WRITE setStorageHideDb NOTIFY storageHideDbChanged)
    Q_PROPERTY(bool storageHideRef READ storageHideRef WRITE setStorageHideRef NOTIFY storageHideRefChanged)
    Q_PROPERTY(bool storageHideTime READ storageHideTime WRITE setStorageHideTime NOTIFY storageHideTimeChanged)
    Q_PROPERTY(bool storageHideWatt READ storageHideWatt WRITE setStorageHideWatt NOTIFY storageHideWattChanged)
    Q_PROPERTY(bool storageHideWlen READ storageHideWlen WRITE setStorageHideWlen NOTIFY storageHideWlenChanged)
    Q_PROPERTY(bool storageHideThrsEval READ storageHideThrsEval WRITE setStorageHideThrsEval NOTIFY storageHideThrsEvalChanged)
    Q_PROPERTY(bool storageHideThrsName READ storageHideThrsName WRITE setStorageHideThrsName NOTIFY storageHideThrsNameChanged)
    Q_PROPERTY(bool storageHideThrsOver READ storageHideThrsOver WRITE setStorageHideThrsOver NOTIFY storageHideThrsOverChanged)
    Q_PROPERTY(bool storageHideThrsPass READ storageHideThrsPass WRITE setStorageHideThrsPass NOTIFY storageHideThrsPassChanged)
    Q_PROPERTY(bool storageHideThrsWarn READ storageHideThrsWarn WRITE setStorageHideThrsWarn NOTIFY storageHideThrsWarnChanged)
    Q_PROPERTY(bool storageHideLinkData READ storageHideLinkData WRITE setStorageHideLinkData NOTIFY storageHideLinkDataChanged)
    Q_PROPERTY(QList<QObject *> moreMenuSelectionModel READ moreMenuSelectionModel NOTIFY moreMenuSelectionModelChanged)
    Q_PROPERTY(QString thrsLocation READ thrsLocation WRITE setThrsLocation NOTIFY thrsLocationChanged)
    Q_PROPERTY(QString thrsPonType READ thrsPonType WRITE setThrsPonType NOTIFY thrsPonTypeChanged)
    Q_PROPERTY(QString thrsSplitterType READ thrsSplitterType WRITE setThrsSplitterType NOTIFY thrsSplitterTypeChanged)
    Q_PROPERTY(QString thrsVendor READ thrsVendor WRITE setThrsVendor NOTIFY thrsVendorChanged)

public:
    explicit PONCustomerSetupContainer(ActionContainer *actions);
    ~PONCustomerSetupContainer() override;

    QString measMode() const;
    void setMeasMode(const QString &value);
    QString powerUnit() const;
    void setPowerUnit(const QString &value);
    QString visiblePowerUnitWlen1() const;
    void setVisiblePowerUnitWlen1(const QString &value);
    QString visiblePowerUnitWlen2() const;
    void setVisiblePowerUnitWlen2(const QString &value);
    QString visiblePowerUnitWlen3() const;
    void setVisiblePowerUnitWlen3(const QString &value);
    int wlenNumber() const;
    int wlen1() const;
    int wlen2() const;
    int wlen3() const;
    QString referenceWlen1() const;
    void setReferenceWlen1(const QString &value);
    QString referenceWlen2() const;
    void setReferenceWlen2(const QString &value);
    QString referenceWlen3() const;
    void setReferenceWlen3(const QString &value);
    double referenceWlen1Max() const;
    double referenceWlen2Max() const;
    double referenceWlen3Max() const;
    double referenceWlen1Min() const;
    double referenceWlen2Min() const;
    double referenceWlen3Min() const;
    QString thresholdSetName() const;
    void setThresholdSetName(const QString &value);
    QString thrsOverWlen1() const;
    void setThrsOverWlen1(const QString &value);
    QString thrsOverWlen2() const;
    void setThrsOverWlen2(const QString &value);
    QString thrsOverWlen3() const;
    void setThrsOverWlen3(const QString &value);
    QString thrsPassWlen1() const;
    void setThrsPassWlen1(const QString &value);
    QString thrsPassWlen2() const;
    void setThrsPassWlen2(const QString &value);
    QString thrsPassWlen3() const;
    void setThrsPassWlen3(const QString &value);
    QString thrsWarnWlen1() const;
    void setThrsWarnWlen1(const QString &value);
    QString thrsWarnWlen2() const;
    void setThrsWarnWlen2(const QString &value);
    QString thrsWarnWlen3() const;
    void setThrsWarnWlen3(const QString &value);
    QStringList thrsNames() const;
    QList<QObject *> thrsSelectionModel() const;
    bool storageHideDbm() const;
    void setStorageHideDbm(bool value);
    bool storageHideDb() const;
    void setStorageHideDb(bool value);
    bool storageHideRef() const;
    void setStorageHideRef(bool value);
    bool storageHideTime() const;
    void setStorageHideTime(bool value);
    bool storageHideWatt() const;
    void setStorageHideWatt(bool value);
    bool storageHideWlen() const;
    void setStorageHideWlen(bool value);
    bool storageHideThrsEval() const;
    void setStorageHideThrsEval(bool value);
    bool storageHideThrsName() const;
    void setStorageHideThrsName(bool value);
    bool storageHideThrsOver() const;
    void setStorageHideThrsOver(bool value);
    bool storageHideThrsPass() const;
    void setStorageHideThrsPass(bool value);
    bool storageHideThrsWarn() const;
    void setStorageHideThrsWarn(bool value);
    bool storageHideLinkData() const;
    void setStorageHideLinkData(bool value);
    QList<QObject *> moreMenuSelectionModel() const;
    QString thrsLocation() const;
    void setThrsLocation(const QString &value);
    QString thrsPonType() const;
    void setThrsPonType(const QString &value);
    QString thrsSplitterType() const;
    void setThrsSplitterType(const QString &value);
    QString thrsVendor() const;
    void setThrsVendor(const QString &value);

    // The framework's parameterless "update" stays callable beside the override.
    using SetupContainer::updateStorageModel;

public slots:
    void updateThrsSelectionModel();
    void updateMoreMenuSelectionModel();
    void updateStorageModel(QString action, int index, int count, QStringList elemList) override;

signals:
    void measModeChanged();
    void powerUnitChanged();
    void visiblePowerUnitWlen1Changed();
    void visiblePowerUnitWlen2Changed();
    void visiblePowerUnitWlen3Changed();
    void wlenNumberChanged();
    void wlen1Changed();
    void wlen2Changed();
    void wlen3Changed();
    void referenceWlen1Changed();
    void referenceWlen2Changed();
    void referenceWlen3Changed();
    void referenceWlen1MaxChanged();
    void referenceWlen2MaxChanged();
    void referenceWlen3MaxChanged();
    void referenceWlen1MinChanged();
    void referenceWlen2MinChanged();
    void referenceWlen3MinChanged();
    void thresholdSetNameChanged();
    void thrsOverWlen1Changed();
    void thrsOverWlen2Changed();
    void thrsOverWlen3Changed();
    void thrsPassWlen1Changed();
    void thrsPassWlen2Changed();
    void thrsPassWlen3Changed();
    void thrsWarnWlen1Changed();
    void thrsWarnWlen2Changed();
    void thrsWarnWlen3Changed();
    void thrsNamesChanged();
    void thrsSelectionModelChanged();
    void storageHideDbmChanged();
    void storageHideDbChanged();
    void storageHideRefChanged();
    void storageHideTimeChanged();
    void storageHideWattChanged();
    void storageHideWlenChanged();
    void storageHideThrsEvalChanged();
    void storageHideThrsNameChanged();
    void storageHideThrsOverChanged();
    void storageHideThrsPassChanged();
    void storageHideThrsWarnChanged();
    void storageHideLinkDataChanged();
    void moreMenuSelectionModelChanged();
    void thrsLocationChanged();
    void thrsPonTypeChanged();
    void thrsSplitterTypeChanged();
    void thrsVendorChanged();

private:
    // A level text (+05.25, -12.50) of a double setting; +00.00 when it cannot be read.
    static QString levelText(SetupDoubleInterface *proxy);
    // A level text written as a number: a leading sign is allowed, other text gives 0.
    static void writeLevel(SetupDoubleInterface *proxy, const QString &text);
    static QString enumText(SetupEnumInterface *proxy);
    void setHeldUnit(int wavelength, const QString &value);
    // The rows of stored results read from the measurement process, one per element name.
    QList<QObject *> readStorageElements(const QStringList &names);

    QString m_visibleUnit[3];
    QList<QObject *> m_thrsSelectionModel;
    QList<QObject *> m_moreMenuSelectionModel;
    WattFormatter *m_wattFormatter = nullptr;

    SetupEnumInterface *m_measMode = nullptr;
    SetupEnumInterface *m_powerUnit = nullptr;
    SetupIntInterface *m_wlenNumber = nullptr;
    SetupIntInterface *m_wlen[3] = {};
    SetupDoubleInterface *m_reference[3] = {};
    SetupStringInterface *m_thrsName = nullptr;
    SetupDoubleInterface *m_thrsOver[3] = {};
    SetupDoubleInterface *m_thrsPass[3] = {};
    SetupDoubleInterface *m_thrsWarn[3] = {};
    SetupMapItemInterface *m_thrsNames = nullptr;
    // /STOR_HIDE_DBM ... /STOR_HIDE_LNK in the order of the storageHide... properties.
    SetupBoolInterface *m_storageHide[12] = {};
    SetupEnumInterface *m_thrsLocation = nullptr;
    SetupEnumInterface *m_thrsPonType = nullptr;
    SetupEnumInterface *m_thrsSplitterType = nullptr;
    SetupEnumInterface *m_thrsVendor = nullptr;
};

#endif
