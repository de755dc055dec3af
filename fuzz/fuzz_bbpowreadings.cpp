// Readings of the broadband head as the broadband meter's driver gets them from the head's kernel
// driver: the first byte sets the head's variant (bit 0: the evaluation variant), automatic
// wavelength detection (bit 1) and the auto range (bit 2); the rest is one 12-byte reading per
// measurement tick: the range and the ADC value of the reading, then the tone frequency the head
// detected (32-bit little-endian each), as the driver's requests of that tick return them. The
// kernel driver is a stand-in inside this target (its node's requests below); the meter's
// process object lives in a private instrument root with factory data of the simulated head and
// runs its tick as on the instrument. Nothing may crash; a level the meter shows (any status but
// invalid) is a finite number, and a detected wavelength lies within the head's (800 to 1700 nm).
#include "bbpowioctl.h"
#include "devdatamgrbbpow.h"
#include "devicenode.h"
#include "fuzz_meterhead.h"
#include "measbbpow.h"
#include "remotecommandparser.h"
#include "resultcomponentmanager.h"
#include "resultdouble.h"
#include "resultint.h"
#include "resultpower.h"
#include "setupbool.h"
#include "setupcomponentmanager.h"

#include <QtEndian>

#include <cmath>
#include <cstdint>
#include <cstring>

const remoteCommandEntry_t RemoteCommandSet[] = {{"", {0, 0, 0, 0}, nullptr}};

namespace {
qint32 rangeAdc[2] = {1, 1000};
qint32 toneHz = 0;
quint8 variant = 0;
char holder[BbPowHolderFieldSize] = "bbpow";
} // namespace

// The head's kernel driver: the current reading for the reading requests, the holder as last
// written (the meter itself at start), every other request accepted. The node is a plain file.
int DeviceNode::ioctl(unsigned long request, void *arg)
{
    if (m_fd < 0)
        return -1;
    switch (request) {
    case BBPOW_IOC_GET_ADC_VALUE:
    case BBPOW_IOC_READ_RANGE_ADC:
        std::memcpy(arg, rangeAdc, sizeof rangeAdc);
        break;
    case BBPOW_IOC_GET_TONE:
        std::memcpy(arg, &toneHz, sizeof toneHz);
        break;
    case BBPOW_IOC_GET_HW_VARIANT:
        std::memcpy(arg, &variant, sizeof variant);
        break;
    case BBPOW_IOC_GET_ACTIVE_APP:
        std::memcpy(arg, holder, sizeof holder);
        break;
    case BBPOW_IOC_SET_ACTIVE_APP:
        std::memcpy(holder, arg, sizeof holder);
        holder[sizeof holder - 1] = '\0';
        break;
    default:
        break;
    }
    return 0;
}

namespace {

MeasBbPow *setUp()
{
    fuzzMeterRoot("fuzz_bbpowreadings", "bbpow_drv");
    {
        // The simulated head's factory data (sim/bbpowhead.py): six calibrated wavelengths, three
        // ranges 30 dB apart.
        DevDataMgrBbPow factory(QStringLiteral("/norv/calibfs/ConfigFile_bbpow.dat"));
        const int wavelengths[6] = {850, 1300, 1310, 1490, 1550, 1625};
        const double acf[6] = {-0.4, 0.1, 0.2, 0.4, 0.5, 0.6};
        for (int i = 1; i <= 6; ++i) {
            factory.setValue(("cWl" + QByteArray::number(i)).constData(), wavelengths[i - 1]);
            factory.setValue(("acfWl" + QByteArray::number(i)).constData(), acf[i - 1]);
        }
        factory.setValue("adcMax", 60000);
        factory.setValue("adcMin", 1);
        factory.setValue("wlMax", 1700);
        factory.setValue("wlMin", 800);
        factory.setValue("gr1", 0.0);
        factory.setValue("gr2", -30.0);
        factory.setValue("gr3", -60.0);
        factory.setValue("or11", 12);
        factory.setValue("or21", 25);
        factory.setValue("or31", 38);
        factory.setValue("measUpdTime", 300);
        factory.setValue("powValMax", 10.0);
        factory.setValue("powValMin", -60.0);
        factory.setValue("pMinALambda", -40.0);
    }
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    auto *program = new MeasBbPow(QStringLiteral("bbpow"));
    program->initApp();
    program->measInit();
    return program;
}


} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static MeasBbPow *program = setUp();
    static ResultDouble *dbm = fuzzComponent<ResultDouble>(QStringLiteral("/POW_DBM"));
    static ResultPower *levels[3] = {fuzzComponent<ResultPower>(QStringLiteral("/POW")), fuzzComponent<ResultPower>(QStringLiteral("/POW_DB")),
                                     fuzzComponent<ResultPower>(QStringLiteral("/POW_WATT"))};
    static ResultInt *wavelength = fuzzComponent<ResultInt>(QStringLiteral("/WLEN_AUTO"));
    static SetupBool *autoWavelength = fuzzComponent<SetupBool>(QStringLiteral("/AUTO_LMBD"));
    static SetupBool *autoRange = fuzzComponent<SetupBool>(QStringLiteral("/RANG_AUTO"));
    if (!dbm || !wavelength)
        __builtin_trap();
    // (an empty input holds no reading)
    if (size < 1 || size > 1 + 12 * 64)
        return 0;
    variant = data[0] & 1;
    if (autoWavelength)
        autoWavelength->setValue(bool(data[0] & 2));
    if (autoRange)
        autoRange->setValue(bool(data[0] & 4));
    for (size_t at = 1; at + 12 <= size; at += 12) {
        rangeAdc[0] = qFromLittleEndian<qint32>(data + at);
        rangeAdc[1] = qFromLittleEndian<qint32>(data + at + 4);
        toneHz = qFromLittleEndian<qint32>(data + at + 8);
        program->updateResults();
        if (dbm->getStatus() != ResultComponent::INVALID && !std::isfinite(dbm->getValue()))
            __builtin_trap();
        // (a reading of a range the head has is measured: the meter holds its head)
        if (rangeAdc[0] >= 1 && rangeAdc[0] <= 3 && dbm->getStatus() == ResultComponent::INVALID)
            __builtin_trap();
        for (ResultPower *level : levels)
            if (level && level->getStatus() != ResultComponent::INVALID && !std::isfinite(level->getValue()))
                __builtin_trap();
        if (wavelength->getStatus() != ResultComponent::INVALID && (wavelength->getValue() < 800 || wavelength->getValue() > 1700))
            __builtin_trap();
    }
    return 0;
}
