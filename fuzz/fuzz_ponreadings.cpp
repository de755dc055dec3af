// Readings of the PON head as the PON meter's driver gets them from the head's kernel driver:
// the first byte sets the split compensation (bit 0) and the auto range (bit 1); the rest is
// one 24-byte reading per measurement tick, as the driver's "all readings" request returns it
// (the ranges of wavelengths 1 to 3, then their ADC values, 32-bit little-endian), each of the
// single-wavelength requests of that tick answering its wavelength's pair. The kernel driver is
// a stand-in inside this target (its node's requests below); the meter's
// process object lives in a private instrument root with factory data of a three-wavelength
// head and runs its tick as on the instrument. Nothing may crash, and a level the meter shows
// (any status but invalid) is a finite number.
#include "devdatamgrpon.h"
#include "devicenode.h"
#include "fuzz_qt.h"
#include "measponcust.h"
#include "ponioctl.h"
#include "remotecommandparser.h"
#include "resultcomponent.h"
#include "resultcomponentmanager.h"
#include "resultdouble.h"
#include "setupbool.h"
#include "setupcomponentmanager.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {
PonAdcReadingAll reading;
char holder[PonHolderFieldSize] = {};
} // namespace

// The head's kernel driver: the current reading for the reading requests, the holder name as
// last written, every other request accepted. The node opens and closes as the library opens
// it (the root's "/dev/pon_drv" is a plain file, so no simulated driver is asked).
int DeviceNode::ioctl(unsigned long request, void *arg)
{
    if (m_fd < 0)
        return -1;
    switch (request) {
    case PON_IOC_GET_ADC_ALL:
        std::memcpy(arg, &reading, sizeof reading);
        break;
    case PON_IOC_GET_ADC_WLEN1:
    case PON_IOC_GET_ADC_WLEN2:
    case PON_IOC_GET_ADC_WLEN3: {
        const int n = int(request - PON_IOC_GET_ADC_WLEN1);
        PonAdcReading one{reading.range[n], reading.adcValue[n]};
        std::memcpy(arg, &one, sizeof one);
        break;
    }
    case PON_IOC_GET_HOLDER:
        std::memcpy(arg, holder, sizeof holder);
        break;
    case PON_IOC_SET_HOLDER:
        std::memcpy(holder, arg, sizeof holder);
        holder[sizeof holder - 1] = '\0';
        break;
    default:
        break;
    }
    return 0;
}

namespace {

MeasPonCust *setUp()
{
    fuzzQtSetUp("fuzz_ponreadings");
    static QTemporaryDir root;
    if (!root.isValid() || !QDir().mkpath(root.filePath(QStringLiteral("norv/calibfs")))
        || !QDir().mkpath(root.filePath(QStringLiteral("dev"))) || !QDir().mkpath(root.filePath(QStringLiteral("var/tmp"))))
        __builtin_trap();
    qputenv("INSTR_ROOT", root.path().toLocal8Bit());
    {
        // A three-wavelength head: 1310, 1490 and 1550 nm, four ranges 20 dB apart.
        DevDataMgrPon factory(QStringLiteral("/norv/calibfs/ConfigFile_poncust.dat"));
        factory.setValue("wlNumb", 3);
        const int wavelengths[3] = {1310, 1490, 1550};
        for (int n = 1; n <= 3; ++n) {
            const QByteArray w = QByteArray::number(n);
            factory.setValue(("vW" + w).constData(), wavelengths[n - 1]);
            factory.setValue(("acfW" + w).constData(), 0.25 * n);
            factory.setValue(("adcMinW" + w).constData(), 100);
            factory.setValue(("adcMaxW" + w).constData(), 60000);
            factory.setValue(("powValMinW" + w).constData(), -60.0);
            factory.setValue(("powValMaxW" + w).constData(), 10.0);
            factory.setValue(("spltIntCompW" + w).constData(), 3.5);
            for (int r = 1; r <= 4; ++r) {
                const QByteArray gain = "gr" + QByteArray::number(r) + "W" + w;
                factory.setValue(gain.constData(), -20.0 * r);
                factory.setValue(("or" + QByteArray::number(r) + "W" + w).constData(), 50000);
            }
        }
        factory.setValue("measUpdTime", 250);
    }
    QFile node(root.filePath(QStringLiteral("dev/pon_drv")));
    if (!node.open(QIODevice::WriteOnly))
        __builtin_trap();
    node.close();
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    auto *program = new MeasPonCust(QStringLiteral("poncust"));
    program->initApp();
    program->measInit();
    return program;
}

template<typename T> T *component(const QString &path)
{
    if constexpr (std::is_base_of<ResultComponent, T>::value)
        return dynamic_cast<T *>(ResultComponentManager::getInstance()->getResultItemPtr(path));
    else
        return dynamic_cast<T *>(SetupComponentManager::getInstance()->getSetupItemPtr(path));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static MeasPonCust *program = setUp();
    static ResultDouble *levels[3] = {component<ResultDouble>(QStringLiteral("/POW_DBM_WLEN1")),
                                      component<ResultDouble>(QStringLiteral("/POW_DBM_WLEN2")),
                                      component<ResultDouble>(QStringLiteral("/POW_DBM_WLEN3"))};
    static SetupBool *split = component<SetupBool>(QStringLiteral("/SPLT_INT_COMP_STAT"));
    static SetupBool *autoRange = component<SetupBool>(QStringLiteral("/RANG_AUTO"));
    for (ResultDouble *level : levels)
        if (!level)
            __builtin_trap();
    if (size < 1 || size > 1 + 24 * 64)
        return 0;
    if (split)
        split->setValue(bool(data[0] & 1));
    if (autoRange)
        autoRange->setValue(bool(data[0] & 2));
    for (size_t at = 1; at + 24 <= size; at += 24) {
        for (int n = 0; n < 3; ++n) {
            reading.range[n] = qFromLittleEndian<qint32>(data + at + 4 * n);
            reading.adcValue[n] = qFromLittleEndian<qint32>(data + at + 12 + 4 * n);
        }
        program->updateResults();
        for (ResultDouble *level : levels)
            if (level->getStatus() != ResultComponent::INVALID && !std::isfinite(level->getValue()))
                __builtin_trap();
    }
    return 0;
}
