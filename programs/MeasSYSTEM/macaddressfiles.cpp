#include "macaddressfiles.h"

#include <QIODevice>
#include <QRegularExpression>

#include <cctype>

namespace {
const char *const environmentKey = "eth0.ethaddr=";
// An address line: the address and white space around it.
constexpr qint64 maxAddressLine = 64;
// Where the value of the first "eth0.ethaddr=" lies in the environment file's text: from `at`
// to the end of its word (`end`); false without the key or in a text longer than the file is.
bool findValue(const QByteArray &environment, int &at, int &end)
{
    if (environment.size() > MacAddressFiles::maxEnvironmentBytes)
        return false;
    const int key = environment.indexOf(environmentKey);
    if (key < 0)
        return false;
    at = key + int(qstrlen(environmentKey));
    end = at;
    while (end < environment.size() && !std::isspace(uchar(environment.at(end))))
        ++end;
    return true;
}
} // namespace

namespace MacAddressFiles {

bool isMacAddress(const QString &address)
{
    static const QRegularExpression form(QStringLiteral("\\A[0-9A-F]{2}:([0-9A-F]{2}:){4}[0-9A-F]{2}\\z"));
    return form.match(address).hasMatch();
}

QString savedAddress(QIODevice *file)
{
    const QByteArray line = file->readLine(maxAddressLine + 1);
    if (line.size() > maxAddressLine || (!line.endsWith('\n') && !file->atEnd()))
        return QString();
    // (all of the line: a zero byte in it ends no text here; an address is ASCII, so the case is
    // changed byte by byte, and the text is no longer than the line)
    const QByteArray text = line.trimmed().toUpper();
    return QString::fromLatin1(text.constData(), text.size());
}

QByteArray withAddress(const QByteArray &environment, const QString &address)
{
    int at = 0, end = 0;
    if (!isMacAddress(address) || !findValue(environment, at, end))
        return QByteArray();
    const QByteArray text = environment.left(at) + address.toLatin1() + environment.mid(end);
    return text.size() <= maxEnvironmentBytes ? text : QByteArray();
}

QString environmentAddress(const QByteArray &environment)
{
    int at = 0, end = 0;
    if (!findValue(environment, at, end))
        return QString();
    const QByteArray value = environment.mid(at, end - at);
    const QString address = QString::fromLatin1(value.constData(), value.size()).toUpper();
    return isMacAddress(address) ? address : QString();
}

} // namespace MacAddressFiles
