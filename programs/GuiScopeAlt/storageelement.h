#ifndef SCOPESTORAGEELEMENT_H
#define SCOPESTORAGEELEMENT_H

#include <QObject>
#include <QString>

// One stored inspection of the microscope's stored-results list: its ids, the display texts of its
// stored values, its zone verdicts and the user's selection mark. A write that changes a value
// emits its change signal.
class StorageElement : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString fiberID READ fiberID WRITE setFiberID NOTIFY fiberIDChanged)
    Q_PROPERTY(QString internalID READ internalID WRITE setInternalID NOTIFY internalIDChanged)
    Q_PROPERTY(QString timeStamp READ timeStamp WRITE setTimeStamp NOTIFY timeStampChanged)
    Q_PROPERTY(QString operMode READ operMode WRITE setOperMode NOTIFY operModeChanged)
    Q_PROPERTY(QString autoCenter READ autoCenter WRITE setAutoCenter NOTIFY autoCenterChanged)
    Q_PROPERTY(QString offsetX READ offsetX WRITE setOffsetX NOTIFY offsetXChanged)
    Q_PROPERTY(QString offsetY READ offsetY WRITE setOffsetY NOTIFY offsetYChanged)
    Q_PROPERTY(QString inspErr READ inspErr WRITE setInspErr NOTIFY inspErrChanged)
    Q_PROPERTY(QString inspPrfName READ inspPrfName WRITE setInspPrfName NOTIFY inspPrfNameChanged)
    Q_PROPERTY(QString inspTipName READ inspTipName WRITE setInspTipName NOTIFY inspTipNameChanged)
    Q_PROPERTY(QString passStat READ passStat WRITE setPassStat NOTIFY passStatChanged)
    Q_PROPERTY(bool selected READ selected WRITE setSelected NOTIFY selectedChanged)
    Q_PROPERTY(int zones READ zones WRITE setZones NOTIFY zonesChanged)
    Q_PROPERTY(bool zoneA READ zoneA WRITE setZoneA NOTIFY zoneAChanged)
    Q_PROPERTY(bool zoneB READ zoneB WRITE setZoneB NOTIFY zoneBChanged)
    Q_PROPERTY(bool zoneC READ zoneC WRITE setZoneC NOTIFY zoneCChanged)
    Q_PROPERTY(bool zoneD READ zoneD WRITE setZoneD NOTIFY zoneDChanged)
    Q_PROPERTY(bool zoneE READ zoneE WRITE setZoneE NOTIFY zoneEChanged)
    Q_PROPERTY(bool zoneF READ zoneF WRITE setZoneF NOTIFY zoneFChanged)
    // The letters of the zones the stored test did not judge (their verdict is stored as "--").
    Q_PROPERTY(QString unjudgedZones READ unjudgedZones WRITE setUnjudgedZones NOTIFY unjudgedZonesChanged)

