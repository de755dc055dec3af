// Result files as an import brings them from a stick into a project folder: the first line of
// the input is taken as a file name (split into label, internal id and suffix), the rest is
// the file. The system process books it into the stored-result index from its header, and an
// application reads it for a remote client and lists the files it depends on. Nothing may
// crash, and no dependent name may lead out of the project folder.
#include "fuzz_components.h"
#include "fuzz_qt.h"
#include "measapp.h"
#include "projectmapmap.h"
#include "setupcomponentmanager.h"
#include "storagemanagement.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

namespace {
const QString project = QStringLiteral("Project 1");
const QString fileName = QStringLiteral("Label 1.0001.ktv");
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir *root = nullptr;
    static StorageManagement *storage = nullptr;
    static QString folder;
    if (!root) {
        fuzzQtSetUp("fuzz_resultfile");
        root = new QTemporaryDir;
        qputenv("INSTR_ROOT", root->path().toLocal8Bit());
        SetupComponentManager::getInstance()->setHWDriverInterface(new FuzzDriver);
        storage = new StorageManagement;
        folder = ProjectMapMap::projectFolder(project);
        if (folder.isEmpty() || !QDir().mkpath(folder))
            __builtin_trap();
    }
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const int firstEnd = bytes.indexOf('\n');
    StorageManagement::parseResultFileName(QString::fromUtf8(bytes.left(firstEnd < 0 ? bytes.size() : firstEnd)));

    QString path = folder + QLatin1Char('/') + fileName;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(firstEnd < 0 ? QByteArray() : bytes.mid(firstEnd + 1));
    file.close();

    storage->addResultFile(project, fileName);
    (void)MeasApp::readResultFile(path).size();
    for (const QString &dependent : MeasApp::dependentFileNames(path)) {
        if (dependent.isEmpty() || dependent.contains(QLatin1Char('/')) || dependent == QLatin1String("..")
            || dependent == QLatin1String("."))
            __builtin_trap();
    }
    storage->rebuildProjectIndex(project);
    return 0;
}
