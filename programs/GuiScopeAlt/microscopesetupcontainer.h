#ifndef MICROSCOPESETUPCONTAINER_H
#define MICROSCOPESETUPCONTAINER_H

#include "setupcontainer.h"

#include <QVariantList>

class SetupBoolInterface;
class SetupEnumInterface;
class SetupIntInterface;
class SetupMapItemInterface;
class SetupStringInterface;
class StorageElement;

// Context object "setupcontainer" of the microscope GUI: the settings of the GUI's own microscope
// process (GuiScope: RAZEDU, GuiScopeAlt: ZOV), the profile and tip menus built from the process's
// name maps, and the stored results chosen for viewing. Nothing is cached.
class MicroScopeSetupContainer : public SetupContainer
{
    Q_OBJECT
    Q_PROPERTY(QString profileName READ profileName WRITE setProfileName NOTIFY profileNameChanged)
    Q_PROPERTY(QString tipName READ tipName WRITE setTipName NOTIFY tipNameChanged)
    Q_PROPERTY(QString devButton READ devButton WRITE setDevButton NOTIFY devButtonChanged)
    Q_PROPERTY(QString operMode READ operMode WRITE setOperMode NOTIFY operModeChanged)
    Q_PROPERTY(int frameSeqNumb READ frameSeqNumb NOTIFY frameSeqNumbChanged)
    Q_PROPERTY(int ledBrightness READ ledBrightness WRITE setLedBrightness NOTIFY ledBrightnessChanged)
    Q_PROPERTY(bool overlayShow READ overlayShow WRITE setOverlayShow NOTIFY overlayShowChanged)
    Q_PROPERTY(bool scopeConnected READ scopeConnected NOTIFY scopeConnectedChanged)
    Q_PROPERTY(bool scopeDetected READ scopeDetected NOTIFY scopeDetectedChanged)
    Q_PROPERTY(bool scopeBad READ scopeBad NOTIFY scopeBadChanged)
    Q_PROPERTY(bool fqmEnable READ fqmEnable WRITE setFqmEnable NOTIFY fqmEnableChanged)
    Q_PROPERTY(bool scopeHighMagn READ scopeHighMagn WRITE setScopeHighMagn NOTIFY scopeHighMagnChanged)
    Q_PROPERTY(bool autoCenter READ autoCenter WRITE setAutoCenter NOTIFY autoCenterChanged)
    Q_PROPERTY(bool idleMode READ idleMode WRITE setIdleMode NOTIFY idleModeChanged)
    Q_PROPERTY(bool inspTableShow READ inspTableShow WRITE setInspTableShow NOTIFY inspTableShowChanged)
    Q_PROPERTY(bool imgFrzeBusy READ imgFrzeBusy NOTIFY imgFrzeBusyChanged)
    Q_PROPERTY(bool imgTestBusy READ imgTestBusy NOTIFY imgTestBusyChanged)
    Q_PROPERTY(bool inspError READ inspError NOTIFY inspErrorChanged)
    // The text of the last test's error code ("NO_ERROR", "PASS_FAIL_NOT_SUPPORTED", ...).
    Q_PROPERTY(QString inspErrorCode READ inspErrorCode NOTIFY inspErrorCodeChanged)
    Q_PROPERTY(bool q7200Detected READ q7200Detected NOTIFY q7200DetectedChanged)
    Q_PROPERTY(int offsetX READ offsetX WRITE setOffsetX NOTIFY offsetXChanged)
    Q_PROPERTY(int offsetY READ offsetY WRITE setOffsetY NOTIFY offsetYChanged)
    Q_PROPERTY(bool storageHideTime READ storageHideTime WRITE setStorageHideTime NOTIFY storageHideTimeChanged)
    Q_PROPERTY(bool storageHideInspPrfName READ storageHideInspPrfName WRITE setStorageHideInspPrfName NOTIFY storageHideInspPrfNameChanged)
    Q_PROPERTY(bool storageHideInspTipName READ storageHideInspTipName WRITE setStorageHideInspTipName NOTIFY storageHideInspTipNameChanged)
    Q_PROPERTY(bool storageHidePicEval READ storageHidePicEval WRITE setStorageHidePicEval NOTIFY storageHidePicEvalChanged)
    Q_PROPERTY(bool storageHideLinkData READ storageHideLinkData WRITE setStorageHideLinkData NOTIFY storageHideLinkDataChanged)
    Q_PROPERTY(QList<QObject *> profileSelectionModel READ profileSelectionModel NOTIFY profileSelectionModelChanged)
    Q_PROPERTY(QList<QObject *> tipSelectionModel READ tipSelectionModel NOTIFY tipSelectionModelChanged)
    Q_PROPERTY(QStringList selectedMeasurements READ selectedMeasurements WRITE setSelectedMeasurements NOTIFY selectedMeasurementsChanged)
    Q_PROPERTY(QStringList selectedMeasurementOffsetX READ selectedMeasurementOffsetX WRITE setSelectedMeasurementOffsetX NOTIFY selectedMeasurementOffsetXChanged)
    Q_PROPERTY(QStringList selectedMeasurementOffsetY READ selectedMeasurementOffsetY WRITE setSelectedMeasurementOffsetY NOTIFY selectedMeasurementOffsetYChanged)
    Q_PROPERTY(int selectedMeasurementIndex READ selectedMeasurementIndex WRITE setSelectedMeasurementIndex NOTIFY selectedMeasurementIndexChanged)
    Q_PROPERTY(QVariantList selectedMeasurementModelIndexes READ selectedMeasurementModelIndexes WRITE setSelectedMeasurementModelIndexes NOTIFY selectedMeasurementModelIndexesChanged)

public:
    MicroScopeSetupContainer(const QString &appId, ActionContainer *actions);
    ~MicroScopeSetupContainer() override;

