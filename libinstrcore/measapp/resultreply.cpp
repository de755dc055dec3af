#include "resultreply.h"

#include "remotecommandparser.h"

#include <QFileInfo>
#include <QUrl>

namespace ResultReply {

QString quoted(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

namespace {

// Reads the fields of a reply from the first; for each field calls take(field text, index of
// the separator after it or the reply's size).
template <typename Take>
void scanFields(const QString &reply, Take take)
{
    const int size = reply.size();
    int pos = 0;
    for (;;) {
        QString field;
        int next = -1;
        if (pos < size && reply.at(pos) == QLatin1Char('"')) {
            // A quoted field only when its closing quotation mark ends the field.
            int i = pos + 1;
            QString text;
            while (i < size) {
                if (reply.at(i) == QLatin1Char('"')) {
                    if (i + 1 < size && reply.at(i + 1) == QLatin1Char('"')) {
                        text += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    break;
                }
                text += reply.at(i++);
            }
            if (i < size && (i + 1 == size || reply.at(i + 1) == QLatin1Char(',') || reply.at(i + 1) == QLatin1Char(';'))) {
                field = text;
                next = i + 1;
            }
        }
        if (next < 0) {
            next = pos;
            while (next < size && reply.at(next) != QLatin1Char(',') && reply.at(next) != QLatin1Char(';'))
                ++next;
            field = reply.mid(pos, next - pos);
        }
        take(field, next);
        if (next >= size)
            break;
        pos = next + 1;
    }
}

} // namespace

QList<QStringList> records(const QString &reply)
{
    QList<QStringList> result;
    if (reply.isEmpty())
        return result;
    QStringList record;
    scanFields(reply, [&](const QString &field, int end) {
        record << field;
        if (end >= reply.size() || reply.at(end) == QLatin1Char(';')) {
            result << record;
            record.clear();
        }
    });
    return result;
}

QStringList recordTexts(const QString &reply)
{
    QStringList result;
    if (reply.isEmpty())
        return result;
    int start = 0;
    scanFields(reply, [&](const QString &, int end) {
        if (end >= reply.size() || reply.at(end) == QLatin1Char(';')) {
            result << reply.mid(start, end - start);
            start = end + 1;
        }
    });
    return result;
}

QString PairConverter::value(const QString &key, QString value, bool *userText)
{
    if (userText)
        *userText = false;
    if (key == QLatin1String("RESOURCES")) {
        m_quoting = true;
        if (!value.contains(QLatin1Char('"'))) {
            value.replace(QLatin1Char(','), QStringLiteral("\",\""));
            value = QLatin1Char('"') + value + QLatin1Char('"');
            m_quoting = false;
        }
        if (value.endsWith(QLatin1Char(',')))
            value.chop(1);
        return value;
    }
    if (m_quoting || key == QLatin1String("LABEL")) {
        m_quoting = false;
        if (userText)
            *userText = true;
        return quoted(value);
    }
    if (key == QLatin1String("/STOR_NOTE")) {
        // Written between quotation marks; everything between the first and the last is the note.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        if (userText)
            *userText = true;
        return quoted(value);
    }
    if (value.endsWith(QLatin1Char(',')))
        value.chop(1);
    return value;
}

QString decodedLabel(const QString &label)
{
    QString decoded = label;
    RemoteCommandParser::createDecodedLabelName(decoded);
    return decoded;
}

QString resultFile(const QString &dir, const QString &label, const QString &number, const QString &suffix)
{
    const QString tail = QLatin1Char('.') + number + suffix;
    const QString path = dir + QLatin1Char('/') + label + tail;
    if (QFileInfo::exists(path))
        return path;
    const QString typed = decodedLabel(label);
    if (typed != label && !typed.isEmpty() && !typed.contains(QLatin1Char('/')) && !typed.contains(QChar(0))
        && typed != QLatin1String("..")
        && typed != QLatin1String(".") && QFileInfo::exists(dir + QLatin1Char('/') + typed + tail))
        return dir + QLatin1Char('/') + typed + tail;
    return path;
}

bool readsBackAsListed(const QString &label)
{
    const QString shown = decodedLabel(label);
    QString asRead = shown;
    // As a read takes the label: checked and turned into its file-name form.
    if (shown.isEmpty() || !RemoteCommandParser::createFileNameFromPlwkLabel(asRead, RemoteCommandParser::fileNameMaxCharacters))
        return false;
    return asRead == label || (label == shown && decodedLabel(asRead) == shown);
}

} // namespace ResultReply
