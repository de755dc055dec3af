#ifndef WIFIKEYFILE_H
#define WIFIKEYFILE_H

#include <QString>

// The file of the Wi-Fi keys that only the system process reads (an INI file, readable by its
// owner only): the pre-shared key of every saved network under "keys/" and its SSID's UTF-8 bytes
// in hex, and under "own/networkKey" the key of the instrument's own access-point and ad-hoc
// networks, made on first use and kept.
class WifiKeyFile
{
public:
    // Its instrument path.
    static const char *const InstrumentPath;

    explicit WifiKeyFile(const QString &path) : m_path(path) {}

    QString path() const { return m_path; }
    // The key kept for a network, empty when there is none.
    QString storedKey(const QString &ssid) const;
    void storeKey(const QString &ssid, const QString &key);
    void forgetKey(const QString &ssid);
    // The key of the own networks: the one kept (8 characters or more), else a new one of 16
    // letters and digits, kept from now on.
    QString ownNetworkKey();

private:
    void keepOwnerOnly() const;

    QString m_path;
};

#endif
