#ifndef XGROZIDIVESETUPCONTAINER_H
#define XGROZIDIVESETUPCONTAINER_H

#include "ponmetersetupcontainer.h"

#include <QList>
#include <QString>
#include <QStringList>

class ActionContainer;
class SetupBoolInterface;
class SetupMapItemInterface;
class SetupStringInterface;

// Settings object of the XG-PON meter GUI ("setupcontainer"): the shared PON meter settings of
// five wavelengths, the wavelengths' enable flags and the named wavelength selections ("views").
// Every setting property is a live view of one setting of the XG-PON measurement process; only
// the five visible units and the four list menus are held here.
class XGROZIdiveSetupContainer : public PonMeterSetupContainer
{
    Q_OBJECT
    Q_PROPERTY(QString visiblePowerUnitWlen4 READ visiblePowerUnitWlen4 WRITE setVisiblePowerUnitWlen4 NOTIFY visiblePowerUnitWlen4Changed)
    Q_PROPERTY(QString visiblePowerUnitWlen5 READ visiblePowerUnitWlen5 WRITE setVisiblePowerUnitWlen5 NOTIFY visiblePowerUnitWlen5Changed)
    Q_PROPERTY(int wlen4 READ wlen4 NOTIFY wlen4Changed)
    Q_PROPERTY(int wlen5 READ wlen5 NOTIFY wlen5Changed)
    Q_PROPERTY(QString referenceWlen4 READ referenceWlen4 WRITE setReferenceWlen4 NOTIFY referenceWlen4Changed)
    Q_PROPERTY(QString referenceWlen5 READ referenceWlen5 WRITE setReferenceWlen5 NOTIFY referenceWlen5Changed)
    Q_PROPERTY(double referenceWlen4Max READ referenceWlen4Max NOTIFY referenceWlen4MaxChanged)
    Q_PROPERTY(double referenceWlen5Max READ referenceWlen5Max NOTIFY referenceWlen5MaxChanged)
    Q_PROPERTY(double referenceWlen4Min READ referenceWlen4Min NOTIFY referenceWlen4MinChanged)
    Q_PROPERTY(double referenceWlen5Min READ referenceWlen5Min NOTIFY referenceWlen5MinChanged)
    Q_PROPERTY(QString thrsOverWlen4 READ thrsOverWlen4 WRITE setThrsOverWlen4 NOTIFY thrsOverWlen4Changed)
    Q_PROPERTY(QString thrsOverWlen5 READ thrsOverWlen5 WRITE setThrsOverWlen5 NOTIFY thrsOverWlen5Changed)
    Q_PROPERTY(QString thrsPassWlen4 READ thrsPassWlen4 WRITE setThrsPassWlen4 NOTIFY thrsPassWlen4Changed)
    Q_PROPERTY(QString thrsPassWlen5 READ thrsPassWlen5 WRITE setThrsPassWlen5 NOTIFY thrsPassWlen5Changed)
    Q_PROPERTY(QString thrsWarnWlen4 READ thrsWarnWlen4 WRITE setThrsWarnWlen4 NOTIFY thrsWarnWlen4Changed)
    Q_PROPERTY(QString thrsWarnWlen5 READ thrsWarnWlen5 WRITE setThrsWarnWlen5 NOTIFY thrsWarnWlen5Changed)
    Q_PROPERTY(QString wlenSelectionName READ wlenSelectionName WRITE setWlenSelectionName NOTIFY wlenSelectionNameChanged)
    Q_PROPERTY(bool enableWlen1 READ enableWlen1 WRITE setEnableWlen1 NOTIFY enableWlen1Changed)
    Q_PROPERTY(bool enableWlen2 READ enableWlen2 WRITE setEnableWlen2 NOTIFY enableWlen2Changed)
    Q_PROPERTY(bool enableWlen3 READ enableWlen3 WRITE setEnableWlen3 NOTIFY enableWlen3Changed)
    Q_PROPERTY(bool enableWlen4 READ enableWlen4 WRITE setEnableWlen4 NOTIFY enableWlen4Changed)
    Q_PROPERTY(bool enableWlen5 READ enableWlen5 WRITE setEnableWlen5 NOTIFY enableWlen5Changed)
    Q_PROPERTY(QStringList wlenSelectionNames READ wlenSelectionNames NOTIFY wlenSelectionNamesChanged)
    Q_PROPERTY(QList<QObject *> wlenSelSelectionModel READ wlenSelSelectionModel NOTIFY wlenSelSelectionModelChanged)
    Q_PROPERTY(QList<QObject *> referenceSelectionModel READ referenceSelectionModel NOTIFY referenceSelectionModelChanged)

public:
    explicit XGROZIdiveSetupContainer(ActionContainer *actions);
    ~XGROZIdiveSetupContainer() override;

