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
    WifiKeyFile keys(path);

    // Networks named by the input's first line, and a few that break INI lines.
    const QStringList ssids{QString::fromUtf8(bytes.left(bytes.indexOf('\n') < 0 ? 32 : bytes.indexOf('\n')).left(32)),
                            QStringLiteral("Home"), QStringLiteral("a=b]\n[keys"), QStringLiteral("own/networkKey")};
    QStringList before;
    for (const QString &ssid : ssids)
        before << keys.storedKey(ssid);
    const QString own = keys.ownNetworkKey();
    if (own.size() < 8 || keys.ownNetworkKey() != own)
        __builtin_trap();

    const QString key = QStringLiteral("pass;word=\"x\"\n#1");
    keys.storeKey(ssids.at(1), key);
    if (keys.storedKey(ssids.at(1)) != key || keys.ownNetworkKey() != own)
        __builtin_trap();
    for (int i = 0; i < ssids.size(); ++i) {
        if (i != 1 && ssids.at(i) != ssids.at(1) && keys.storedKey(ssids.at(i)) != before.at(i))
            __builtin_trap();
    }
    keys.storeKey(ssids.at(2), key + QStringLiteral("2"));
    if (keys.storedKey(ssids.at(2)) != key + QStringLiteral("2") || keys.storedKey(ssids.at(1)) != key)
        __builtin_trap();
    keys.forgetKey(ssids.at(1));
    if (!keys.storedKey(ssids.at(1)).isEmpty() || keys.ownNetworkKey() != own)
        __builtin_trap();
    return 0;
}
