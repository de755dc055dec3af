// The MPO receiver's factory cable list (REVO1MFR/FiberCableList.txt, ";"-separated fields): the
// input is the file. Every cable it gives answers its properties; the list's setup-file entry
// (its user cables) restored on a start that reads the same file gives the same entry again,
// and a cable the user added is still there: nothing the file holds loses the user's cables.
#include "fuzz_components.h"
#include "fuzz_qt.h"
#include "mpocablelist.h"
#include "resultcomponentmanager.h"
#include "setupcomponentmanager.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir &root = fuzzRoot("fuzz_mpocablelist", "norv/data/factorysettings/REVO1MFR");
    static FuzzDriver *driver = new FuzzDriver;
    (void)root;
    fuzzWriteFile(SetupCableList::factoryFilePath(), QByteArray(reinterpret_cast<const char *>(data), int(size)));
    SetupComponentManager::getInstance()->setHWDriverInterface(driver);

    auto *list = new SetupCableList(QStringLiteral("/CBL_LIST"), true);
    for (const QString &maker : list->getAllKeys()) {
        for (const QString &cable : list->getAllKeys(maker)) {
            list->getRefractiveIndex(maker, cable);
            list->getPerformanceGrade(maker, cable);
            list->isFactoryCable(maker, cable);
            list->findCableOfFiberType(maker, list->getFiberType(maker, cable));
        }
        list->getString(maker);
    }
    const bool added = list->addUserCable({QStringLiteral("Fuzz Maker"), QStringLiteral("Added"), QStringLiteral("SMF")});
    QString line = fuzzStoredEntry(*list);
    SetupComponentManager::releaseInstance();

    SetupComponentManager::getInstance()->setHWDriverInterface(driver);
    list = new SetupCableList(QStringLiteral("/CBL_LIST"), true);
    QString restored = line;
    list->restore(restored);
    const QString again = fuzzStoredEntry(*list);
    if (again != line || (added && list->isFactoryCable(QStringLiteral("Fuzz Maker"), QStringLiteral("Added")))) {
        std::fprintf(stderr, "stored:\n%s\nafter a start:\n%s\n", qPrintable(line), qPrintable(again));
        __builtin_trap();
    }
    SetupComponentManager::releaseInstance();
    ResultComponentManager::releaseInstance();
    return 0;
}
