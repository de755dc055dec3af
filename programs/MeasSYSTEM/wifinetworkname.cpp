#include "wifinetworkname.h"

#include <QDebug>
#include <QVector>

namespace {

// Characters that show nothing though they are no blank by Unicode's white-space property:
// the Hangul fillers and the Braille blank.
bool isFiller(uint c)
{
    return c == 0x115f || c == 0x1160 || c == 0x3164 || c == 0xffa0 || c == 0x2800;
}

bool isJoiner(uint c)
{
    return c == 0x200c || c == 0x200d;
}

bool isBlank(uint c)
{
    return QChar::isSpace(c) || isFiller(c);
}

// A character that shows something by itself (not a blank, a filler, a mark or a format
// character).
bool shows(uint c)
{
    if (isBlank(c))
        return false;
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
        return false;
    default:
        return true;
    }
}

} // namespace

namespace WifiNetworkName {

const char *fault(const QString &ssid)
{
    if (ssid.isEmpty())
        return "an empty name";
    if (ssid.size() > 32 || ssid.toUtf8().size() > 32)
        return "longer than 32 bytes";
    if (ssid == QLatin1String("default-wired"))
        return "the wired connection's name";
    const QVector<uint> chars = ssid.toUcs4();
    if (isBlank(chars.constFirst()) || isBlank(chars.constLast()))
        return "a blank at its start or end";
    bool anyShown = false;
    for (int i = 0; i < chars.size(); ++i) {
        const uint c = chars.at(i);
        switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Surrogate:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return "a control character or a line break";
        case QChar::Other_Format:
            if (!isJoiner(c))
                return "an invisible or a direction character";
            if (i == 0 || i == chars.size() - 1)
                return "a joiner at its start or end";
            break;
        default:
            break;
        }
        anyShown = anyShown || shows(c);
    }
    if (!anyShown)
        return "a name in which nothing shows";
    if (QString::fromUtf8(ssid.toUtf8()) != ssid)
        return "a half of a UTF-16 pair";
    return nullptr;
}

QString logged(const QString &ssid)
{
    if (!fault(ssid))
        return QLatin1Char('"') + ssid + QLatin1Char('"');
    return QStringLiteral("(a name of %1 characters that no network has)").arg(ssid.size());
}

} // namespace WifiNetworkName

bool WifiNetworkList::admitsEntry(const QString &ssid, SettingsMap &)
{
    const char *fault = WifiNetworkName::fault(ssid);
    if (fault)
        qDebug().noquote() << getName() << "keeps no network" << WifiNetworkName::logged(ssid) << ":" << fault;
    return !fault;
}

void WifiNetworkList::forceSetMap(SettingsMapMap &newMap)
{
    for (auto it = newMap.begin(); it != newMap.end();) {
        if (admitsEntry(it.key(), it.value()))
            ++it;
        else
            it = newMap.erase(it);
    }
    SetupMapMapItem::forceSetMap(newMap);
}
