#ifndef XGROZIDIVESETUPCONTAINER_H
#define XGROZIDIVESETUPCONTAINER_H

#include "setupcontainer.h"

#include <QList>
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

// Settings object of the XG-PON meter GUI ("setupcontainer"). Every property but the five
// visible units and the four list menus is a live view of one setting of the XG-PON measurement
// process: a read is one blocking bus call, a write is the setting's setValue (answer not looked
// at), and the change signal is the setting's own, relayed. Nothing is cached.
class XGROZIdiveSetupContainer : public SetupContainer
{
    Q_OBJECT
    Q_PROPERTY(QString measMode READ measMode WRITE setMeasMode NOTIFY measModeChanged)
    Q_PROPERTY(QString powerUnit READ powerUnit WRITE setPowerUnit NOTIFY powerUnitChanged)
    Q_PROPERTY(QString visiblePowerUnitWlen1 READ visiblePowerUnitWlen1 WRITE setVisiblePowerUnitWlen1 NOTIFY visiblePowerUnitWlen1Changed)
    Q_PROPERTY(QString visiblePowerUnitWlen2 READ visiblePowerUnitWlen2 WRITE setVisiblePowerUnitWlen2 NOTIFY visiblePowerUnitWlen2Changed)
    Q_PROPERTY(QString visiblePowerUnitWlen3 READ visiblePowerUnitWlen3 WRITE setVisiblePowerUnitWlen3 NOTIFY visiblePowerUnitWlen3Changed)
    Q_PROPERTY(QString visiblePowerUnitWlen4 READ visiblePowerUnitWlen4 WRITE setVisiblePowerUnitWlen4 NOTIFY visiblePowerUnitWlen4Changed)
    Q_PROPERTY(QString visiblePowerUnitWlen5 READ visiblePowerUnitWlen5 WRITE setVisiblePowerUnitWlen5 NOTIFY visiblePowerUnitWlen5Changed)
    Q_PROPERTY(int wlenNumber READ wlenNumber NOTIFY wlenNumberChanged)
    Q_PROPERTY(int wlen1 READ wlen1 NOTIFY wlen1Changed)
    Q_PROPERTY(int wlen2 READ wlen2 NOTIFY wlen2Changed)
    Q_PROPERTY(int wlen3 READ wlen3 NOTIFY wlen3Changed)
    Q_PROPERTY(int wlen4 READ wlen4 NOTIFY wlen4Changed)
    Q_PROPERTY(int wlen5 READ wlen5 NOTIFY wlen5Changed)
    Q_PROPERTY(QString referenceWlen1 READ referenceWlen1 WRITE setReferenceWlen1 NOTIFY referenceWlen1Changed)
    Q_PROPERTY(QString referenceWlen2 READ referenceWlen2 WRITE setReferenceWlen2 NOTIFY referenceWlen2Changed)
    Q_PROPERTY(QString referenceWlen3 READ referenceWlen3 WRITE setReferenceWlen3 NOTIFY referenceWlen3Changed)
    Q_PROPERTY(QString referenceWlen4 READ referenceWlen4 WRITE setReferenceWlen4 NOTIFY referenceWlen4Changed)
    Q_PROPERTY(QString referenceWlen5 READ referenceWlen5 WRITE setReferenceWlen5 NOTIFY referenceWlen5Changed)
    Q_PROPERTY(double referenceWlen1Max READ referenceWlen1Max NOTIFY referenceWlen1MaxChanged)
    Q_PROPERTY(double referenceWlen2Max READ referenceWlen2Max NOTIFY referenceWlen2MaxChanged)
    Q_PROPERTY(double referenceWlen3Max READ referenceWlen3Max NOTIFY referenceWlen3MaxChanged)
    Q_PROPERTY(double referenceWlen4Max READ referenceWlen4Max NOTIFY referenceWlen4MaxChanged)
    Q_PROPERTY(double referenceWlen5Max READ referenceWlen5Max NOTIFY referenceWlen5MaxChanged)
    Q_PROPERTY(double referenceWlen1Min READ referenceWlen1Min NOTIFY referenceWlen1MinChanged)
    Q_PROPERTY(double referenceWlen2Min READ referenceWlen2Min NOTIFY referenceWlen2MinChanged)
    Q_PROPERTY(double referenceWlen3Min READ referenceWlen3Min NOTIFY referenceWlen3MinChanged)
    Q_PROPERTY(double referenceWlen4Min READ referenceWlen4Min NOTIFY referenceWlen4MinChanged)
    Q_PROPERTY(double referenceWlen5Min READ referenceWlen5Min NOTIFY referenceWlen5MinChanged)
    Q_PROPERTY(QString thresholdSetName READ thresholdSetName WRITE setThresholdSetName NOTIFY thresholdSetNameChanged)
    Q_PROPERTY(QString thrsOverWlen1 READ thrsOverWlen1 WRITE setThrsOverWlen1 NOTIFY thrsOverWlen1Changed)
    Q_PROPERTY(QString thrsOverWlen2 READ thrsOverWlen2 WRITE setThrsOverWlen2 NOTIFY thrsOverWlen2Changed)
    Q_PROPERTY(QString thrsOverWlen3 READ thrsOverWlen3 WRITE setThrsOverWlen3 NOTIFY thrsOverWlen3Changed)
    Q_PROPERTY(QString thrsOverWlen4 READ thrsOverWlen4 WRITE setThrsOverWlen4 NOTIFY thrsOverWlen4Changed)
    Q_PROPERTY(QString thrsOverWlen5 READ thrsOverWlen5 WRITE setThrsOverWlen5 NOTIFY thrsOverWlen5Changed)
    Q_PROPERTY(QString thrsPassWlen1 READ thrsPassWlen1 WRITE setThrsPassWlen1 NOTIFY thrsPassWlen1Changed)
    Q_PROPERTY(QString thrsPassWlen2 READ thrsPassWlen2 WRITE setThrsPassWlen2 NOTIFY thrsPassWlen2Changed)
    Q_PROPERTY(QString thrsPassWlen3 READ thrsPassWlen3 WRITE setThrsPassWlen3 NOTIFY thrsPassWlen3Changed)
    Q_PROPERTY(QString thrsPassWlen4 READ thrsPassWlen4 WRITE setThrsPassWlen4 NOTIFY thrsPassWlen4Changed)
    Q_PROPERTY(QString thrsPassWlen5 READ thrsPassWlen5 WRITE setThrsPassWlen5 NOTIFY thrsPassWlen5Changed)
    Q_PROPERTY(QString thrsWarnWlen1 READ thrsWarnWlen1 WRITE setThrsWarnWlen1 NOTIFY thrsWarnWlen1Changed)
    Q_PROPERTY(QString thrsWarnWlen2 READ thrsWarnWlen2 WRITE setThrsWarnWlen2 NOTIFY thrsWarnWlen2Changed)
    Q_PROPERTY(QString thrsWarnWlen3 READ thrsWarnWlen3 WRITE setThrsWarnWlen3 NOTIFY thrsWarnWlen3Changed)
    Q_PROPERTY(QString thrsWarnWlen4 READ thrsWarnWlen4 WRITE setThrsWarnWlen4 NOTIFY thrsWarnWlen4Changed)
    Q_PROPERTY(QString thrsWarnWlen5 READ thrsWarnWlen5 WRITE setThrsWarnWlen5 NOTIFY thrsWarnWlen5Changed)
    Q_PROPERTY(QStringList thrsNames READ thrsNames NOTIFY thrsNamesChanged)
    Q_PROPERTY(QList<QObject *> thrsSelectionModel READ thrsSelectionModel NOTIFY thrsSelectionModelChanged)
    Q_PROPERTY(QString wlenSelectionName READ wlenSelectionName WRITE setWlenSelectionName NOTIFY wlenSelectionNameChanged)
    Q_PROPERTY(bool enableWlen1 READ enableWlen1 WRITE setEnableWlen1 NOTIFY enableWlen1Changed)
    Q_PROPERTY(bool enableWlen2 READ enableWlen2 WRITE setEnableWlen2 NOTIFY enableWlen2Changed)
    Q_PROPERTY(bool enableWlen3 READ enableWlen3 WRITE setEnableWlen3 NOTIFY enableWlen3Changed)
    Q_PROPERTY(bool enableWlen4 READ enableWlen4 WRITE setEnableWlen4 NOTIFY enableWlen4Changed)
    Q_PROPERTY(bool enableWlen5 READ enableWlen5 WRITE setEnableWlen5 NOTIFY enableWlen5Changed)
    Q_PROPERTY(QStringList wlenSelectionNames READ wlenSelectionNames NOTIFY wlenSelectionNamesChanged)
    Q_PROPERTY(QList<QObject *> wlenSelSelectionModel READ wlenSelSelectionModel NOTIFY wlenSelSelectionModelChanged)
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
    Q_PROPERTY(QList<QObject *> referenceSelectionModel READ referenceSelectionModel NOTIFY referenceSelectionModelChanged)

public:
    explicit XGROZIdiveSetupContainer(ActionContainer *actions);
    ~XGROZIdiveSetupContainer() override;

