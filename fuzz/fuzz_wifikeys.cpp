// The system process's Wi-Fi key file (/norv/datafs/settings/wifi_keys.conf, an INI file): the
// input is the file as the process finds it (written by an older version, cut short, edited by
// hand). Whatever it holds: a key stored for a network is the one read back for it, also for an
// SSID with line breaks, "=" or brackets, and the other networks' keys stay as they were; a
// forgotten key is gone; the own networks' key is at least 8 characters and the same when asked
// again.
#include "fuzz_qt.h"
#include "wifikeyfile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir &folder = fuzzFolder("fuzz_wifikeys");
    const QString path = folder.filePath(QStringLiteral("settings/wifi_keys.conf"));
    QDir().mkpath(folder.filePath(QStringLiteral("settings")));
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    fuzzWriteFile(path, bytes);

    // Networks named by the input's first line, and a few that break INI lines.
    const QStringList ssids{QString::fromUtf8(bytes.left(bytes.indexOf('\n') < 0 ? 32 : bytes.indexOf('\n')).left(32)),
                            QStringLiteral("Home"), QStringLiteral("a=b]\n[keys"), QStringLiteral("own/networkKey")};
    QStringList before;
    for (const QString &ssid : ssids)
        before << WifiKeyFile::storedKey(ssid, path);
    // The own networks' key as the system process keeps it: the one in the file, else a new one.
    QString own = WifiKeyFile::ownNetworkKey(path);
    if (own.isEmpty()) {
        WifiKeyFile::setOwnNetworkKey(QStringLiteral("abcdefgh23456789"), path);
        own = WifiKeyFile::ownNetworkKey(path);
    }
    if (own.size() < 8 || WifiKeyFile::ownNetworkKey(path) != own)
        __builtin_trap();

    const QString key = QStringLiteral("pass;word=\"x\"\n#1");
    WifiKeyFile::storeKey(ssids.at(1), key, path);
    if (WifiKeyFile::storedKey(ssids.at(1), path) != key || WifiKeyFile::ownNetworkKey(path) != own)
        __builtin_trap();
    for (int i = 0; i < ssids.size(); ++i) {
        if (i != 1 && ssids.at(i) != ssids.at(1) && WifiKeyFile::storedKey(ssids.at(i), path) != before.at(i))
            __builtin_trap();
    }
    WifiKeyFile::storeKey(ssids.at(2), key + QStringLiteral("2"), path);
    if (WifiKeyFile::storedKey(ssids.at(2), path) != key + QStringLiteral("2")
        || WifiKeyFile::storedKey(ssids.at(1), path) != key)
        __builtin_trap();
    WifiKeyFile::forgetKey(ssids.at(1), path);
    if (!WifiKeyFile::storedKey(ssids.at(1), path).isEmpty() || WifiKeyFile::ownNetworkKey(path) != own)
        __builtin_trap();
    return 0;
}
