// The factory's list of obsolete profiles as the microscope programs read it before they weed
// their profile folders: the input is the file (any line ends, no text at all). Nothing may crash;
// every entry is one trimmed, non-empty line; an entry taken as a profile name names a file of
// the folder itself, never one elsewhere.
#include "fuzz_qt.h"
#include "obsoleteprofilelist.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir &folder = fuzzFolder("fuzz_obsoleteprofiles");
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const QString path = folder.filePath(QStringLiteral("ListOfObsoleteProfiles.txt"));
    fuzzWriteFile(path, bytes);
    QStringList list;
    const ObsoleteProfileList::Read read = ObsoleteProfileList::readFile(path, &list);
    if (read == ObsoleteProfileList::Read::Missing)
        __builtin_trap();
    if ((read == ObsoleteProfileList::Read::TooLarge) != (bytes.size() > ObsoleteProfileList::MaxBytes))
        __builtin_trap();
    if (read == ObsoleteProfileList::Read::Listed && list != ObsoleteProfileList::entries(bytes))
        __builtin_trap();
    const QString profiles = QStringLiteral("/norv/datafs/external/RAZEDU/settings/profiles");
    for (const QString &entry : list) {
        if (entry.isEmpty() || entry != entry.trimmed() || entry.contains(QLatin1Char('\n')))
            __builtin_trap();
        if (!ObsoleteProfileList::isPlainProfileName(entry))
            continue;
        const QString target = QDir::cleanPath(profiles + QLatin1Char('/') + entry);
        if (QFileInfo(target).path() != profiles || QFileInfo(target).fileName() != entry)
            __builtin_trap();
    }
    return 0;
}