    // The application id the GUI is built for and the bus service of its measurement process.
    static QString applicationId();
    static QString serviceName();

    QString measMode() const;
    void setMeasMode(const QString &value);
    QString powerUnit() const;
    void setPowerUnit(const QString &value);
    QString visiblePowerUnitWlen1() const { return visiblePowerUnit(0); }
    void setVisiblePowerUnitWlen1(const QString &value) { setVisiblePowerUnit(0, value); }
    QString visiblePowerUnitWlen2() const { return visiblePowerUnit(1); }
    void setVisiblePowerUnitWlen2(const QString &value) { setVisiblePowerUnit(1, value); }
    QString visiblePowerUnitWlen3() const { return visiblePowerUnit(2); }
    void setVisiblePowerUnitWlen3(const QString &value) { setVisiblePowerUnit(2, value); }
    QString visiblePowerUnitWlen4() const { return visiblePowerUnit(3); }
    void setVisiblePowerUnitWlen4(const QString &value) { setVisiblePowerUnit(3, value); }
    QString visiblePowerUnitWlen5() const { return visiblePowerUnit(4); }
    void setVisiblePowerUnitWlen5(const QString &value) { setVisiblePowerUnit(4, value); }
    int wlenNumber() const;
    int wlen1() const { return wlen(0); }
    int wlen2() const { return wlen(1); }
    int wlen3() const { return wlen(2); }
    int wlen4() const { return wlen(3); }
    int wlen5() const { return wlen(4); }
    QString referenceWlen1() const { return reference(0); }
    void setReferenceWlen1(const QString &value) { setReference(0, value); }
    QString referenceWlen2() const { return reference(1); }
    void setReferenceWlen2(const QString &value) { setReference(1, value); }
    QString referenceWlen3() const { return reference(2); }
    void setReferenceWlen3(const QString &value) { setReference(2, value); }
    QString referenceWlen4() const { return reference(3); }
    void setReferenceWlen4(const QString &value) { setReference(3, value); }
    QString referenceWlen5() const { return reference(4); }
    void setReferenceWlen5(const QString &value) { setReference(4, value); }
    double referenceWlen1Max() const { return referenceMax(0); }
    double referenceWlen2Max() const { return referenceMax(1); }
    double referenceWlen3Max() const { return referenceMax(2); }
    double referenceWlen4Max() const { return referenceMax(3); }
    double referenceWlen5Max() const { return referenceMax(4); }
    double referenceWlen1Min() const { return referenceMin(0); }
    double referenceWlen2Min() const { return referenceMin(1); }
    double referenceWlen3Min() const { return referenceMin(2); }
    double referenceWlen4Min() const { return referenceMin(3); }
    double referenceWlen5Min() const { return referenceMin(4); }
    QString thresholdSetName() const;
    void setThresholdSetName(const QString &value);
    QString thrsOverWlen1() const { return thrsOver(0); }
    void setThrsOverWlen1(const QString &value) { setThrsOver(0, value); }
    QString thrsOverWlen2() const { return thrsOver(1); }
    void setThrsOverWlen2(const QString &value) { setThrsOver(1, value); }
    QString thrsOverWlen3() const { return thrsOver(2); }
    void setThrsOverWlen3(const QString &value) { setThrsOver(2, value); }
    QString thrsOverWlen4() const { return thrsOver(3); }
    void setThrsOverWlen4(const QString &value) { setThrsOver(3, value); }
    QString thrsOverWlen5() const { return thrsOver(4); }
    void setThrsOverWlen5(const QString &value) { setThrsOver(4, value); }
    QString thrsPassWlen1() const { return thrsPass(0); }
    void setThrsPassWlen1(const QString &value) { setThrsPass(0, value); }
    QString thrsPassWlen2() const { return thrsPass(1); }
    void setThrsPassWlen2(const QString &value) { setThrsPass(1, value); }
    QString thrsPassWlen3() const { return thrsPass(2); }
    void setThrsPassWlen3(const QString &value) { setThrsPass(2, value); }
    QString thrsPassWlen4() const { return thrsPass(3); }
    void setThrsPassWlen4(const QString &value) { setThrsPass(3, value); }
    QString thrsPassWlen5() const { return thrsPass(4); }
    void setThrsPassWlen5(const QString &value) { setThrsPass(4, value); }
    QString thrsWarnWlen1() const { return thrsWarn(0); }
    void setThrsWarnWlen1(const QString &value) { setThrsWarn(0, value); }
    QString thrsWarnWlen2() const { return thrsWarn(1); }
    void setThrsWarnWlen2(const QString &value) { setThrsWarn(1, value); }
    QString thrsWarnWlen3() const { return thrsWarn(2); }
    void setThrsWarnWlen3(const QString &value) { setThrsWarn(2, value); }
    QString thrsWarnWlen4() const { return thrsWarn(3); }
    void setThrsWarnWlen4(const QString &value) { setThrsWarn(3, value); }
    QString thrsWarnWlen5() const { return thrsWarn(4); }
    void setThrsWarnWlen5(const QString &value) { setThrsWarn(4, value); }
    QStringList thrsNames() const;
    QList<QObject *> thrsSelectionModel() const;
    QString wlenSelectionName() const;
    void setWlenSelectionName(const QString &value);
    bool enableWlen1() const { return enableWlen(0); }
    void setEnableWlen1(bool value) { setEnableWlen(0, value); }
    bool enableWlen2() const { return enableWlen(1); }
    void setEnableWlen2(bool value) { setEnableWlen(1, value); }
    bool enableWlen3() const { return enableWlen(2); }
    void setEnableWlen3(bool value) { setEnableWlen(2, value); }
    bool enableWlen4() const { return enableWlen(3); }
    void setEnableWlen4(bool value) { setEnableWlen(3, value); }
    bool enableWlen5() const { return enableWlen(4); }
    void setEnableWlen5(bool value) { setEnableWlen(4, value); }
    QStringList wlenSelectionNames() const;
    QList<QObject *> wlenSelSelectionModel() const;
    bool storageHideDbm() const { return storageHide(0); }
    void setStorageHideDbm(bool value) { setStorageHide(0, value); }
    bool storageHideDb() const { return storageHide(1); }
    void setStorageHideDb(bool value) { setStorageHide(1, value); }
    bool storageHideRef() const { return storageHide(2); }
    void setStorageHideRef(bool value) { setStorageHide(2, value); }
    bool storageHideTime() const { return storageHide(3); }
    void setStorageHideTime(bool value) { setStorageHide(3, value); }
    bool storageHideWatt() const { return storageHide(4); }
    void setStorageHideWatt(bool value) { setStorageHide(4, value); }
    bool storageHideWlen() const { return storageHide(5); }
    void setStorageHideWlen(bool value) { setStorageHide(5, value); }
    bool storageHideThrsEval() const { return storageHide(6); }
    void setStorageHideThrsEval(bool value) { setStorageHide(6, value); }
    bool storageHideThrsName() const { return storageHide(7); }
    void setStorageHideThrsName(bool value) { setStorageHide(7, value); }
    bool storageHideThrsOver() const { return storageHide(8); }
    void setStorageHideThrsOver(bool value) { setStorageHide(8, value); }
    bool storageHideThrsPass() const { return storageHide(9); }
    void setStorageHideThrsPass(bool value) { setStorageHide(9, value); }
    bool storageHideThrsWarn() const { return storageHide(10); }
    void setStorageHideThrsWarn(bool value) { setStorageHide(10, value); }
    bool storageHideLinkData() const { return storageHide(11); }
    void setStorageHideLinkData(bool value) { setStorageHide(11, value); }
    QList<QObject *> moreMenuSelectionModel() const;
    QList<QObject *> referenceSelectionModel() const;

