// The MPO receiver's standard limits list (REVO1MFR/StandardLimitsList.txt, ";"-separated fields,
// eight a row): the input is the file, read into the test configurations beside a fixed cable
// list. Every limit name it offers can be chosen in a configuration of its fiber type, and the
// configurations' setup-file entry restored on a start that reads the same file gives the same
// entry (with its first limit type normalised as a restore does): nothing the file holds breaks
// a configuration or its storing.
#include "fuzz_components.h"
#include "fuzz_qt.h"
#include "mpocablelist.h"
#include "resultcomponentmanager.h"
#include "setupcomponentmanager.h"
#include "testconfigmapmap.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir &root = fuzzRoot("fuzz_mpolimits", "norv/data/factorysettings/REVO1MFR");
    static FuzzDriver *driver = new FuzzDriver;
    static const bool cableFile = (fuzzWriteFile(SetupCableList::factoryFilePath(),
                                              "Generic MPO MMF;OM4;MMF;MTP/MPO-12;1.482;OM4;false\n"
                                              "Generic MPO MMF;OM3;MMF;MTP/MPO-12;1.483;OM3;false\n"
                                              "Generic MPO SMF;OS2;SMF;MTP/MPO-12;1.4677;OS2;false\n"),
                                true);
    (void)root;
    (void)cableFile;
    fuzzWriteFile(TestConfigMapMap::standardLimitsFilePath(), QByteArray(reinterpret_cast<const char *>(data), int(size)));
    SetupComponentManager::getInstance()->setHWDriverInterface(driver);

    auto *cables = new SetupCableList(QStringLiteral("/CBL_LIST"), true);
    auto *configs = new TestConfigMapMap(QStringLiteral("/TEST_CFG_LIST"), cables, true, true);
    for (const QString &fiber : {QStringLiteral("MMF"), QStringLiteral("SMF")}) {
        const QString name = QStringLiteral("c") + fiber;
        if (!configs->createTestConfig(name, fiber))
            __builtin_trap();
        for (const QString &limit : configs->getEnums(name, QStringLiteral("limitName"))) {
            configs->setValue(name, QStringLiteral("limitName"), QVariant(limit));
            configs->getValue(name, QStringLiteral("lengthLimit")).toDouble();
        }
    }
    const QString line = fuzzStoredEntry(*configs);
    SetupComponentManager::releaseInstance();

    SetupComponentManager::getInstance()->setHWDriverInterface(driver);
    cables = new SetupCableList(QStringLiteral("/CBL_LIST"), true);
    configs = new TestConfigMapMap(QStringLiteral("/TEST_CFG_LIST"), cables, true, true);
    // The restore puts the first limit type from its second letter on in lower case (the form
    // older versions stored); the entry is the same as that.
    QString restored = line;
    configs->restore(restored);
    const QString again = fuzzStoredEntry(*configs);
    if (again != restored) {
        std::fprintf(stderr, "stored:\n%s\nafter a start:\n%s\n", qPrintable(line), qPrintable(again));
        __builtin_trap();
    }
    SetupComponentManager::releaseInstance();
    ResultComponentManager::releaseInstance();
    return 0;
}
