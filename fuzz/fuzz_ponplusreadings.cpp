// Readings of the PON extended head as the PON extended meter gets them from the head's kernel
// driver: the first byte sets the split compensation (bit 0) and the auto range (bit 1); the rest
// is one 52-byte measurement record per tick (the 13 words of the driver's measurement request,
// 32-bit little-endian: the three wavelengths' ranges, the ADC readings reported with them, the
// ADC values of the power, the temperature code, ...), turned into the three levels as the meter's
// cycle turns them. The meter's process object lives in a private instrument root with the
// factory data of the simulated head and no bus (its other requests fail at once). Nothing may
// crash, no level is ever NaN, and a level the meter shows as measured (in range) is a finite number.
#include "devdatamgrponextended.h"
#include "fuzz_meterhead.h"
#include "kpv430ioctl.h"
#include "measponplus.h"
#include "remotecommandparser.h"
#include "resultcomponentmanager.h"
#include "resultdouble.h"
#include "setupbool.h"
#include "setupcomponentmanager.h"

#include <QtEndian>

#include <cmath>
#include <cstdint>

namespace {

MeasPonPlus *setUp()
{
    fuzzMeterRoot("fuzz_ponplusreadings");
    {
        // The simulated head's factory data (sim/ponplushead.py): 1310, 1490 and 1550 nm, range
        // gains -10 to -70 dB, no wavelength correction.
        DevDataMgrPonExtended factory(QStringLiteral("/norv/calibfs/ConfigFile_ponextended.dat"));
        factory.setConfigVersionNumber(1);
        factory.setValue("wlNumb", 3);
        factory.setValue("vW1", 1310);
        factory.setValue("vW2", 1490);
        factory.setValue("vW3", 1550);
        factory.setValue("measUpdTime", 750);
        factory.setValue("levDiff23Id", 15.0);
        factory.setValue("levDiff32Id", 30.0);
        factory.setValue("powValNsnsMinW2", -45.0);
        for (int w = 1; w <= 3; ++w) {
            const QByteArray n = QByteArray::number(w);
            for (int r = 1; r <= 4; ++r)
                factory.setValue(("gr" + QByteArray::number(r) + "W" + n).constData(), -10.0 - 20.0 * (r - 1));
            factory.setValue(("powValMaxW" + n).constData(), 5.0);
            factory.setValue(("powValMinW" + n).constData(), w == 2 ? -40.0 : -50.0);
            factory.setValue(("spltIntCompW" + n).constData(), 3.5);
        }
    }
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    auto *program = new MeasPonPlus(QStringLiteral("ponextended"));
    program->initApp();
    return program;
}


} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static MeasPonPlus *program = setUp();
    static ResultDouble *levels[3] = {fuzzComponent<ResultDouble>(QStringLiteral("/POW_DBM_WLEN1")),
                                      fuzzComponent<ResultDouble>(QStringLiteral("/POW_DBM_WLEN2")),
                                      fuzzComponent<ResultDouble>(QStringLiteral("/POW_DBM_WLEN3"))};
    static SetupBool *split = fuzzComponent<SetupBool>(QStringLiteral("/SPLT_INT_COMP_STAT"));
    static SetupBool *autoRange = fuzzComponent<SetupBool>(QStringLiteral("/RANG_AUTO"));
    for (ResultDouble *level : levels)
        if (!level)
            __builtin_trap();
    // (an empty input holds no record)
    if (size < 1 || size > 1 + 52 * 64)
        return 0;
    if (split)
        split->setValue(bool(data[0] & 1));
    if (autoRange)
        autoRange->setValue(bool(data[0] & 2));
    for (size_t at = 1; at + 52 <= size; at += 52) {
        MeasDataRecord record;
        for (int i = 0; i < 13; ++i)
            record.word[i] = qFromLittleEndian<qint32>(data + at + 4 * i);
        program->updatePowerResults(record, 0);
        for (ResultDouble *level : levels)
            fuzzCheckLevel(level);
    }
    return 0;
}
