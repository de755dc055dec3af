#ifndef PONMETERSETUPCONTAINER_H
#define PONMETERSETUPCONTAINER_H

#include "dbusconnector.h"
#include "listelements.h"
#include "setupcontainer.h"
#include "storedrecord.h"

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
class StoredResultElement;
class ThresholdSetEditor;

// The setup container that the PON power meter GUIs share: measurement mode and unit, the
// wavelengths with their references and the three thresholds of the active threshold set, the
// threshold-set names, the column flags of the stored-result table and its rows. Every setting
// property is a blocking read or an immediate write of a setting of the measurement process;
// the change signals are the settings' own, relayed. Only the visible unit texts, which the
// result container writes, and the menu models are kept here. Wavelengths 1 to 3 are declared
// here; a program with more declares the others and relays them with relayWavelength().
class VIEWKIT_EXPORT PonMeterSetupContainer : public SetupContainer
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
    // The threshold-set editor's operations (ThresholdSetEditor).
    Q_PROPERTY(QObject *thresholdSetEditor READ thresholdSetEditor CONSTANT)

public:
    // The column flags of the stored-result table, in the order of their properties.
    enum HideFlag {
        HideDbm, HideDb, HideRef, HideTime, HideWatt, HideWlen, HideThrsEval, HideThrsName, HideThrsOver,
        HideThrsPass, HideThrsWarn, HideLinkData, HideFlagCount
    };
    static constexpr int maxWavelengths = 5;

    // service: the measurement process's bus service; wavelengths: how many wavelength settings
    // it has (1 to 5); wavelengthPrefix: the start of the per-wavelength paths ("/" gives
    // "/SENS_WLEN1", "/PRXY_" gives "/PRXY_SENS_WLEN1"). The constructor reads no setting: the
    // program's constructor builds the menus and the stored-result list at its end.
    PonMeterSetupContainer(const QString &service, ActionContainer *actions, int wavelengths,
                           const QString &wavelengthPrefix = QStringLiteral("/"));
    ~PonMeterSetupContainer() override;

    int wavelengths() const { return m_wavelengths; }
    // The per-wavelength path of a setting: wavelengthPath("SENS_WLEN", 2) is "/SENS_WLEN2".
    QString wavelengthPath(const char *name, int wavelength) const;

    QString measMode() const;
    void setMeasMode(const QString &value);
    QString powerUnit() const;
    void setPowerUnit(const QString &value);
    int wlenNumber() const;
    QString thresholdSetName() const;
    void setThresholdSetName(const QString &value);
    // Writes the active set's name; true when the process took it.
    bool selectThresholdSet(const QString &name);
    QStringList thrsNames() const;
    QList<QObject *> thrsSelectionModel() const { return m_thrsSelectionModel; }
    QList<QObject *> moreMenuSelectionModel() const { return m_moreMenuSelectionModel; }
    QObject *thresholdSetEditor() const;

    // The per-wavelength properties by index 0 .. wavelengths() - 1.
    QString visiblePowerUnit(int i) const { return m_visibleUnit[i]; }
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
    bool storageHide(int flag) const;
    void setStorageHide(int flag, bool value);

    QString visiblePowerUnitWlen1() const { return visiblePowerUnit(0); }
    void setVisiblePowerUnitWlen1(const QString &value) { setVisiblePowerUnit(0, value); }
    QString visiblePowerUnitWlen2() const { return visiblePowerUnit(1); }
    void setVisiblePowerUnitWlen2(const QString &value) { setVisiblePowerUnit(1, value); }
    QString visiblePowerUnitWlen3() const { return visiblePowerUnit(2); }
    void setVisiblePowerUnitWlen3(const QString &value) { setVisiblePowerUnit(2, value); }
    int wlen1() const { return wlen(0); }
    int wlen2() const { return wlen(1); }
    int wlen3() const { return wlen(2); }
    QString referenceWlen1() const { return reference(0); }
    void setReferenceWlen1(const QString &value) { setReference(0, value); }
    double referenceWlen1Max() const { return referenceMax(0); }
    double referenceWlen1Min() const { return referenceMin(0); }
    QString referenceWlen2() const { return reference(1); }
    void setReferenceWlen2(const QString &value) { setReference(1, value); }
    double referenceWlen2Max() const { return referenceMax(1); }
    double referenceWlen2Min() const { return referenceMin(1); }
    QString referenceWlen3() const { return reference(2); }
    void setReferenceWlen3(const QString &value) { setReference(2, value); }
    double referenceWlen3Max() const { return referenceMax(2); }
    double referenceWlen3Min() const { return referenceMin(2); }
    QString thrsOverWlen1() const { return thrsOver(0); }
    void setThrsOverWlen1(const QString &value) { setThrsOver(0, value); }
    QString thrsOverWlen2() const { return thrsOver(1); }
    void setThrsOverWlen2(const QString &value) { setThrsOver(1, value); }
    QString thrsOverWlen3() const { return thrsOver(2); }
    void setThrsOverWlen3(const QString &value) { setThrsOver(2, value); }
    QString thrsPassWlen1() const { return thrsPass(0); }
    void setThrsPassWlen1(const QString &value) { setThrsPass(0, value); }
    QString thrsPassWlen2() const { return thrsPass(1); }
    void setThrsPassWlen2(const QString &value) { setThrsPass(1, value); }
    QString thrsPassWlen3() const { return thrsPass(2); }
    void setThrsPassWlen3(const QString &value) { setThrsPass(2, value); }
    QString thrsWarnWlen1() const { return thrsWarn(0); }
    void setThrsWarnWlen1(const QString &value) { setThrsWarn(0, value); }
    QString thrsWarnWlen2() const { return thrsWarn(1); }
    void setThrsWarnWlen2(const QString &value) { setThrsWarn(1, value); }
    QString thrsWarnWlen3() const { return thrsWarn(2); }
    void setThrsWarnWlen3(const QString &value) { setThrsWarn(2, value); }
    bool storageHideDbm() const { return storageHide(HideDbm); }
    void setStorageHideDbm(bool value) { setStorageHide(HideDbm, value); }
    bool storageHideDb() const { return storageHide(HideDb); }
    void setStorageHideDb(bool value) { setStorageHide(HideDb, value); }
    bool storageHideRef() const { return storageHide(HideRef); }
    void setStorageHideRef(bool value) { setStorageHide(HideRef, value); }
    bool storageHideTime() const { return storageHide(HideTime); }
    void setStorageHideTime(bool value) { setStorageHide(HideTime, value); }
    bool storageHideWatt() const { return storageHide(HideWatt); }
    void setStorageHideWatt(bool value) { setStorageHide(HideWatt, value); }
    bool storageHideWlen() const { return storageHide(HideWlen); }
    void setStorageHideWlen(bool value) { setStorageHide(HideWlen, value); }
    bool storageHideThrsEval() const { return storageHide(HideThrsEval); }
    void setStorageHideThrsEval(bool value) { setStorageHide(HideThrsEval, value); }
    bool storageHideThrsName() const { return storageHide(HideThrsName); }
    void setStorageHideThrsName(bool value) { setStorageHide(HideThrsName, value); }
    bool storageHideThrsOver() const { return storageHide(HideThrsOver); }
    void setStorageHideThrsOver(bool value) { setStorageHide(HideThrsOver, value); }
    bool storageHideThrsPass() const { return storageHide(HideThrsPass); }
    void setStorageHideThrsPass(bool value) { setStorageHide(HideThrsPass, value); }
    bool storageHideThrsWarn() const { return storageHide(HideThrsWarn); }
    void setStorageHideThrsWarn(bool value) { setStorageHide(HideThrsWarn, value); }
    bool storageHideLinkData() const { return storageHide(HideLinkData); }
    void setStorageHideLinkData(bool value) { setStorageHide(HideLinkData, value); }

    // The framework's parameterless "update" stays callable beside the override.
    using SetupContainer::updateStorageModel;