    // The application id the GUI is built for and the bus service of its measurement process.
    static QString applicationId();
    static QString serviceName();

    QString visiblePowerUnitWlen4() const { return visiblePowerUnit(3); }
    void setVisiblePowerUnitWlen4(const QString &value) { setVisiblePowerUnit(3, value); }
    int wlen4() const { return wlen(3); }
    QString referenceWlen4() const { return reference(3); }
    void setReferenceWlen4(const QString &value) { setReference(3, value); }
    double referenceWlen4Max() const { return referenceMax(3); }
    double referenceWlen4Min() const { return referenceMin(3); }
    QString thrsOverWlen4() const { return thrsOver(3); }
    void setThrsOverWlen4(const QString &value) { setThrsOver(3, value); }
    QString thrsPassWlen4() const { return thrsPass(3); }
    void setThrsPassWlen4(const QString &value) { setThrsPass(3, value); }
    QString thrsWarnWlen4() const { return thrsWarn(3); }
    void setThrsWarnWlen4(const QString &value) { setThrsWarn(3, value); }
    QString visiblePowerUnitWlen5() const { return visiblePowerUnit(4); }
    void setVisiblePowerUnitWlen5(const QString &value) { setVisiblePowerUnit(4, value); }
    int wlen5() const { return wlen(4); }
    QString referenceWlen5() const { return reference(4); }
    void setReferenceWlen5(const QString &value) { setReference(4, value); }
    double referenceWlen5Max() const { return referenceMax(4); }
    double referenceWlen5Min() const { return referenceMin(4); }
    QString thrsOverWlen5() const { return thrsOver(4); }
    void setThrsOverWlen5(const QString &value) { setThrsOver(4, value); }
    QString thrsPassWlen5() const { return thrsPass(4); }
    void setThrsPassWlen5(const QString &value) { setThrsPass(4, value); }
    QString thrsWarnWlen5() const { return thrsWarn(4); }
    void setThrsWarnWlen5(const QString &value) { setThrsWarn(4, value); }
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
    QList<QObject *> wlenSelSelectionModel() const { return m_wlenSelSelectionModel; }
    QList<QObject *> referenceSelectionModel() const { return m_referenceSelectionModel; }

    // The enable flags by index 0..4 (wavelength 1..5).
    bool enableWlen(int i) const;
    void setEnableWlen(int i, bool value);

public slots:
    void updateWlenSelSelectionModel();
    void updateMoreMenuSelectionModel() override;
    void updateReferenceSelectionModel();

signals:
    void visiblePowerUnitWlen4Changed();
    void visiblePowerUnitWlen5Changed();
    void wlen4Changed();
    void wlen5Changed();
    void referenceWlen4Changed();
    void referenceWlen5Changed();
    void referenceWlen4MaxChanged();
    void referenceWlen5MaxChanged();
    void referenceWlen4MinChanged();
    void referenceWlen5MinChanged();
    void thrsOverWlen4Changed();
    void thrsOverWlen5Changed();
    void thrsPassWlen4Changed();
    void thrsPassWlen5Changed();
    void thrsWarnWlen4Changed();
    void thrsWarnWlen5Changed();
    void wlenSelectionNameChanged();
    void enableWlen1Changed();
    void enableWlen2Changed();
    void enableWlen3Changed();
    void enableWlen4Changed();
    void enableWlen5Changed();
    void wlenSelectionNamesChanged();
    void wlenSelSelectionModelChanged();
    void referenceSelectionModelChanged();

protected:
    StoredResultElement *storageRow(const QString &reply, const QString &dateFormatName, bool h24) const override;

private:
    SetupStringInterface *m_wlenSelName = nullptr;
    SetupBoolInterface *m_enable[maxWavelengths] = {};
    SetupMapItemInterface *m_wlenSelNames = nullptr;
    QList<QObject *> m_wlenSelSelectionModel;
    QList<QObject *> m_referenceSelectionModel;
};

#endif
