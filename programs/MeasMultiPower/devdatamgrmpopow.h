#ifndef DEVDATAMGRMPOPOW_H
#define DEVDATAMGRMPOPOW_H

#include "devdatamgr.h"

#include <QHash>
#include <QString>

// The MPO power meter's device data ("ConfigFile_mpopow.dat", 1504 bytes): the measurement cycle
// time and the 144 crosstalk values of the 12-fiber head, one per ordered pair of fibers, in the
// fixed order of the files already written.
class DevDataMgrMpoPow : public DevDataMgr
{
public:
    static const qint64 FileSize = 1504;

    explicit DevDataMgrMpoPow(const QString &path);

    // Device-data id ("/DEV_DATA_CRST_FIB<i>_FIB<j>") -> parameter name ("crstfib<i>fib<j>").
    const QHash<QString, QString> &crosstalkIdMap() const { return m_crosstalkIdMap; }

private:
    QHash<QString, QString> m_crosstalkIdMap;
};

#endif
