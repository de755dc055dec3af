#ifndef HWDRIVERINTERFACE_H
#define HWDRIVERINTERFACE_H

#include "instrcore_export.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

// Base of the hardware driver of a measurement process. Setup components hand every accepted
// change to updateSettings() as the text "<value>@<setup name>".
class INSTRCORE_EXPORT HWDriverInterface : public QObject
{
    Q_OBJECT

public:
    explicit HWDriverInterface(const QString &name);
    ~HWDriverInterface() override;

    // Applies one setting to the hardware; answers whether it was applied.
    virtual bool updateSettings(QString updateString) = 0;
    // Raw values of one result, by result name.
    virtual QList<QVariant> getRawResult(QString resultName) = 0;
    // Loads the device and calibration data the driver needs.
    virtual void setDeviceData() = 0;

    // Splits "<value>@<setup name>" into m_updateSetupValue and m_updateSetupName. Setup names
    // never hold an "@", so the split is made at the last one and a value may contain "@".
    // Without an "@" both parts become null strings.
    void splitUpdateString(QString &updateString);

    QString driverName() const { return m_driverName; }
    QString updateSetupName() const { return m_updateSetupName; }
    QString updateSetupValue() const { return m_updateSetupValue; }

protected:
    QString m_updateSetupName;
    QString m_updateSetupValue;
    QString m_driverName;
};

#endif