    QString appID() const override { return m_appId; }

    QString profileName() const;
    void setProfileName(const QString &value);
    QString tipName() const;
    void setTipName(const QString &value);
    QString devButton() const;
    void setDevButton(const QString &value);
    QString operMode() const;
    void setOperMode(const QString &value);
    int frameSeqNumb() const;
    int ledBrightness() const;
    void setLedBrightness(int value);
    int offsetX() const;
    void setOffsetX(int value);
    int offsetY() const;
    void setOffsetY(int value);

    bool overlayShow() const { return readBool(OverlayShow); }
    void setOverlayShow(bool v) { writeBool(OverlayShow, v); }
    bool scopeConnected() const { return readBool(ScopeConnected); }
    bool scopeDetected() const { return readBool(ScopeDetected); }
    bool scopeBad() const { return readBool(ScopeBad); }
    bool fqmEnable() const { return readBool(FqmEnable); }
    void setFqmEnable(bool v) { writeBool(FqmEnable, v); }
    bool scopeHighMagn() const { return readBool(ScopeHighMagn); }
    void setScopeHighMagn(bool v) { writeBool(ScopeHighMagn, v); }
    bool autoCenter() const { return readBool(AutoCenter); }
    void setAutoCenter(bool v) { writeBool(AutoCenter, v); }
    bool idleMode() const { return readBool(IdleMode); }
    void setIdleMode(bool v) { writeBool(IdleMode, v); }
    bool inspTableShow() const { return readBool(InspTableShow); }
    void setInspTableShow(bool v) { writeBool(InspTableShow, v); }
    bool imgFrzeBusy() const { return readBool(ImgFrzeBusy); }
    bool imgTestBusy() const { return readBool(ImgTestBusy); }
    bool inspError() const { return readBool(InspError); }
    QString inspErrorCode() const;
    bool q7200Detected() const { return readBool(Q7200Detected); }
    bool storageHideTime() const { return readBool(StorageHideTime); }
    void setStorageHideTime(bool v) { writeBool(StorageHideTime, v); }
    bool storageHideInspPrfName() const { return readBool(StorageHideInspPrfName); }
    void setStorageHideInspPrfName(bool v) { writeBool(StorageHideInspPrfName, v); }
    bool storageHideInspTipName() const { return readBool(StorageHideInspTipName); }
    void setStorageHideInspTipName(bool v) { writeBool(StorageHideInspTipName, v); }
    bool storageHidePicEval() const { return readBool(StorageHidePicEval); }
    void setStorageHidePicEval(bool v) { writeBool(StorageHidePicEval, v); }
    bool storageHideLinkData() const { return readBool(StorageHideLinkData); }
    void setStorageHideLinkData(bool v) { writeBool(StorageHideLinkData, v); }

    QList<QObject *> profileSelectionModel() const { return m_profileModel; }
    QList<QObject *> tipSelectionModel() const { return m_tipModel; }