    // The per-wavelength properties by index 0..4 (wavelength 1..5).
    QString visiblePowerUnit(int i) const { return m_visiblePowerUnit[i]; }
    void setVisiblePowerUnit(int i, const QString &value);
    int wlen(int i) const;
    QString reference(int i) const;
    void setReference(int i, const QString &value);
    double referenceMax(int i) const;
    double referenceMin(int i) const;
    QString thrsOver(int i) const;
    void setThrsOver(int i, const QString &value);
    QString thrsPass(int i) const;
    void setThrsPass(int i, const QString &value);
    QString thrsWarn(int i) const;
    void setThrsWarn(int i, const QString &value);
    bool enableWlen(int i) const;
    void setEnableWlen(int i, bool value);
    // The column flags in the order Dbm, Db, Ref, Time, Watt, Wlen, ThrsEval, ThrsName,
    // ThrsOver, ThrsPass, ThrsWarn, LinkData.
    bool storageHide(int i) const;
    void setStorageHide(int i, bool value);

    WattFormatter *wattFormatter() const { return m_wattFormatter; }
    using SetupContainer::updateStorageModel;

public slots:
    void updateThrsSelectionModel();
    void updateWlenSelSelectionModel();
    void updateMoreMenuSelectionModel();
    void updateReferenceSelectionModel();
    void updateStorageModel(QString action, int index, int count, QStringList elemList) override;

signals:
    void measModeChanged();
    void powerUnitChanged();
    void visiblePowerUnitWlen1Changed();
    void visiblePowerUnitWlen2Changed();
    void visiblePowerUnitWlen3Changed();
    void visiblePowerUnitWlen4Changed();
    void visiblePowerUnitWlen5Changed();
    void wlenNumberChanged();
    void wlen1Changed();
    void wlen2Changed();
    void wlen3Changed();
    void wlen4Changed();
    void wlen5Changed();
    void referenceWlen1Changed();
    void referenceWlen2Changed();
    void referenceWlen3Changed();
    void referenceWlen4Changed();
    void referenceWlen5Changed();
    void referenceWlen1MaxChanged();
    void referenceWlen2MaxChanged();
    void referenceWlen3MaxChanged();
    void referenceWlen4MaxChanged();
    void referenceWlen5MaxChanged();
    void referenceWlen1MinChanged();
    void referenceWlen2MinChanged();
    void referenceWlen3MinChanged();
    void referenceWlen4MinChanged();
    void referenceWlen5MinChanged();
    void thresholdSetNameChanged();
    void thrsOverWlen1Changed();
    void thrsOverWlen2Changed();
    void thrsOverWlen3Changed();
    void thrsOverWlen4Changed();
    void thrsOverWlen5Changed();
    void thrsPassWlen1Changed();
    void thrsPassWlen2Changed();
    void thrsPassWlen3Changed();
    void thrsPassWlen4Changed();
    void thrsPassWlen5Changed();
    void thrsWarnWlen1Changed();
    void thrsWarnWlen2Changed();
    void thrsWarnWlen3Changed();
    void thrsWarnWlen4Changed();
    void thrsWarnWlen5Changed();
    void thrsNamesChanged();
    void thrsSelectionModelChanged();
    void wlenSelectionNameChanged();
    void enableWlen1Changed();
    void enableWlen2Changed();
    void enableWlen3Changed();
    void enableWlen4Changed();
    void enableWlen5Changed();
    void wlenSelectionNamesChanged();
    void wlenSelSelectionModelChanged();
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
    void referenceSelectionModelChanged();

private:
    static constexpr int wavelengths = 5;
    static constexpr int hideFlags = 12;

