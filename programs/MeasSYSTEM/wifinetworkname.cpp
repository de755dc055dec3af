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
    bool anyShown = false;
    for (int i = 0; i < chars.size(); ++i) {
        const uint c = chars.at(i);
        if (c == 0xfffd)
            return "the replacement character (bytes that are not UTF-8)";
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
            // (Latin-1 characters never join: between two of them a joiner shows nothing, and
            // "Lab<ZWJ>Net" would show as "LabNet")
            if (chars.at(i - 1) <= 0xff && chars.at(i + 1) <= 0xff)
                return "a joiner between characters that do not join";
            break;
        default:
            break;
        }
        anyShown = anyShown || shows(c);
    }
    if (!anyShown)
        return "a name in which nothing shows";
    if (ssid.normalized(QString::NormalizationForm_C) != ssid)
        return "not in its composed form (it shows as the composed name)";
    if (QString::fromUtf8(ssid.toUtf8()) != ssid)
        return "a half of a UTF-16 pair";
    return nullptr;
}

const char *fault(const QByteArray &ssid)
{
    if (ssid.size() > 32)
        return "longer than 32 bytes";
    // (the conversion replaces what is not UTF-8 and drops a byte order mark at the start: the
    // bytes are a name's only when the name's UTF-8 is the same bytes)
    const QString name = QString::fromUtf8(ssid);
    if (name.toUtf8() != ssid)
        return ssid.startsWith("\xef\xbb\xbf") ? "a byte order mark at its start" : "bytes that are not UTF-8";
    return fault(name);
}

QString logged(const QString &ssid)
{
    if (!fault(ssid))
        return QLatin1Char('"') + ssid + QLatin1Char('"');
    return QStringLiteral("(a name of %1 characters that no network has)").arg(ssid.size());
}

} // namespace WifiNetworkName

bool WifiNetworkList::admitsEntry(const QString &ssid, SettingsMap &entry)
{
    const char *fault = WifiNetworkName::fault(ssid);
    if (!fault && entry.size() > WifiNetworkName::maxFields)
        fault = "more fields than an entry has";
    for (auto it = entry.constBegin(); !fault && it != entry.constEnd(); ++it) {
        if (it.key().size() > WifiNetworkName::maxFieldName)
            fault = "a field name longer than 32 characters";
        else if (it.value().toString().size() > WifiNetworkName::maxFieldText)
            fault = "a field value longer than 64 characters";
    }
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

bool WifiNetworkNameValidator::isValid(const QString &text)
{
    if (text.isEmpty() && m_emptyAllowed)
        return true;
    const char *fault = WifiNetworkName::fault(text);
    if (fault)
        qDebug().noquote() << m_setting << "names no network" << WifiNetworkName::logged(text) << ":" << fault;
    return !fault;
}
