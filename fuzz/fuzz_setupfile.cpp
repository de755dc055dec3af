// Setup files as a process finds them at start (written by an older version, by hand, or cut
// short): the input is the file, restored into a registry that holds a setting of every kind.
// The settings are then stored, and what was stored must restore and store again unchanged:
// whatever a file holds, the process never writes a setup file it cannot read back.
#include "fuzz_components.h"
#include "fuzz_qt.h"
#include "measstamp.h"
#include "setuparrayitem.h"
#include "setupbool.h"
#include "setupchildmap.h"
#include "setupcomponentmanager.h"
#include "setupdouble.h"
#include "setupenum.h"
#include "setupint.h"
#include "setuplength.h"
#include "setupmapitem.h"
#include "setupmaplist.h"
#include "setupmapmapitem.h"
#include "setupstring.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>

namespace {
const EnumStrTable units[] = {{0, "m"}, {1, "ft"}};
const EnumStrTable modes[] = {{0, "OFF"}, {3, "ON"}, {7, "AUTO"}};

void makeSettings()
{
    new SetupBool(QStringLiteral("/BOOL"), false, true, true);
    new SetupInt(QStringLiteral("/INT"), 5, -100, 100, 5, true, true);
    new SetupDouble(QStringLiteral("/DOUBLE"), 1.5, -1e6, 1e6, 0.01, true, true);
    new SetupString(QStringLiteral("/STRING"), QStringLiteral("text"), true, true);
    new SetupEnum(QStringLiteral("/ENUM"), 3, modes, 3, true, true);
    auto *unit = new SetupEnum(QStringLiteral("/UNIT"), 0, units, 2, true, true);
    // A length is stored in the unit of its unit setting and read back in the unit that setting
    // has when the length is read: the setup file lists its settings in name order, so the
    // unit's name comes first.
    new SetupLength(QStringLiteral("/UNIT_LENGTH"), unit, 10.0, 0.0, 1000.0, false, true, true);
    QMap<QString, QVariant> defaults{{QStringLiteral("A"), 1}, {QStringLiteral("B"), 2}};
    auto *map = new SetupMapItem(QStringLiteral("/MAP"), defaults, QVariant(0), true, true);
    new SetupChildMap(QStringLiteral("/CHILD"), map, QVariant(QString()), true, true);
    new SetupMapMapItem(QStringLiteral("/MAPMAP"), true, true);
    new SetupMapList(QStringLiteral("/MAPLIST"), true, true);
    new SetupArrayItem(QStringLiteral("/ARRAY"), QVariant(0.0), 4, true, true);
}

QByteArray storeAndRead(const QString &path)
{
    QFile::remove(path);
    SetupComponentManager::getInstance()->store(path);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir *dir = nullptr;
    static FuzzDriver *driver = nullptr;
    if (!dir) {
        fuzzQtSetUp("fuzz_setupfile");
        dir = new QTemporaryDir;
        driver = new FuzzDriver;
        MeasStamp::theSoftwareVersion = QStringLiteral("01.00");
    }
    const QString input = dir->filePath(QStringLiteral("setup.txt"));
    const QString stored = dir->filePath(QStringLiteral("stored.txt"));
    QFile file(input);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();

    SetupComponentManager *manager = SetupComponentManager::getInstance();
    manager->setHWDriverInterface(driver);
    makeSettings();
    manager->restore(input);
    const QByteArray first = storeAndRead(stored);
    manager->setToDefault();
    manager->restore(stored);
    const QByteArray second = storeAndRead(stored);
    SetupComponentManager::releaseInstance();
    if (first != second) {
        std::fprintf(stderr, "stored:\n%s\nstored again:\n%s\n", first.constData(), second.constData());
        __builtin_trap();
    }
    return 0;
}
