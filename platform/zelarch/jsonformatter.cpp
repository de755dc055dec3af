#include "jsonformatter.h"

#include <QLocale>
#include <QtDebug>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace {

// The deepest nesting of objects and arrays that is written or read (the outermost one counts
// as 1). Both sides share it, so every text the writer makes can be read back.
constexpr int MaxDepth = 256;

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

// The writer reports a map or list nested deeper than MaxDepth through `tooDeep`; the text
// made so far is then of no use.
struct Writer
{
    bool tooDeep = false;

    QString mapText(const QVariantMap &map, int depth)
    {
        if (depth > MaxDepth) {
            tooDeep = true;
            return QString();
        }
        QStringList members;
        for (auto it = map.constBegin(); it != map.constEnd() && !tooDeep; ++it)
            members << quoted(it.key()) + QLatin1String(": ") + valueText(it.value(), depth);
        return QLatin1Char('{') + members.join(QLatin1String(", ")) + QLatin1Char('}');
    }

    QString listText(const QVariantList &list, int depth)
    {
        if (depth > MaxDepth) {
            tooDeep = true;
            return QString();
        }
        QStringList elements;
        for (auto it = list.constBegin(); it != list.constEnd() && !tooDeep; ++it)
            elements << valueText(*it, depth);
        return QLatin1Char('[') + elements.join(QLatin1String(", ")) + QLatin1Char(']');
    }

    // `depth`: the nesting of the object or array that holds the value.
    QString valueText(const QVariant &value, int depth);
};

QString Writer::valueText(const QVariant &value, int depth)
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
        return mapText(value.toMap(), depth + 1);
    case QMetaType::QVariantHash: {
        QVariantMap map;
        const QVariantHash hash = value.toHash();
        for (auto it = hash.constBegin(); it != hash.constEnd(); ++it)
            map.insert(it.key(), it.value());
        return mapText(map, depth + 1);
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return listText(value.toList(), depth + 1);
    default:
        if (value.canConvert<QVariantList>() && !value.canConvert<QString>())
            return listText(value.toList(), depth + 1);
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

    // Why a document was refused when a limit (not the syntax) stopped it; empty otherwise.
    QString limitError() const { return limit; }

private:
    const QString &s;
    int pos = 0;
    QString limit;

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

    // `depth`: the nesting of the object or array that holds the value (0 at the top).
    bool parseValue(QVariant *out, int depth)
    {
        skipSpace();
        if (pos >= s.size())
            return false;
        const QChar c = s.at(pos);
        if ((c == QLatin1Char('{') || c == QLatin1Char('[')) && depth >= MaxDepth) {
            limit = QStringLiteral("nested deeper than %1 levels at offset %2").arg(MaxDepth).arg(pos);
            return false;
        }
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
        // The text is a valid JSON number: strtod takes any length and rounds it to the
        // nearest double; a magnitude below the smallest double reads as 0 (or a subnormal).
        // Only a magnitude beyond the largest double has no double to keep.
        // The "C" locale: the process's own may want a decimal comma.
        static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
        const QByteArray latin = text.toLatin1();
        char *end = nullptr;
        const double d = strtod_l(latin.constData(), &end, cLocale);
        if (end != latin.constData() + latin.size())
            return false;
        if (!std::isfinite(d)) {
            limit = QStringLiteral("number out of range at offset %1").arg(start);
            return false;
        }
        *out = d;
        return true;
    }
};

QVariant parse(const QString &json, const char *caller)
{
    QVariant value;
    Reader reader(json);
    if (!reader.parseDocument(&value)) {
        if (!reader.limitError().isEmpty())
            qWarning().noquote() << caller << "(ERR) JSON text refused:" << reader.limitError();
        return QVariant();
    }
    return value;
}

template<typename Container>
QString writeText(const Container &value, const char *caller)
{
    Writer writer;
    const QString text = writer.valueText(QVariant::fromValue(value), 0);
    if (writer.tooDeep) {
        qWarning().noquote() << caller << "(ERR) not written: nested deeper than" << MaxDepth << "levels";
        return QString();
    }
    return text;
}

} // namespace

QString JsonFormatter::getJson(const QMap<QString, QVariant> &map)
{
    return writeText(map, "JsonFormatter::getJson(QVariantMap)");
}

QString JsonFormatter::getJson(const QList<QVariant> &list)
{
    return writeText(list, "JsonFormatter::getJson(QVariantList)");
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
    const QVariant value = parse(json, "JsonFormatter::getSettingsMap(QString)");
    if (value.userType() != QMetaType::QVariantMap)
        return QMap<QString, QVariant>();
    return value.toMap();
}

QList<QVariant> JsonFormatter::getList(const QString &json)
{
    const QVariant value = parse(json, "JsonFormatter::getList(QString)");
    if (value.userType() != QMetaType::QVariantList)
        return QList<QVariant>();
    return value.toList();
}
