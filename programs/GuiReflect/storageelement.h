#ifndef STORAGEELEMENT_H
#define STORAGEELEMENT_H

#include "storedresultelement.h"

// One row of the return-loss GUI's stored-result table: one stored wavelength, with the
// calibration ("User" or "Factory") it was measured with.
class StorageElement : public StoredResultElement
{
    Q_OBJECT
    Q_PROPERTY(QString calibration READ calibration WRITE setCalibration NOTIFY calibrationChanged)

public:
    using StoredResultElement::StoredResultElement;

    QString calibration() const { return m_calibration; }
    void setCalibration(const QString &value)
    {
        if (value == m_calibration)
            return;
        m_calibration = value;
        emit calibrationChanged();
    }

signals:
    void calibrationChanged();

private:
    QString m_calibration;
};

#endif