public slots:
    void updateThrsSelectionModel();
    // The measurement view's more menu: each program has its own.
    virtual void updateMoreMenuSelectionModel() = 0;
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

protected:
    using Signal = void (PonMeterSetupContainer::*)();
    // The notify signals of one wavelength's properties.
    struct WavelengthSignals {
        Signal visibleUnit;
        Signal wlen;
        Signal reference;
        Signal over;
        Signal pass;
        Signal warn;
    };
    // Relays the change signals of wavelength i's settings to its properties' notify signals
    // (done here for wavelengths 1 to 3).
    void relayWavelength(int i, const WavelengthSignals &signalsOf);

    // A proxy of a setting of the measurement process.
    template <class Proxy>
    Proxy *makeProxy(const QString &path) const;
    // A menu entry from the element defaults with its name, kind, value and icon.
    static SelectionElement *menuEntry(const QString &name, const QString &type, const QString &value,
                                       const QString &icon);
    // One "enumEntry" per key of a name map, in the map's order.
    static QList<QObject *> nameEntries(SetupMapItemInterface *names);
    // Empties a menu list; its entries are deleted once the views have taken the new list.
    static void releaseLater(QList<QObject *> &list);
    // The more menu: rebuilt by the program's updateMoreMenuSelectionModel().
    void setMoreMenu(const QList<QObject *> &entries);

    // A row of the stored-result table from a ":STOR:RD?" reply (ids are set by the caller).
    virtual StoredResultElement *storageRow(const QString &reply, const QString &dateFormatName, bool h24) const = 0;

    SetupEnumInterface *m_measMode = nullptr;
    SetupEnumInterface *m_powerUnit = nullptr;
    SetupIntInterface *m_wlenNumber = nullptr;
    SetupIntInterface *m_wlen[maxWavelengths] = {};
    SetupDoubleInterface *m_reference[maxWavelengths] = {};
    SetupStringInterface *m_thrsName = nullptr;
    SetupDoubleInterface *m_thrsOver[maxWavelengths] = {};
    SetupDoubleInterface *m_thrsPass[maxWavelengths] = {};
    SetupDoubleInterface *m_thrsWarn[maxWavelengths] = {};
    SetupMapItemInterface *m_thrsNames = nullptr;
    SetupBoolInterface *m_hide[HideFlagCount] = {};

private:
    QString m_service;
    QString m_wavelengthPrefix;
    int m_wavelengths = 0;
    QString m_visibleUnit[maxWavelengths];
    Signal m_visibleUnitSignal[maxWavelengths] = {};
    QList<QObject *> m_thrsSelectionModel;
    QList<QObject *> m_moreMenuSelectionModel;
    ThresholdSetEditor *m_thresholdSetEditor = nullptr;
};

template <class Proxy>
Proxy *PonMeterSetupContainer::makeProxy(const QString &path) const
{
    return new Proxy(m_service, path, DBusConnector::getInstance()->getDBusConnection(), nullptr);
}

#endif
