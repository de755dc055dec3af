// The names of the access points in range, as the system process gets them from NetworkManager
// (an SSID is up to 32 bytes of anything; NetworkManagerQt reads it as UTF-8), and any name a
// command or a bus write brings. The input is the name: its bytes as UTF-8 when the first byte is
// even, else the rest as UTF-16 code units (halves of pairs included). Whatever it holds: a name
// the rule takes is one a network can have (1 to 32 bytes of UTF-8 that read back the same, no
// control character, line break, direction or invisible character, a joiner only inside, no
// blank at its ends) and the log shows it in quotes; a name it refuses is logged on one short
// line by its length; and the in-range list takes exactly the names the rule takes, by every
// setup method (an entry, a field, the whole list, the default map merged in, the map forced).
#include "fuzz_qt.h"
#include "wifinetworkname.h"

#include <QVector>
#include <cstdint>

namespace {

bool networkLike(const QString &name)
{
    const QByteArray bytes = name.toUtf8();
    if (bytes.isEmpty() || bytes.size() > 32 || QString::fromUtf8(bytes) != name || name == QLatin1String("default-wired"))
        return false;
    const QVector<uint> chars = name.toUcs4();
    if (QChar::isSpace(chars.constFirst()) || QChar::isSpace(chars.constLast()))
        return false;
    for (int i = 0; i < chars.size(); ++i) {
        const uint c = chars.at(i);
        switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Surrogate:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return false;
        case QChar::Other_Format:
            if ((c != 0x200c && c != 0x200d) || i == 0 || i == chars.size() - 1)
                return false;
            break;
        default:
            break;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzQtSetUp("fuzz_wifinames");
    static WifiNetworkList list(QStringLiteral("/FUZZ_WIFI_NET_LIST"), true, false);
    // (an empty input holds no bytes to copy: no pointer is handed on)
    const QByteArray bytes = size ? QByteArray(reinterpret_cast<const char *>(data), int(size)) : QByteArray();
    QString name;
    if (bytes.isEmpty() || (uchar(bytes.at(0)) & 1) == 0) {
        name = QString::fromUtf8(bytes.mid(bytes.isEmpty() ? 0 : 1));
    } else {
        for (int i = 1; i + 1 < bytes.size(); i += 2)
            name += QChar(ushort(uchar(bytes.at(i)) | uchar(bytes.at(i + 1)) << 8));
    }

    const bool taken = !WifiNetworkName::fault(name);
    if (taken && !networkLike(name))
        __builtin_trap();
    const QString logged = WifiNetworkName::logged(name);
    if (logged.size() > 100 || logged.contains(QLatin1Char('\n')) || logged.contains(QLatin1Char('\r')))
        __builtin_trap();
    if (taken != logged.startsWith(QLatin1Char('"')))
        __builtin_trap();

    // Every setup method of the list, on a list that holds one network.
    const SettingsMap entry{{QStringLiteral("Visible"), QStringLiteral("true")}, {QStringLiteral("Strength"), QStringLiteral("40")}};
    const SettingsMapMap start{{QStringLiteral("Lab"), entry}};
    auto holds = [&] { return list.isKeyAvailable(name); };
    auto reset = [&] {
        SettingsMapMap lab = start;
        list.SetupMapMapItem::forceSetMap(lab);
        list.setDefaultMap(SettingsMapMap());
    };
    reset();
    if (list.setValue(name, entry) != taken || holds() != taken)
        __builtin_trap();
    reset();
    if (list.setValue(name, QStringLiteral("Visible"), QVariant(QStringLiteral("true"))) != taken || holds() != taken)
        __builtin_trap();
    reset();
    SettingsMapMap whole = start;
    whole.insert(name, entry);
    if (list.setValue(whole) != taken || holds() != taken || !list.isKeyAvailable(QStringLiteral("Lab")))
        __builtin_trap();
    reset();
    list.setDefaultMap(name, entry);
    list.mergeFromDefaultMap(name);
    if (holds() != taken)
        __builtin_trap();
    reset();
    list.setDefaultMap(whole);
    list.mergeFromDefaultMap();
    if (holds() != taken || !list.isKeyAvailable(QStringLiteral("Lab")))
        __builtin_trap();
    reset();
    SettingsMapMap forced = whole;
    list.forceSetMap(forced);
    if (holds() != taken || !list.isKeyAvailable(QStringLiteral("Lab")))
        __builtin_trap();
    return 0;
}