    QList<QObject *> nameList(SetupMapItemInterface *names) const;
    QObject *storageElement(const QString &name, const QString &reply) const;

    QList<QObject *> m_thrsSelectionModel;
    QList<QObject *> m_wlenSelSelectionModel;
    QList<QObject *> m_moreMenuSelectionModel;
    QList<QObject *> m_referenceSelectionModel;
    QString m_visiblePowerUnit[wavelengths];
    WattFormatter *m_wattFormatter = nullptr;

    SetupEnumInterface *m_measMode = nullptr;
    SetupEnumInterface *m_powerUnit = nullptr;
    SetupIntInterface *m_wlenNumber = nullptr;
    SetupIntInterface *m_wlen[wavelengths] = {};
    SetupDoubleInterface *m_reference[wavelengths] = {};
    SetupStringInterface *m_thrsName = nullptr;
    SetupDoubleInterface *m_thrsOver[wavelengths] = {};
    SetupDoubleInterface *m_thrsPass[wavelengths] = {};
    SetupDoubleInterface *m_thrsWarn[wavelengths] = {};
    SetupMapItemInterface *m_thrsNames = nullptr;
    SetupStringInterface *m_wlenSelName = nullptr;
    SetupBoolInterface *m_enable[wavelengths] = {};
    SetupMapItemInterface *m_wlenSelNames = nullptr;
    SetupBoolInterface *m_hide[hideFlags] = {};
};

#endif
