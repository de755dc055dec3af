#include "jsonformatter.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {

QString quoted(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\b': out += QLatin1String("\\b"); break;
        case '\f': out += QLatin1String("\\f"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString doubleText(double d)
{
    if (!std::isfinite(d))
        return QStringLiteral("null");
    QString text = QString::number(d, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QLatin1String(".0");
    return text;
}

QString valueText(const QVariant &value);

QString mapText(const QVariantMap &map)
{
    QStringList members;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        members << quoted(it.key()) + QLatin1String(": ") + valueText(it.value());
    return QLatin1Char('{') + members.join(QLatin1String(", ")) + QLatin1Char('}');
}

QString listText(const QVariantList &list)
{
    QStringList elements;
    for (const QVariant &v : list)
        elements << valueText(v);
    return QLatin1Char('[') + elements.join(QLatin1String(", ")) + QLatin1Char(']');
}

QString valueText(const QVariant &value)
{
    switch (static_cast<int>(value.userType())) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return QStringLiteral("null");
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return doubleText(value.toDouble());
    case QMetaType::QVariantMap:
        return mapText(value.toMap());
    case QMetaType::QVariantHash: {
        QVariantMap map;
        const QVariantHash hash = value.toHash();
        for (auto it = hash.constBegin(); it != hash.constEnd(); ++it)
            map.insert(it.key(), it.value());
        return mapText(map);
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return listText(value.toList());
    default:
        if (value.canConvert<QVariantList>() && !value.canConvert<QString>())
            return listText(value.toList());
        return quoted(value.toString());
    }
}

// Recursive-descent reader. Unlike QJsonDocument it keeps integers as integers (no detour
// through double), so 64-bit ids keep every digit.
class Reader
{
public:
    explicit Reader(const QString &text) : s(text) {}

    bool parseDocument(QVariant *out)
    {
        skipSpace();
        if (!parseValue(out, 0))
            return false;
        skipSpace();
        return pos == s.size();
    }

private:
    static constexpr int MaxDepth = 256;
    const QString &s;
    int pos = 0;

    void skipSpace()
    {
        while (pos < s.size()) {
            const ushort c = s.at(pos).unicode();
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                break;
            ++pos;
        }
    }

    bool take(QChar c)
    {
        skipSpace();
        if (pos < s.size() && s.at(pos) == c) {
            ++pos;
            return true;
        }
        return false;
    }

    bool literal(const char *word)
    {
        const QLatin1String w(word);
        if (s.midRef(pos, w.size()) != w)
            return false;
        pos += w.size();
        return true;
    }

    bool parseValue(QVariant *out, int depth)
    {
        if (depth > MaxDepth)
            return false;
        skipSpace();
        if (pos >= s.size())
            return false;
        const QChar c = s.at(pos);
        if (c == QLatin1Char('{'))
            return parseObject(out, depth);
        if (c == QLatin1Char('['))
            return parseArray(out, depth);
        if (c == QLatin1Char('"')) {
            QString str;
            if (!parseString(&str))
                return false;
            *out = str;
            return true;
        }
        if (literal("true")) {
            *out = true;
            return true;
        }
        if (literal("false")) {
            *out = false;
            return true;
        }
        if (literal("null")) {
            *out = QVariant();
            return true;
        }
        return parseNumber(out);
    }

    bool parseObject(QVariant *out, int depth)
    {
        ++pos; // '{'
        QVariantMap map;
        if (take(QLatin1Char('}'))) {
            *out = map;
            return true;
        }
        do {
            skipSpace();
            QString key;
            if (pos >= s.size() || s.at(pos) != QLatin1Char('"') || !parseString(&key))
                return false;
            if (!take(QLatin1Char(':')))
                return false;
            QVariant value;
            if (!parseValue(&value, depth + 1))
                return false;
            map.insert(key, value);
        } while (take(QLatin1Char(',')));
        if (!take(QLatin1Char('}')))
            return false;
        *out = map;
        return true;
    }

    bool parseArray(QVariant *out, int depth)
    {
        ++pos; // '['
        QVariantList list;
        if (take(QLatin1Char(']'))) {
            *out = list;
            return true;
        }
        do {
            QVariant value;
            if (!parseValue(&value, depth + 1))
                return false;
            list << value;
        } while (take(QLatin1Char(',')));
        if (!take(QLatin1Char(']')))
            return false;
        *out = list;
        return true;
    }

    bool hex4(ushort *value)
    {
        if (pos + 4 > s.size())
            return false;
        bool ok = false;
        *value = s.mid(pos, 4).toUShort(&ok, 16);
        pos += 4;
        return ok;
    }

    bool parseString(QString *out)
    {
        ++pos; // opening quote
        QString str;
        while (pos < s.size()) {
            const QChar c = s.at(pos++);
            if (c == QLatin1Char('"')) {
                *out = str;
                return true;
            }
            if (c.unicode() < 0x20)
                return false;
            if (c != QLatin1Char('\\')) {
                str += c;
                continue;
            }
            if (pos >= s.size())
                return false;
            const QChar e = s.at(pos++);
            switch (e.unicode()) {
            case '"': str += QLatin1Char('"'); break;
            case '\\': str += QLatin1Char('\\'); break;
            case '/': str += QLatin1Char('/'); break;
            case 'b': str += QLatin1Char('\b'); break;
            case 'f': str += QLatin1Char('\f'); break;
            case 'n': str += QLatin1Char('\n'); break;
            case 'r': str += QLatin1Char('\r'); break;
            case 't': str += QLatin1Char('\t'); break;
            case 'u': {
                ushort u = 0;
                if (!hex4(&u))
                    return false;
                str += QChar(u);
                break;
            }
            default:
                return false;
            }
        }
        return false;
    }

    bool parseNumber(QVariant *out)
    {
        const int start = pos;
        bool integral = true;
        if (pos < s.size() && s.at(pos) == QLatin1Char('-'))
            ++pos;
        const int digitsStart = pos;
        while (pos < s.size() && s.at(pos).isDigit())
            ++pos;
        if (pos == digitsStart)
            return false;
        if (pos < s.size() && s.at(pos) == QLatin1Char('.')) {
            integral = false;
            ++pos;
            const int fracStart = pos;
            while (pos < s.size() && s.at(pos).isDigit())
                ++pos;
            if (pos == fracStart)
                return false;
        }
        if (pos < s.size() && (s.at(pos) == QLatin1Char('e') || s.at(pos) == QLatin1Char('E'))) {
            integral = false;
            ++pos;
            if (pos < s.size() && (s.at(pos) == QLatin1Char('+') || s.at(pos) == QLatin1Char('-')))
                ++pos;
            const int expStart = pos;
            while (pos < s.size() && s.at(pos).isDigit())
                ++pos;
            if (pos == expStart)
                return false;
        }
        const QStringRef text = s.midRef(start, pos - start);
        bool ok = false;
        if (integral) {
            const qlonglong ll = text.toLongLong(&ok);
            if (ok) {
                if (ll >= std::numeric_limits<int>::min() && ll <= std::numeric_limits<int>::max())
                    *out = int(ll);
                else
                    *out = ll;
                return true;
            }
            const qulonglong ull = text.toULongLong(&ok);
            if (ok) {
                *out = ull;
                return true;
            }
        }
        const double d = text.toDouble(&ok);
        if (!ok)
            return false;
        *out = d;
        return true;
    }
};

QVariant parse(const QString &json)
{
    QVariant value;
    Reader reader(json);
    if (!reader.parseDocument(&value))
        return QVariant();
    return value;
}

} // namespace

QString JsonFormatter::getJson(const QMap<QString, QVariant> &map)
{
    return mapText(map);
}

QString JsonFormatter::getJson(const QList<QVariant> &list)
{
    return listText(list);
}

QString JsonFormatter::getJson(const QStringList &list)
{
    QStringList elements;
    for (const QString &s : list)
        elements << quoted(s);
    return QLatin1Char('[') + elements.join(QLatin1String(", ")) + QLatin1Char(']');
}

QMap<QString, QVariant> JsonFormatter::getSettingsMap(const QString &json)
{
    const QVariant value = parse(json);
    if (value.userType() != QMetaType::QVariantMap)
        return QMap<QString, QVariant>();
    return value.toMap();
}

QList<QVariant> JsonFormatter::getList(const QString &json)
{
    const QVariant value = parse(json);
    if (value.userType() != QMetaType::QVariantList)
        return QList<QVariant>();
    return value.toList();
}
