#ifndef ROZIDIVESETUPCONTAINER_H
#define ROZIDIVESETUPCONTAINER_H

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
class StorageElement;

// Context object "setupcontainer" of the PON meter GUI. Every property is a blocking read or an
// immediate write of a setting of MeasPonWatt; the change signals are the settings' own. Only
// the three visible unit texts are kept here. Besides: the threshold-set menu, the measurement
// view's more menu and the stored-result table.
class ROZIdiveSetupContainer : public SetupContainer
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

public:
    explicit ROZIdiveSetupContainer(ActionContainer *actions);
    ~ROZIdiveSetupContainer() override;

    QString measMode() const;
    void setMeasMode(const QString &value);
    QString powerUnit() const;
    void setPowerUnit(const QString &value);
    QString visiblePowerUnitWlen1() const { return m_visibleUnit[0]; }
    void setVisiblePowerUnitWlen1(const QString &value);
    QString visiblePowerUnitWlen2() const { return m_visibleUnit[1]; }
    void setVisiblePowerUnitWlen2(const QString &value);
    QString visiblePowerUnitWlen3() const { return m_visibleUnit[2]; }
    void setVisiblePowerUnitWlen3(const QString &value);
    int wlenNumber() const;
    int wlen1() const { return wlen(0); }
    int wlen2() const { return wlen(1); }
    int wlen3() const { return wlen(2); }
    QString referenceWlen1() const { return levelText(m_reference[0]); }
    void setReferenceWlen1(const QString &value) { writeLevel(m_reference[0], value); }
    QString referenceWlen2() const { return levelText(m_reference[1]); }
    void setReferenceWlen2(const QString &value) { writeLevel(m_reference[1], value); }
    QString referenceWlen3() const { return levelText(m_reference[2]); }
    void setReferenceWlen3(const QString &value) { writeLevel(m_reference[2], value); }
    double referenceWlen1Max() const { return maxOf(m_reference[0]); }
    double referenceWlen2Max() const { return maxOf(m_reference[1]); }
    double referenceWlen3Max() const { return maxOf(m_reference[2]); }
    double referenceWlen1Min() const { return minOf(m_reference[0]); }
    double referenceWlen2Min() const { return minOf(m_reference[1]); }
    double referenceWlen3Min() const { return minOf(m_reference[2]); }
    QString thresholdSetName() const;
    void setThresholdSetName(const QString &value);
    QString thrsOverWlen1() const { return levelText(m_over[0]); }
    void setThrsOverWlen1(const QString &value) { writeLevel(m_over[0], value); }
    QString thrsOverWlen2() const { return levelText(m_over[1]); }
    void setThrsOverWlen2(const QString &value) { writeLevel(m_over[1], value); }
    QString thrsOverWlen3() const { return levelText(m_over[2]); }
    void setThrsOverWlen3(const QString &value) { writeLevel(m_over[2], value); }
    QString thrsPassWlen1() const { return levelText(m_pass[0]); }
    void setThrsPassWlen1(const QString &value) { writeLevel(m_pass[0], value); }
    QString thrsPassWlen2() const { return levelText(m_pass[1]); }
    void setThrsPassWlen2(const QString &value) { writeLevel(m_pass[1], value); }
    QString thrsPassWlen3() const { return levelText(m_pass[2]); }
    void setThrsPassWlen3(const QString &value) { writeLevel(m_pass[2], value); }
    QString thrsWarnWlen1() const { return levelText(m_warn[0]); }
    void setThrsWarnWlen1(const QString &value) { writeLevel(m_warn[0], value); }
    QString thrsWarnWlen2() const { return levelText(m_warn[1]); }
    void setThrsWarnWlen2(const QString &value) { writeLevel(m_warn[1], value); }
    QString thrsWarnWlen3() const { return levelText(m_warn[2]); }
    void setThrsWarnWlen3(const QString &value) { writeLevel(m_warn[2], value); }
    QStringList thrsNames() const;
    QList<QObject *> thrsSelectionModel() const { return m_thrsSelectionModel; }
    QList<QObject *> moreMenuSelectionModel() const { return m_moreMenuSelectionModel; }

    // The column flags of the stored-result table, by index of the table below.
    enum HideFlag {
        HideDbm, HideDb, HideRef, HideTime, HideWatt, HideWlen, HideThrsEval, HideThrsName, HideThrsOver,
        HideThrsPass, HideThrsWarn, HideLinkData, HideFlagCount
    };
    bool storageHideDbm() const { return hideFlag(HideDbm); }
    void setStorageHideDbm(bool value) { setHideFlag(HideDbm, value); }
    bool storageHideDb() const { return hideFlag(HideDb); }
    void setStorageHideDb(bool value) { setHideFlag(HideDb, value); }
    bool storageHideRef() const { return hideFlag(HideRef); }
    void setStorageHideRef(bool value) { setHideFlag(HideRef, value); }
    bool storageHideTime() const { return hideFlag(HideTime); }
    void setStorageHideTime(bool value) { setHideFlag(HideTime, value); }
    bool storageHideWatt() const { return hideFlag(HideWatt); }
    void setStorageHideWatt(bool value) { setHideFlag(HideWatt, value); }
    bool storageHideWlen() const { return hideFlag(HideWlen); }
    void setStorageHideWlen(bool value) { setHideFlag(HideWlen, value); }
    bool storageHideThrsEval() const { return hideFlag(HideThrsEval); }
    void setStorageHideThrsEval(bool value) { setHideFlag(HideThrsEval, value); }
    bool storageHideThrsName() const { return hideFlag(HideThrsName); }
    void setStorageHideThrsName(bool value) { setHideFlag(HideThrsName, value); }
    bool storageHideThrsOver() const { return hideFlag(HideThrsOver); }
    void setStorageHideThrsOver(bool value) { setHideFlag(HideThrsOver, value); }
    bool storageHideThrsPass() const { return hideFlag(HideThrsPass); }
    void setStorageHideThrsPass(bool value) { setHideFlag(HideThrsPass, value); }
    bool storageHideThrsWarn() const { return hideFlag(HideThrsWarn); }
    void setStorageHideThrsWarn(bool value) { setHideFlag(HideThrsWarn, value); }
    bool storageHideLinkData() const { return hideFlag(HideLinkData); }
    void setStorageHideLinkData(bool value) { setHideFlag(HideLinkData, value); }

    // Fiber id and internal id of a stored-result descriptor ("<fiber id>.<internal id>").
    static void splitDescriptor(const QString &descriptor, QString &fiberID, QString &internalID);
    // One table row from the answer of ":STOR:RD?"; the date format name and the 24-hour flag
    // format its time stamp.
    static StorageElement *rowFromRecord(const QString &answer, const QString &dateFormat, bool h24);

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

private:
    int wlen(int i) const;
    static QString levelText(SetupDoubleInterface *proxy);
    static void writeLevel(SetupDoubleInterface *proxy, const QString &text);
    static double maxOf(SetupDoubleInterface *proxy);
    static double minOf(SetupDoubleInterface *proxy);
    bool hideFlag(HideFlag flag) const;
    void setHideFlag(HideFlag flag, bool value);
    void setVisibleUnit(int i, const QString &value);
    void clearStorageModel();

    SetupEnumInterface *m_measMode;
    SetupEnumInterface *m_powerUnit;
    SetupIntInterface *m_wlenNumber;
    SetupIntInterface *m_wlen[3];
    SetupDoubleInterface *m_reference[3];
    SetupStringInterface *m_thrsName;
    SetupDoubleInterface *m_over[3];
    SetupDoubleInterface *m_pass[3];
    SetupDoubleInterface *m_warn[3];
    SetupMapItemInterface *m_thrsNames;
    SetupBoolInterface *m_hide[HideFlagCount];
    QList<QObject *> m_thrsSelectionModel;
    QList<QObject *> m_moreMenuSelectionModel;
    QString m_visibleUnit[3];
};

#endif
