// Records of the PON meter's FPGA capture ring: the words as the ring read hands them on, cut
// into 15-word records (PCBd captures with their PLOAM messages, burst markers, damaged records),
// queued and logged to the event list, then run through the ONU detection. The program's
// process object lives in a private instrument root with no head (its FPGA link and drivers fail
// at once, so the ring itself is not read: the words are the input).
//
// Input: the first byte sets the state before the records:
//   bit 0     the PCBd capture is synchronised ("/DATA_GPON_PCBD_SYNC")
//   bits 1-2  the upstream power: valid, under range, invalid
//   bits 3-6  the ONU detection state the records start from (0..9, larger ones taken modulo 10)
//   bit 7     the ONU activation timer runs out after the records
// then the ring's words, two bytes each, high byte first.
#include "fuzz_qt.h"
#include "measponplus.h"
#include "remotecommandparser.h"
#include "resultcomponent.h"
#include "resultcomponentmanager.h"
#include "resultdouble.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupenum.h"

#include <QTemporaryDir>
#include <QVector>

#include <cstdint>

namespace {

MeasPonPlus *setUp()
{
    fuzzQtSetUp("fuzz_poncapture");
    static QTemporaryDir root;
    if (!root.isValid())
        __builtin_trap();
    qputenv("INSTR_ROOT", root.path().toLocal8Bit());
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    auto *program = new MeasPonPlus(QStringLiteral("ponextended"));
    program->initApp();
    return program;
}

template<typename T> T *component(const char *path)
{
    if constexpr (std::is_base_of<ResultComponent, T>::value)
        return dynamic_cast<T *>(ResultComponentManager::getInstance()->getResultItemPtr(QString::fromLatin1(path)));
    else
        return dynamic_cast<T *>(SetupComponentManager::getInstance()->getSetupItemPtr(QString::fromLatin1(path)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static MeasPonPlus *program = setUp();
    static auto *sync = component<SetupBoolMeasStat>("/DATA_GPON_PCBD_SYNC");
    static auto *upstream = component<ResultDouble>("/POW_DBM_WLEN1");
    static auto *detection = component<SetupEnum>("/SENS_DATA_GPON_ONU_DET_STAT");
    if (!sync || !upstream || !detection)
        __builtin_trap();
    // The ring holds 0x7FF8 words.
    if (size < 1 || size > 1 + 2 * size_t(MeasPonPlus::eventRingWords))
        return 0;
    const uint8_t state = data[0];
    sync->forceSetValue(bool(state & 1));
    switch ((state >> 1) & 3) {
    case 0:
        upstream->setValue(-20.0);
        break;
    case 1:
        upstream->setResultStatus(ResultComponent::UNDER_RANGE);
        break;
    default:
        upstream->setResultStatus(ResultComponent::INVALID);
        break;
    }
    detection->forceSetValue(((state >> 3) & 15) % 10);
    QVector<quint16> words;
    for (size_t i = 1; i + 1 < size; i += 2)
        words.append(quint16((data[i] << 8) | data[i + 1]));
    const quint32 taken = program->takeEventRecords(words, 0);
    if (taken != quint32(words.size() / 15 * 15))
        __builtin_trap(); // every whole record is taken
    program->processEvents();
    if (state & 0x80)
        program->onOnuActivationTimout();
    program->trimEventListFile();
    return 0;
}
