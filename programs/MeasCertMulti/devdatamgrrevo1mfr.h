#ifndef DEVDATAMGRREVO1MFR_H
#define DEVDATAMGRREVO1MFR_H

#include "devdatamgr.h"

#include <QHash>
#include <QString>

// The calibration and tuning data of the MPO Tier 1 receiver ("ConfigFile_revo1mfr.dat", 1656
// bytes): calibration wavelengths, per-fiber wavelength factors, range factors and offsets, the
// ADC limits and the fixed parameters behind the common header. The MPO power and polarity meters
// read the same file through this class, so the layout is fixed.
class DevDataMgrRevo1Mfr : public DevDataMgr
{
public:
    static const qint64 FileSize = 1656;

    explicit DevDataMgrRevo1Mfr(const QString &path);
    ~DevDataMgrRevo1Mfr() override = default;

    // "fib<f>gr<r>" / "fib<f>or<r>" with the range identifier "GR" / "OR": the fiber (1..12) and
    // range (1..4). The fiber tag is removed from `name` in place.
    bool getParameterIndices(QString &name, QString range, uint &fiber, uint &index);

    // Device-data id ("/DEV_DATA_FIB<f>_GR<r>", ...) -> parameter name.
    const QHash<QString, QString> &grIdMap() const { return m_grIdMap; }
    const QHash<QString, QString> &orIdMap() const { return m_orIdMap; }
    const QHash<QString, QString> &acfIdMap() const { return m_acfIdMap; }

    const QString fiberTag = QStringLiteral("fib");
    const QString orTag = QStringLiteral("or");
    const QString grTag = QStringLiteral("gr");

private:
    QHash<QString, QString> m_grIdMap;
    QHash<QString, QString> m_orIdMap;
    QHash<QString, QString> m_acfIdMap;
};

#endif