public:
    explicit StorageElement(QObject *parent = nullptr) : QObject(parent) {}

    QString fiberID() const { return m_fiberID; }
    void setFiberID(const QString &value)
    {
        if (m_fiberID == value)
            return;
        m_fiberID = value;
        emit fiberIDChanged();
    }
    QString internalID() const { return m_internalID; }
    void setInternalID(const QString &value)
    {
        if (m_internalID == value)
            return;
        m_internalID = value;
        emit internalIDChanged();
    }
    QString timeStamp() const { return m_timeStamp; }
    void setTimeStamp(const QString &value)
    {
        if (m_timeStamp == value)
            return;
        m_timeStamp = value;
        emit timeStampChanged();
    }
    QString operMode() const { return m_operMode; }
    void setOperMode(const QString &value)
    {
        if (m_operMode == value)
            return;
        m_operMode = value;
        emit operModeChanged();
    }
    QString autoCenter() const { return m_autoCenter; }
    void setAutoCenter(const QString &value)
    {
        if (m_autoCenter == value)
            return;
        m_autoCenter = value;
        emit autoCenterChanged();
    }
    QString offsetX() const { return m_offsetX; }
    void setOffsetX(const QString &value)
    {
        if (m_offsetX == value)
            return;
        m_offsetX = value;
        emit offsetXChanged();
    }
    QString offsetY() const { return m_offsetY; }
    void setOffsetY(const QString &value)
    {
        if (m_offsetY == value)
            return;
        m_offsetY = value;
        emit offsetYChanged();
    }
    QString inspErr() const { return m_inspErr; }
    void setInspErr(const QString &value)
    {
        if (m_inspErr == value)
            return;
        m_inspErr = value;
        emit inspErrChanged();
    }
    QString inspPrfName() const { return m_inspPrfName; }
    void setInspPrfName(const QString &value)
    {
        if (m_inspPrfName == value)
            return;
        m_inspPrfName = value;
        emit inspPrfNameChanged();
    }
    QString inspTipName() const { return m_inspTipName; }
    void setInspTipName(const QString &value)
    {
        if (m_inspTipName == value)
            return;
        m_inspTipName = value;
        emit inspTipNameChanged();
    }
    QString passStat() const { return m_passStat; }
    void setPassStat(const QString &value)
    {
        if (m_passStat == value)
            return;
        m_passStat = value;
        emit passStatChanged();
    }
    bool selected() const { return m_selected; }
    void setSelected(bool value)
    {
        if (m_selected == value)
            return;
        m_selected = value;
        emit selectedChanged();
    }
    int zones() const { return m_zones; }
    void setZones(int value)
    {
        if (m_zones == value)
            return;
        m_zones = value;
        emit zonesChanged();
    }
    bool zoneA() const { return m_zoneA; }
    void setZoneA(bool value)
    {
        if (m_zoneA == value)
            return;
        m_zoneA = value;
        emit zoneAChanged();
    }
    bool zoneB() const { return m_zoneB; }
    void setZoneB(bool value)
    {
        if (m_zoneB == value)
            return;
        m_zoneB = value;
        emit zoneBChanged();
    }
    bool zoneC() const { return m_zoneC; }
    void setZoneC(bool value)
    {
        if (m_zoneC == value)
            return;
        m_zoneC = value;
        emit zoneCChanged();
    }
    bool zoneD() const { return m_zoneD; }
    void setZoneD(bool value)
    {
        if (m_zoneD == value)
            return;
        m_zoneD = value;
        emit zoneDChanged();
    }
    bool zoneE() const { return m_zoneE; }
    void setZoneE(bool value)
    {
        if (m_zoneE == value)
            return;
        m_zoneE = value;
        emit zoneEChanged();
    }
    bool zoneF() const { return m_zoneF; }
    void setZoneF(bool value)
    {
        if (m_zoneF == value)
            return;
        m_zoneF = value;
        emit zoneFChanged();
    }
    QString unjudgedZones() const { return m_unjudgedZones; }
    void setUnjudgedZones(const QString &value)
    {
        if (m_unjudgedZones == value)
            return;
        m_unjudgedZones = value;
        emit unjudgedZonesChanged();
    }

signals:
    void fiberIDChanged();
    void internalIDChanged();
    void timeStampChanged();
    void operModeChanged();
    void autoCenterChanged();
    void offsetXChanged();
    void offsetYChanged();
    void inspErrChanged();
    void inspPrfNameChanged();
    void inspTipNameChanged();
    void passStatChanged();
    void selectedChanged();
    void zonesChanged();
    void zoneAChanged();
    void zoneBChanged();
    void zoneCChanged();
    void zoneDChanged();
    void zoneEChanged();
    void zoneFChanged();
    void unjudgedZonesChanged();

private:
    QString m_fiberID;
    QString m_internalID;
    QString m_timeStamp;
    QString m_operMode;
    QString m_autoCenter;
    QString m_offsetX;
    QString m_offsetY;
    QString m_inspErr;
    QString m_inspPrfName;
    QString m_inspTipName;
    QString m_passStat;
    bool m_selected = false;
    int m_zones = 0;
    bool m_zoneA = false;
    bool m_zoneB = false;
    bool m_zoneC = false;
    bool m_zoneD = false;
    bool m_zoneE = false;
    bool m_zoneF = false;
    QString m_unjudgedZones;
};

#endif
