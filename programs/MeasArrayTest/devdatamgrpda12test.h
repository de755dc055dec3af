#ifndef DEVDATAMGRPDA12TEST_H
#define DEVDATAMGRPDA12TEST_H

#include "devdatamgr.h"

#include <QByteArrayList>
#include <QMap>

// Device data of the photodiode-array test (548 bytes): the two ADC limits and the range offset
// of each of the 12 fibers in four ranges, at the positions existing files use.
class DevDataMgrPda12Test : public DevDataMgr
{
public:
    static constexpr qint64 FileSize = 548;
    static constexpr int Fibers = 12;
    static constexpr int Ranges = 4;

    explicit DevDataMgrPda12Test(const QString &fileName);

    // Setting path ("/DEV_DATA_FIB1_OR1") -> parameter key ("fib1or1"), fiber-major; the key
    // texts live as long as the manager.
    const QMap<QString, const char *> &rangeKeyMap() const { return m_rangeKeyMap; }
    QStringList rangePathsInOrder() const { return m_paths; }
    // Fiber 1..12 and range 1..4 of a key such as "fib12or4"; identifier "OR" or "GR".
    static bool getRangeIndices(const QString &key, const QString &identifier, int &fiber, int &range);
    // File position of the range offset k of fiber j.
    static quint32 offsetPosition(int fiber, int range);

private:
    QByteArrayList m_keys;
    QStringList m_paths;
    QMap<QString, const char *> m_rangeKeyMap;
};

#endif
