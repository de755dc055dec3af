#ifndef STORAGEELEMENT_H
#define STORAGEELEMENT_H

#include <QObject>
#include <QString>

// One row of the stored-result table: the display texts of one stored result and its selection
// mark. Every property can be written; a write that changes the value emits its change signal.
class StorageElement : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString fiberID MEMBER m_fiberID NOTIFY fiberIDChanged)
    Q_PROPERTY(QString internalID MEMBER m_internalID NOTIFY internalIDChanged)
    Q_PROPERTY(QString timeStamp MEMBER m_timeStamp NOTIFY timeStampChanged)
    Q_PROPERTY(QString wlen MEMBER m_wlen NOTIFY wlenChanged)
    Q_PROPERTY(QString powerDbm MEMBER m_powerDbm NOTIFY powerDbmChanged)
    Q_PROPERTY(QString powerDb MEMBER m_powerDb NOTIFY powerDbChanged)
    Q_PROPERTY(QString powerWatt MEMBER m_powerWatt NOTIFY powerWattChanged)
    Q_PROPERTY(QString passStat MEMBER m_passStat NOTIFY passStatChanged)
    Q_PROPERTY(QString thrsName MEMBER m_thrsName NOTIFY thrsNameChanged)
    Q_PROPERTY(QString thrsOver MEMBER m_thrsOver NOTIFY thrsOverChanged)
    Q_PROPERTY(QString thrsPass MEMBER m_thrsPass NOTIFY thrsPassChanged)
    Q_PROPERTY(QString thrsWarn MEMBER m_thrsWarn NOTIFY thrsWarnChanged)
    Q_PROPERTY(QString reference MEMBER m_reference NOTIFY referenceChanged)
    Q_PROPERTY(bool selected MEMBER m_selected NOTIFY selectedChanged)
    Q_PROPERTY(QString ponType MEMBER m_ponType NOTIFY ponTypeChanged)
    Q_PROPERTY(QString location MEMBER m_location NOTIFY locationChanged)
    Q_PROPERTY(QString splitterType MEMBER m_splitterType NOTIFY splitterTypeChanged)
    Q_PROPERTY(QString vendor MEMBER m_vendor NOTIFY vendorChanged)

public:
    StorageElement() = default;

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
    void ponTypeChanged();
    void locationChanged();
    void splitterTypeChanged();
    void vendorChanged();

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
    QString m_ponType;
    QString m_location;
    QString m_splitterType;
    QString m_vendor;
    bool m_selected = false;
};

#endif
