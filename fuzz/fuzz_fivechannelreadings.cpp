// Readings of the five-channel head as the XGS-PON meter (the NG-PON2 meters share the code) gets
// them from the head's kernel driver: the first byte sets the split compensation (bit 0) and the
// auto range (bit 1); the rest is one 40-byte block per measurement tick, the (range, ADC value)
// pairs of the five channels (32-bit little-endian), as the driver's "all readings" request and
// its sample-values request return them. The kernel driver is a stand-in inside this target; the
// meter's process object lives in a private instrument root with the factory data of the
// simulated head and computes its levels as on the instrument (the cycle after the sampling).
// Nothing may crash, no level is ever NaN, and a level the meter shows in range is finite.
#include "devdatamgrxgpon.h"
#include "devicenode.h"
#include "fuzz_meterhead.h"
#include "measxgpon.h"
#include "remotecommandparser.h"
#include "resultcomponentmanager.h"
#include "resultdouble.h"
#include "setupbool.h"
#include "setupcomponentmanager.h"
#include "xgponioctl.h"

#include <QtEndian>

#include <cmath>
#include <cstdint>
#include <cstring>

const remoteCommandEntry_t RemoteCommandSet[] = {{"", {0, 0, 0, 0}, nullptr}};

namespace {
char block[40] = {};
char holder[32] = {};
} // namespace

// The head's kernel driver: the current block for both reading requests (the sample-values
// request in its own order: five ranges, then five ADC values), the holder as last written, every
// other request accepted (the sampling returns at once). The node is a plain file.
int DeviceNode::ioctl(unsigned long request, void *arg)
{
    if (m_fd < 0)
        return -1;
    switch (request) {
    case XGPON_IOC_READ_ADC_ALL:
        std::memcpy(arg, block, sizeof block);
        break;
    case XGPON_IOC_READ_SAMPLE_VALUES: {
        char values[40];
        for (int n = 0; n < 5; ++n) {
            std::memcpy(values + 4 * n, block + 8 * n, 4);
            std::memcpy(values + 20 + 4 * n, block + 8 * n + 4, 4);
        }
        std::memcpy(arg, values, sizeof values);
        break;
    }
    case XGPON_IOC_GET_ACTIVE_APP:
        std::memcpy(arg, holder, sizeof holder);
        break;
    case XGPON_IOC_SET_ACTIVE_APP:
        std::memcpy(holder, arg, sizeof holder);
        holder[sizeof holder - 1] = '\0';
        break;
    default:
        break;
    }
    return 0;
}

namespace {

MeasXgpon *setUp()
{
    fuzzMeterRoot("fuzz_fivechannelreadings", "xgpon_drv");
    {
        // The simulated head's factory data (sim/xgponhead.py --app xgpon): five channels, range
        // gains -35 to -110 dB.
        DevDataMgrXgpon factory(QStringLiteral("/norv/calibfs/ConfigFile_xgpon.dat"));
        factory.setValue("wlNumb", 5);
        factory.setValue("measUpdTime", 600);
        factory.setValue("levDiff41", 20.0);
        factory.setValue("fttxTol41", 25.0);
        factory.setValue("fttxMin41", -20.0);
        const int wavelengths[5] = {1310, 1490, 1550, 1270, 1577};
        for (int n = 1; n <= 5; ++n) {
            const QByteArray w = QByteArray::number(n);
            factory.setValue(("vW" + w).constData(), wavelengths[n - 1]);
            factory.setValue(("spltIntCompW" + w).constData(), 3.0 + n / 10.0);
            factory.setValue(("adcMaxW" + w).constData(), 60000);
            factory.setValue(("adcMinW" + w).constData(), 1);
            factory.setValue(("powValMaxW" + w).constData(), 10.0);
            factory.setValue(("powValMinW" + w).constData(), -60.0);
            for (int x = 1; x <= 4; ++x) {
                factory.setValue(("gr" + QByteArray::number(x) + "W" + w).constData(), -35.0 - 25.0 * (x - 1));
                factory.setValue(("or" + QByteArray::number(x) + "W" + w).constData(), 1000 * n + x);
            }
        }
    }
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    auto *program = new MeasXgpon(QStringLiteral("xgpon"));
    program->initApp();
    program->measInit();
    return program;
}


} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static MeasXgpon *program = setUp();
    static ResultDouble *levels[5] = {};
    static bool found = [] {
        for (int n = 1; n <= 5; ++n)
            levels[n - 1] = fuzzComponent<ResultDouble>(QStringLiteral("/POW_DBM_WLEN%1").arg(n));
        return true;
    }();
    (void)found;
    static SetupBool *split = fuzzComponent<SetupBool>(QStringLiteral("/SPLT_INT_COMP_STAT"));
    static SetupBool *autoRange = fuzzComponent<SetupBool>(QStringLiteral("/RANG_AUTO"));
    for (ResultDouble *level : levels)
        if (!level)
            __builtin_trap();
    // (an empty input holds no block)
    if (size < 1 || size > 1 + 40 * 64)
        return 0;
    if (split)
        split->setValue(bool(data[0] & 1));
    if (autoRange)
        autoRange->setValue(bool(data[0] & 2));
    for (size_t at = 1; at + 40 <= size; at += 40) {
        std::memcpy(block, data + at, sizeof block);
        program->calculateAllResults();
        for (ResultDouble *level : levels)
            fuzzCheckLevel(level);
    }
    return 0;
}
