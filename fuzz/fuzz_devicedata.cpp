// Device-data files (the factory data in /norv/calibfs): the first byte picks the reader (the
// common header alone, the system's, the laser source's, the power meter's or the PON head's),
// the rest is the file as it lies in the calibration folder. The reader is made over it as the
// programs make it, every parameter of its table is read and the identification texts are
// built. Nothing may crash; a text parameter is never longer than its field, and the bytes the
// file keeps are the bytes it had (a reader fits the file's length to its table, nothing more).
#include "devdatamgr.h"
#include "devdatamgrbbpowfull.h"
#include "devdatamgrlaser.h"
#include "devdatamgrpon.h"
#include "devdatamgrsystem.h"
#include "fuzz_qt.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

namespace {
DevDataMgr *reader(int kind, const QString &file)
{
    switch (kind) {
    case 0:
        return new DevDataMgr(file);
    case 1:
        return new DevDataMgrSystem(file);
    case 2:
        return new DevDataMgrLaser(file);
    case 3:
        return new DevDataMgrBbpowFull(file);
    default:
        return new DevDataMgrPon(file);
    }
}


QTemporaryDir &setUp()
{
    QTemporaryDir &root = fuzzFolder("fuzz_devicedata");
    if (!QDir().mkpath(root.filePath(QStringLiteral("norv/calibfs"))))
        __builtin_trap();
    qputenv("INSTR_ROOT", root.path().toLocal8Bit());
    return root;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir &root = setUp();
    if (size < 1 || size > 65536)
        return 0;
    const QString file = QStringLiteral("/norv/calibfs/ConfigFile_fuzz.dat");
    const QString path = root.path() + file;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), int(size - 1));
    fuzzWriteFile(path, bytes);
    std::unique_ptr<DevDataMgr> manager(reader(data[0] % 5, file));
    for (const QString &entry : manager->getCfgFileMap().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QByteArray name = entry.section(QLatin1Char(':'), 0, 0).toLatin1();
        const QVariant value = manager->getValue(name.constData());
        if (manager->getType(name.constData()) == DevDataMgr::string
            && value.toString().size() > int(manager->getSize(name.constData())))
            __builtin_trap();
    }
    (void)manager->getIdnString(',').size();
    (void)manager->getSerialNumber().size();
    (void)manager->getCalibrationDate().size();
    (void)manager->getHardwareVersion().size();
    (void)manager->getConfigVersionNumber();
    manager.reset();
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        __builtin_trap();
    const QByteArray kept = in.readAll();
    const int common = qMin(kept.size(), bytes.size());
    if (kept.left(common) != bytes.left(common))
        __builtin_trap();
    return 0;
}
