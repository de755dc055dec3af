// The Tier 1 programs' factory cable list (REVO1/FiberCableList.csv: name;manufacturer;type;
// refraction index): the input is the file, read as the next-generation program and the
// first-generation one read it, each with its test setups on the list. Every cable's maker can be
// chosen in a test setup of the cable's fiber mode, a setup named after a cable validates as it
// did, and the list's and the setups' setup-file entries restored on a start that reads the same
// file give the same entries: nothing the file holds breaks a test setup or its storing.
#include "fuzz_components.h"
#include "fuzz_qt.h"
#include "resultcomponentmanager.h"
#include "revo1testsetups.h"
#include "setupcablelist.h"
#include "setupcomponentmanager.h"
#include "setupenum.h"
#include "testsetupconfigmapmap.h"

#include <cstdint>

namespace {
const EnumStrTable lengthUnits[] = {{0, "m"}, {1, "ft"}};

// The test setups' items that hold a value, as texts (an item without a value is stored, but a
// start reads it back as missing: the same to every reader).
QMap<QString, QMap<QString, QString>> itemsOf(TestSetupConfigMapMap &setups)
{
    QMap<QString, QMap<QString, QString>> items;
    for (const QString &name : setups.getAllKeys()) {
        const SettingsMap setup = setups.getValue(name);
        for (auto it = setup.cbegin(); it != setup.cend(); ++it) {
            if (it.value().isValid())
                items[name].insert(it.key(), it.value().toString());
        }
    }
    return items;
}

struct Tier1Settings
{
    SetupCableList *cables;
    TestSetupConfigMapMap *setups;
};

Tier1Settings make(const QString &file, bool firstGeneration)
{
    Tier1Settings s;
    s.cables = new SetupCableList(QStringLiteral("/CBL_LIST"), file, true, true);
    auto *unit = new SetupEnum(QStringLiteral("/LNGT_UNIT"), 0, lengthUnits, 2, true, true);
    s.setups = firstGeneration ? new TestSetupConfigMapMap(QStringLiteral("/TEST_STP_LIST"), false, s.cables, unit, true,
                                                           true, true, true, revo1TestSetupVocabulary())
                               : new TestSetupConfigMapMap(QStringLiteral("/TEST_STP_LIST"), false, s.cables, unit, true,
                                                           true, true, true);
    return s;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir &folder = fuzzFolder("fuzz_tier1cablelist");
    static FuzzDriver *driver = new FuzzDriver;
    const QString file = folder.filePath(QStringLiteral("FiberCableList.csv"));
    fuzzWriteFile(file, QByteArray(reinterpret_cast<const char *>(data), int(size)));

    for (const bool firstGeneration : {false, true}) {
        SetupComponentManager::getInstance()->setHWDriverInterface(driver);
        Tier1Settings s = make(file, firstGeneration);
        for (int i = 0; i < s.cables->size() && i < 64; ++i) {
            const SettingsMap cable = s.cables->getValue(i);
            const QString type = cable.value(QStringLiteral("Type")).toString();
            const QString maker = cable.value(QStringLiteral("Manufacturer")).toString();
            s.cables->getCableMd5Sum(maker, cable.value(QStringLiteral("Name")).toString());
            s.setups->getCableNames(maker, type);
            if (type == QLatin1String("MMF") || type == QLatin1String("SMF")) {
                s.setups->setValue(QStringLiteral("default"), QStringLiteral("MeasType"),
                                   QVariant(type == QLatin1String("SMF") ? QStringLiteral("SM/Remote")
                                                                          : QStringLiteral("MM/Remote")));
                s.setups->setValue(QStringLiteral("default"), QStringLiteral("CableManufacturer"), QVariant(maker));
            }
        }
        s.setups->refreshCableRanges();
        const QString cables = fuzzStoredEntry(*s.cables);
        const QString setups = fuzzStoredEntry(*s.setups);
        const auto items = itemsOf(*s.setups);
        SetupComponentManager::releaseInstance();

        SetupComponentManager::getInstance()->setHWDriverInterface(driver);
        s = make(file, firstGeneration);
        QString restored = cables;
        s.cables->restore(restored);
        restored = setups;
        s.setups->restore(restored);
        const QString cablesAgain = fuzzStoredEntry(*s.cables);
        const QString setupsAgain = fuzzStoredEntry(*s.setups);
        if (cablesAgain != cables || itemsOf(*s.setups) != items) {
            std::fprintf(stderr, "stored:\n%s\n%s\nafter a start:\n%s\n%s\n", qPrintable(cables), qPrintable(setups),
                         qPrintable(cablesAgain), qPrintable(setupsAgain));
            __builtin_trap();
        }
        SetupComponentManager::releaseInstance();
        ResultComponentManager::releaseInstance();
    }
    return 0;
}