    QStringList selectedMeasurements() const { return m_selectedMeasurements; }
    void setSelectedMeasurements(const QStringList &value);
    QStringList selectedMeasurementOffsetX() const { return m_selectedOffsetX; }
    void setSelectedMeasurementOffsetX(const QStringList &value);
    QStringList selectedMeasurementOffsetY() const { return m_selectedOffsetY; }
    void setSelectedMeasurementOffsetY(const QStringList &value);
    int selectedMeasurementIndex() const { return m_selectedIndex; }
    void setSelectedMeasurementIndex(int value);
    QVariantList selectedMeasurementModelIndexes() const { return m_selectedModelIndexes; }
    void setSelectedMeasurementModelIndexes(const QVariantList &value);

    // One stored-result row from the ":STOR:RD?" answer of a result, or none for an empty answer.
    // The time stamp is written in the date format dateFormatName (read only when a time is stored).
    static StorageElement *rowFromRecord(const QString &fiberId, const QString &internalId, const QString &reply,
                                         const std::function<QPair<QString, bool>()> &dateFormat);
    // The stored value of each item of a ":STOR:RD?" answer by key: all text after the item's
    // first ",".
    static QMap<QString, QString> storedValues(const QString &reply);

public slots:
    void updateProfileSelectionModel();
    void updateTipSelectionModel();
    void updateStorageModel(QString action, int index, int count, QStringList elemList) override;

signals:
    void frameSeqNumbChanged();
    void ledBrightnessChanged();
    void scopeConnectedChanged();
    void scopeDetectedChanged();
    void scopeBadChanged();
    void overlayShowChanged();
    void fqmEnableChanged();
    void scopeHighMagnChanged();
    void devButtonChanged();
    void autoCenterChanged();
    void idleModeChanged();
    void inspTableShowChanged();
    void profileNameChanged();
    void profileNamesChanged();
    void profileSelectionModelChanged();
    void tipNameChanged();
    void tipNamesChanged();
    void tipSelectionModelChanged();
    void operModeChanged();
    void imgFrzeBusyChanged();
    void imgTestBusyChanged();
    void q7200DetectedChanged();
    void selectedMeasurementsChanged();
    void selectedMeasurementOffsetXChanged();
    void selectedMeasurementOffsetYChanged();
    void selectedMeasurementIndexChanged();
    void selectedMeasurementModelIndexesChanged();
    void storageHideTimeChanged();
    void storageHideInspPrfNameChanged();
    void storageHideInspTipNameChanged();
    void storageHidePicEvalChanged();
    void storageHideLinkDataChanged();
    void inspErrorChanged();
    void inspErrorCodeChanged();
    void offsetXChanged();
    void offsetYChanged();

private:
    // The boolean settings in the order their proxies are made.
    enum BoolSetting {
        ScopeConnected, ScopeDetected, ScopeBad, FqmEnable, ScopeHighMagn, AutoCenter, IdleMode, InspTableShow,
        OverlayShow, ImgFrzeBusy, ImgTestBusy, Q7200Detected, InspError, StorageHideTime, StorageHideInspPrfName,
        StorageHideInspTipName, StorageHidePicEval, StorageHideLinkData, BoolSettingCount
    };
    bool readBool(BoolSetting which) const;
    void writeBool(BoolSetting which, bool value);
    void rebuildModel(SetupMapItemInterface *names, QList<QObject *> &model);

    QString m_appId;
    SetupStringInterface *m_profileName = nullptr;
    SetupMapItemInterface *m_profileNames = nullptr;
    SetupStringInterface *m_tipName = nullptr;
    SetupMapItemInterface *m_tipNames = nullptr;
    SetupEnumInterface *m_devButton = nullptr;
    SetupEnumInterface *m_inspErrCode = nullptr;
    SetupEnumInterface *m_operMode = nullptr;
    SetupIntInterface *m_frameSeqNumb = nullptr;
    SetupIntInterface *m_ledBrightness = nullptr;
    SetupBoolInterface *m_bools[BoolSettingCount] = {};
    // The value a change announces, while it is announced (-1 otherwise).
    signed char m_announced[BoolSettingCount];
    SetupIntInterface *m_offsetX = nullptr;
    SetupIntInterface *m_offsetY = nullptr;
    QList<QObject *> m_profileModel;
    QList<QObject *> m_tipModel;
    QStringList m_selectedMeasurements;
    QStringList m_selectedOffsetX;
    QStringList m_selectedOffsetY;
    int m_selectedIndex = 0;
    QVariantList m_selectedModelIndexes;
};

#endif
