// The names of Wi-Fi networks as the system process gets them: the access points in range (an
// SSID is up to 32 bytes of anything), a command, a bus write into a network list or into a
// setting that names the own network. The input holds two names, split at the first two zero
// bytes; each is bytes (as from the air) when its first byte is even, else UTF-16 code units
// (halves of pairs included) after it.
//
// Checked are properties the name rule must keep, not the rule again:
// - a refused name reaches nothing that NetworkManager is given: no list holds it after any
//   setup method (an entry, a field, the whole list, the default map merged in, the map forced)
//   and no setting that names a network takes it;
// - a taken name is what NetworkManager gets: 1 to 32 bytes whose UTF-8 reading gives the name
//   back (so bytes from the air are the name's own bytes), with no control character;
// - two taken names never show alike: their composed forms (NFC) without the characters that
//   show nothing by themselves differ;
// - no log line is longer than its bound, whatever the name.
#include "fuzz_qt.h"
#include "setupstring.h"
#include "wifinetworkname.h"

#include <QVector>
#include <cstdint>

namespace {

int longestLogLine = 0;

// What a name shows as: its composed form without the format characters, which show nothing,
// but for the joiners that shape what is beside them (Latin-1 characters never join: a joiner
// between two of them shows nothing either).
QString shown(const QString &name)
{
    const QVector<uint> chars = name.normalized(QString::NormalizationForm_C).toUcs4();
    QString out;
    for (int i = 0; i < chars.size(); ++i) {
        const uint c = chars.at(i);
        const bool joiner = c == 0x200c || c == 0x200d;
        const bool joins = joiner && i > 0 && i + 1 < chars.size() && (chars.at(i - 1) > 0xff || chars.at(i + 1) > 0xff);
        if (QChar::category(c) == QChar::Other_Format && !joins)
            continue;
        out += QString::fromUcs4(&c, 1);
    }
    return out;
}

struct Name
{
    QString text;
    bool taken = false;
    // Bytes from the air: refused ones reach no list (NetworkManagement lists no network of
    // them), taken ones reach the lists as the name they read as.
    bool fromTheAir = false;
};

Name readName(const QByteArray &bytes)
{
    Name name;
    if (bytes.isEmpty() || (uchar(bytes.at(0)) & 1) == 0) {
        const QByteArray raw = bytes.mid(bytes.isEmpty() ? 0 : 1);
        name.text = QString::fromUtf8(raw);
        name.taken = !WifiNetworkName::fault(raw);
        name.fromTheAir = true;
        // (bytes taken are the UTF-8 of the name they show as: no other bytes show so)
        if (name.taken && (name.text.toUtf8() != raw || WifiNetworkName::fault(name.text)))
            __builtin_trap();
    } else {
        for (int i = 1; i + 1 < bytes.size(); i += 2)
            name.text += QChar(ushort(uchar(bytes.at(i)) | uchar(bytes.at(i + 1)) << 8));
        name.taken = !WifiNetworkName::fault(name.text);
    }
    return name;
}

void checkTaken(const QString &name)
{
    const QByteArray bytes = name.toUtf8();
    if (bytes.isEmpty() || bytes.size() > 32 || QString::fromUtf8(bytes) != name)
        __builtin_trap();
    for (const uint c : name.toUcs4()) {
        if (c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029 || c == 0xfffd)
            __builtin_trap();
    }
}

// Every setup method of the list and the settings that name a network, on a list that holds one
// network: each takes the name exactly when the rule does.
void checkWaysIn(WifiNetworkList &list, SetupString &ownName, const Name &name)
{
    const SettingsMap entry{{QStringLiteral("Visible"), QStringLiteral("true")}, {QStringLiteral("Strength"), QStringLiteral("40")}};
    const SettingsMapMap start{{QStringLiteral("Lab"), entry}};
    const bool taken = name.taken;
    const QString &ssid = name.text;
    auto holds = [&] { return list.isKeyAvailable(ssid); };
    auto reset = [&] {
        SettingsMapMap lab = start;
        list.SetupMapMapItem::forceSetMap(lab);
        list.setDefaultMap(SettingsMapMap());
    };
    reset();
    if (list.setValue(ssid, entry) != taken || holds() != taken)
        __builtin_trap();
    reset();
    if (list.setValue(ssid, QStringLiteral("Visible"), QVariant(QStringLiteral("true"))) != taken || holds() != taken)
        __builtin_trap();
    reset();
    SettingsMapMap whole = start;
    whole.insert(ssid, entry);
    if (list.setValue(whole) != taken || holds() != taken || !list.isKeyAvailable(QStringLiteral("Lab")))
        __builtin_trap();
    reset();
    list.setDefaultMap(ssid, entry);
    list.mergeFromDefaultMap(ssid);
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
    list.setToDefault();

    ownName.forceSetValue(QStringLiteral("Lab"));
    const bool set = ownName.setValue(ssid);
    if (set != taken || (ownName.getValue() == ssid) != taken)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = (fuzzQtSetUp("fuzz_wifinames"),
                               qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &line) {
                                   longestLogLine = qMax(longestLogLine, line.size());
                               }),
                               true);
    (void)ready;
    static WifiNetworkList list(QStringLiteral("/FUZZ_WIFI_NET_LIST"), true, false);
    static SetupString *ownName = [] {
        auto *s = new SetupString(QStringLiteral("/FUZZ_WIFI_AP_UNIQ_SSID"), QStringLiteral("Lab"), true, false);
        s->validator = new WifiNetworkNameValidator(QStringLiteral("/FUZZ_WIFI_AP_UNIQ_SSID"), false);
        return s;
    }();
    // (an empty input holds no bytes to copy: no pointer is handed on)
    const QByteArray bytes = size ? QByteArray(reinterpret_cast<const char *>(data), int(size)) : QByteArray();
    const int split = bytes.indexOf(QByteArray("\0\0", 2));
    const Name first = readName(split < 0 ? bytes : bytes.left(split));
    const Name second = readName(split < 0 ? QByteArray() : bytes.mid(split + 2));

    longestLogLine = 0;
    for (const Name &name : {first, second}) {
        if (name.taken)
            checkTaken(name.text);
        const QString logged = WifiNetworkName::logged(name.text);
        if (logged.contains(QLatin1Char('\n')) || logged.contains(QLatin1Char('\r')))
            __builtin_trap();
        if (name.taken || !name.fromTheAir)
            checkWaysIn(list, *ownName, name);
    }
    if (first.taken && second.taken && first.text != second.text && shown(first.text) == shown(second.text))
        __builtin_trap();
    // (a name of 32 bytes and the list's and the setting's names fit well within it)
    if (longestLogLine > 300)
        __builtin_trap();
    return 0;
}
