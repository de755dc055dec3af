#ifndef STORAGEELEMENT_H
#define STORAGEELEMENT_H

#include <QObject>
#include <QString>

// One row of a broadband power meter's stored-result table: the display texts of one stored
// result and the user's mark. Every property can be written; a write that changes the value
// emits its change signal once, an equal write emits nothing.
class StorageElement : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString fiberID READ fiberID WRITE setFiberID NOTIFY fiberIDChanged)
    Q_PROPERTY(QString internalID READ internalID WRITE setInternalID NOTIFY internalIDChanged)
    Q_PROPERTY(QString timeStamp READ timeStamp WRITE setTimeStamp NOTIFY timeStampChanged)
    Q_PROPERTY(QString wlen READ wlen WRITE setWlen NOTIFY wlenChanged)
    Q_PROPERTY(QString powerDbm READ powerDbm WRITE setPowerDbm NOTIFY powerDbmChanged)
    Q_PROPERTY(QString powerDb READ powerDb WRITE setPowerDb NOTIFY powerDbChanged)
    Q_PROPERTY(QString powerWatt READ powerWatt WRITE setPowerWatt NOTIFY powerWattChanged)
    Q_PROPERTY(QString reference READ reference WRITE setReference NOTIFY referenceChanged)
    Q_PROPERTY(QString passStat READ passStat WRITE setPassStat NOTIFY passStatChanged)
    Q_PROPERTY(bool autoLambdaDetected READ autoLambdaDetected WRITE setAutoLambdaDetected NOTIFY autoLambdaDetectedChanged)
    Q_PROPERTY(bool selected READ selected WRITE setSelected NOTIFY selectedChanged)
    Q_PROPERTY(QString tone READ tone WRITE setTone NOTIFY toneChanged)
    Q_PROPERTY(QString thrsPass READ thrsPass WRITE setThrsPass NOTIFY thrsPassChanged)

public:
    StorageElement() = default;

    QString fiberID() const { return m_fiberID; }
    void setFiberID(const QString &v) { change(m_fiberID, v, &StorageElement::fiberIDChanged); }
    QString internalID() const { return m_internalID; }
    void setInternalID(const QString &v) { change(m_internalID, v, &StorageElement::internalIDChanged); }
    QString timeStamp() const { return m_timeStamp; }
    void setTimeStamp(const QString &v) { change(m_timeStamp, v, &StorageElement::timeStampChanged); }
    QString wlen() const { return m_wlen; }
    void setWlen(const QString &v) { change(m_wlen, v, &StorageElement::wlenChanged); }
    QString powerDbm() const { return m_powerDbm; }
    void setPowerDbm(const QString &v) { change(m_powerDbm, v, &StorageElement::powerDbmChanged); }
    QString powerDb() const { return m_powerDb; }
    void setPowerDb(const QString &v) { change(m_powerDb, v, &StorageElement::powerDbChanged); }
    QString powerWatt() const { return m_powerWatt; }
    void setPowerWatt(const QString &v) { change(m_powerWatt, v, &StorageElement::powerWattChanged); }
    QString reference() const { return m_reference; }
    void setReference(const QString &v) { change(m_reference, v, &StorageElement::referenceChanged); }
    QString passStat() const { return m_passStat; }
    void setPassStat(const QString &v) { change(m_passStat, v, &StorageElement::passStatChanged); }
    bool autoLambdaDetected() const { return m_autoLambdaDetected; }
    void setAutoLambdaDetected(bool v) { change(m_autoLambdaDetected, v, &StorageElement::autoLambdaDetectedChanged); }
    bool selected() const { return m_selected; }
    void setSelected(bool v) { change(m_selected, v, &StorageElement::selectedChanged); }
    QString tone() const { return m_tone; }
    void setTone(const QString &v) { change(m_tone, v, &StorageElement::toneChanged); }
    QString thrsPass() const { return m_thrsPass; }
    void setThrsPass(const QString &v) { change(m_thrsPass, v, &StorageElement::thrsPassChanged); }

signals:
    void fiberIDChanged();
    void internalIDChanged();
    void timeStampChanged();
    void wlenChanged();
    void powerDbmChanged();
    void powerDbChanged();
    void powerWattChanged();
    void referenceChanged();
    void passStatChanged();
    void autoLambdaDetectedChanged();
    void selectedChanged();
    void toneChanged();
    void thrsPassChanged();

private:
    template <typename T>
    void change(T &member, const T &value, void (StorageElement::*signal)())
    {
        if (member == value)
            return;
        member = value;
        emit(this->*signal)();
    }

    QString m_fiberID;
    QString m_internalID;
    QString m_timeStamp;
    QString m_wlen;
    QString m_powerDbm;
    QString m_powerDb;
    QString m_powerWatt;
    QString m_reference;
    QString m_passStat;
    bool m_autoLambdaDetected = false;
    bool m_selected = false;
    QString m_tone;
    QString m_thrsPass;
};

#endif
