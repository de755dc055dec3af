#ifndef STOREDRESULTELEMENT_H
#define STOREDRESULTELEMENT_H

#include "viewkit_export.h"

#include <QObject>
#include <QString>

class StoredRecord;

// One row of a power meter's stored-result table: the display texts of one stored result and
// its selection mark. Every property can be written; a write that changes the value emits its
// change signal. Each program's StorageElement derives from it.
class VIEWKIT_EXPORT StoredResultElement : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString fiberID READ fiberID WRITE setFiberID NOTIFY fiberIDChanged)
    Q_PROPERTY(QString internalID READ internalID WRITE setInternalID NOTIFY internalIDChanged)
    Q_PROPERTY(QString timeStamp READ timeStamp WRITE setTimeStamp NOTIFY timeStampChanged)
    Q_PROPERTY(QString wlen READ wlen WRITE setWlen NOTIFY wlenChanged)
    Q_PROPERTY(QString powerDbm READ powerDbm WRITE setPowerDbm NOTIFY powerDbmChanged)
    Q_PROPERTY(QString powerDb READ powerDb WRITE setPowerDb NOTIFY powerDbChanged)
    Q_PROPERTY(QString powerWatt READ powerWatt WRITE setPowerWatt NOTIFY powerWattChanged)
    Q_PROPERTY(QString passStat READ passStat WRITE setPassStat NOTIFY passStatChanged)
    Q_PROPERTY(QString thrsName READ thrsName WRITE setThrsName NOTIFY thrsNameChanged)
    Q_PROPERTY(QString thrsOver READ thrsOver WRITE setThrsOver NOTIFY thrsOverChanged)
    Q_PROPERTY(QString thrsPass READ thrsPass WRITE setThrsPass NOTIFY thrsPassChanged)
    Q_PROPERTY(QString thrsWarn READ thrsWarn WRITE setThrsWarn NOTIFY thrsWarnChanged)
    Q_PROPERTY(QString reference READ reference WRITE setReference NOTIFY referenceChanged)
    Q_PROPERTY(bool selected READ selected WRITE setSelected NOTIFY selectedChanged)

public:
    explicit StoredResultElement(QObject *parent = nullptr);

    QString fiberID() const { return m_fiberID; }
    void setFiberID(const QString &value);
    QString internalID() const { return m_internalID; }
    void setInternalID(const QString &value);
    QString timeStamp() const { return m_timeStamp; }
    void setTimeStamp(const QString &value);
    QString wlen() const { return m_wlen; }
    void setWlen(const QString &value);
    QString powerDbm() const { return m_powerDbm; }
    void setPowerDbm(const QString &value);
    QString powerDb() const { return m_powerDb; }
    void setPowerDb(const QString &value);
    QString powerWatt() const { return m_powerWatt; }
    void setPowerWatt(const QString &value);
    QString passStat() const { return m_passStat; }
    void setPassStat(const QString &value);
    QString thrsName() const { return m_thrsName; }
    void setThrsName(const QString &value);
    QString thrsOver() const { return m_thrsOver; }
    void setThrsOver(const QString &value);
    QString thrsPass() const { return m_thrsPass; }
    void setThrsPass(const QString &value);
    QString thrsWarn() const { return m_thrsWarn; }
    void setThrsWarn(const QString &value);
    QString reference() const { return m_reference; }
    void setReference(const QString &value);
    bool selected() const { return m_selected; }
    void setSelected(bool value);

    // Sets the texts of a PON meter's row from its stored records and the user's date format
    // (the ids are set apart): the "/..._WLEN" keys of the PON meters.
    void setPonTexts(const StoredRecord &record, const QString &dateFormatName, bool h24);

signals:
    void fiberIDChanged();
    void internalIDChanged();
    void timeStampChanged();
    void wlenChanged();
    void powerDbmChanged();
    void powerDbChanged();
    void powerWattChanged();
    void passStatChanged();
    void thrsNameChanged();
    void thrsOverChanged();
    void thrsPassChanged();
    void thrsWarnChanged();
    void referenceChanged();
    void selectedChanged();

private:
    QString m_fiberID;
    QString m_internalID;
    QString m_timeStamp;
    QString m_wlen;
    QString m_powerDbm;
    QString m_powerDb;
    QString m_powerWatt;
    QString m_passStat;
    QString m_thrsName;
    QString m_thrsOver;
    QString m_thrsPass;
    QString m_thrsWarn;
    QString m_reference;
    bool m_selected = false;
};

#endif
