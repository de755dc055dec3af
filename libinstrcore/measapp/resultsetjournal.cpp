#include "resultsetjournal.h"

#include <QFile>
#include <QUrl>

namespace {

const QByteArray moveMarker = QByteArrayLiteral("move:");
const QByteArray resultWord = QByteArrayLiteral("result");
const QByteArray dependentWord = QByteArrayLiteral("dependent");

// Only what percent-encoding writes: unreserved characters and "%".
bool isEncodedToken(const QByteArray &token)
{
    if (token.isEmpty())
        return false;
    for (const char c : token) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
                        || c == '.' || c == '_' || c == '~' || c == '%';
        if (!ok)
            return false;
    }
    return true;
}

QString decoded(const QByteArray &token)
{
    return QUrl::fromPercentEncoding(token);
}

ResultSetJournal refused(const QString &why)
{
    ResultSetJournal journal;
    journal.error = why;
    return journal;
}

} // namespace

QString ResultSetJournal::immediateArea()
{
    return QStringLiteral("/var/tmp");
}

bool ResultSetJournal::isPlainName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/')))
        return false;
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control)
            return false;
    return true;
}

QByteArray ResultSetJournal::setText(const QString &folder, const QStringList &files)
{
    QByteArray text = QUrl::toPercentEncoding(folder) + '\n';
    for (const QString &name : files)
        text += QUrl::toPercentEncoding(name) + '\n';
    return text;
}

QByteArray ResultSetJournal::moveText(const QString &project, const QList<Transfer> &transfers)
{
    QByteArray text = moveMarker + '\n' + QUrl::toPercentEncoding(project) + '\n';
    for (const Transfer &t : transfers)
        text += (t.result ? resultWord : dependentWord) + ' ' + QUrl::toPercentEncoding(t.source) + ' '
                + QUrl::toPercentEncoding(t.target) + '\n';
    return text;
}

ResultSetJournal ResultSetJournal::parse(const QByteArray &text)
{
    if (text.size() > maxBytes)
        return refused(QStringLiteral("larger than %1 bytes").arg(maxBytes));
    QList<QByteArray> lines;
    for (const QByteArray &line : text.split('\n'))
        if (!line.isEmpty())
            lines << line;
    if (lines.size() < 2)
        return refused(QStringLiteral("no folder and files"));

    ResultSetJournal journal;
    if (lines.first() == moveMarker) {
        if (lines.size() < 3 || !isEncodedToken(lines.at(1)))
            return refused(QStringLiteral("a move without its project and files"));
        journal.folder = decoded(lines.at(1));
        if (!isPlainName(journal.folder))
            return refused(QStringLiteral("a project that is no folder of the storage"));
        bool results = false;
        for (int i = 2; i < lines.size(); ++i) {
            const QList<QByteArray> parts = lines.at(i).split(' ');
            if (parts.size() != 3 || (parts.at(0) != resultWord && parts.at(0) != dependentWord)
                || !isEncodedToken(parts.at(1)) || !isEncodedToken(parts.at(2)))
                return refused(QStringLiteral("line %1 is no file of a move").arg(i + 1));
            Transfer t;
            t.result = parts.at(0) == resultWord;
            t.source = decoded(parts.at(1));
            t.target = decoded(parts.at(2));
            if (!isPlainName(t.source) || !isPlainName(t.target))
                return refused(QStringLiteral("line %1 names a file outside its folder").arg(i + 1));
            results = results || t.result;
            journal.transfers << t;
        }
        if (!results)
            return refused(QStringLiteral("a move without result files"));
        journal.kind = Move;
        return journal;
    }

    if (!isEncodedToken(lines.first()))
        return refused(QStringLiteral("the folder is not written as the journal writes it"));
    journal.folder = decoded(lines.first());
    if (journal.folder != immediateArea() && !isPlainName(journal.folder))
        return refused(QStringLiteral("a folder outside the storage"));
    for (int i = 1; i < lines.size(); ++i) {
        const QString name = decoded(lines.at(i));
        if (!isEncodedToken(lines.at(i)) || !isPlainName(name))
            return refused(QStringLiteral("line %1 names a file outside its folder").arg(i + 1));
        journal.files << name;
    }
    journal.kind = Set;
    return journal;
}

ResultSetJournal ResultSetJournal::read(const QString &path, QByteArray *raw, bool *found)
{
    QFile file(path);
    if (found)
        *found = file.exists();
    if (!file.open(QIODevice::ReadOnly))
        return refused(QStringLiteral("cannot be read"));
    const QByteArray text = file.read(qint64(maxBytes) + 1);
    if (raw)
        *raw = text;
    return parse(text);
}

QString ResultSetJournal::logText(const QByteArray &raw, int limit)
{
    QString text;
    const int shown = qMin(raw.size(), qMax(0, limit));
    for (int i = 0; i < shown; ++i) {
        const uchar c = uchar(raw.at(i));
        if (c >= 0x20 && c < 0x7f && c != '\\')
            text += QLatin1Char(char(c));
        else
            text += QStringLiteral("\\x%1").arg(c, 2, 16, QLatin1Char('0'));
    }
    if (raw.size() > shown)
        text += QStringLiteral(" ... (%1 more bytes)").arg(raw.size() - shown);
    return text;
}
