#ifndef DEVDATAMGRMPOSOURCE_H
#define DEVDATAMGRMPOSOURCE_H

#include "devdatamgr.h"

#include <QHash>
#include <QString>

// The calibration of the MPO source optics as a whole ("ConfigFile_revo1mfs.dat", 480 bytes):
// power and DAC limits, current calibration, wavelengths, auto-lambda frequencies, output type,
// TIA positions, optical-switch delay and temperature coefficients. Read by all three MPO source
// programs.
class DevDataMgrRevo1Mfs : public DevDataMgr
{
public:
    static const qint64 FileSize = 480;
    explicit DevDataMgrRevo1Mfs(const QString &path);
};

// The per-fiber calibration of the 12-fiber MPO source ("ConfigFile_mposource.dat", 484 bytes): a
// DAC value per wavelength and fiber (a 16-bit value in a 4-byte slot, in the fixed slot order of
// the files already written), the cycle time, current calibration and power limits.
class DevDataMgrMpoSource : public DevDataMgr
{
public:
    static const qint64 FileSize = 484;
    explicit DevDataMgrMpoSource(const QString &path);

    // Device-data id ("/DEV_DATA_SOUR_DAC_CAL_WLEN<w>_FIB<f>") -> parameter name ("dacwlen<w>fib<f>").
    const QHash<QString, QString> &wlenFibTable() const { return m_wlenFibTable; }

private:
    QHash<QString, QString> m_wlenFibTable;
};

#endif
