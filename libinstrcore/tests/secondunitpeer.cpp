#include "secondunitpeer.h"

#include "ptypair.h"

#include <QMutexLocker>

SecondUnitPeer::SecondUnitPeer(int masterFd)
    : fd(masterFd)
{
}

SecondUnitPeer::~SecondUnitPeer()
{
    stop();
}

void SecondUnitPeer::start()
{
    stopping = false;
    worker = std::thread([this] { run(); });
}

void SecondUnitPeer::stop()
{
    stopping = true;
    if (worker.joinable())
        worker.join();
}

void SecondUnitPeer::setApps(const QString &text)
{
    QMutexLocker locker(&lock);
    apps = text;
}

void SecondUnitPeer::setActiveProject(const QString &project)
{
    QMutexLocker locker(&lock);
    active = project;
}

QString SecondUnitPeer::activeProject() const
{
    QMutexLocker locker(&lock);
    return active;
}

void SecondUnitPeer::addProject(const QString &project)
{
    QMutexLocker locker(&lock);
    if (!projects.contains(project))
        projects << project;
}

void SecondUnitPeer::putFile(const QString &project, const QString &fileName, const QByteArray &content)
{
    QMutexLocker locker(&lock);
    storage[project][fileName] = content;
}

QStringList SecondUnitPeer::files(const QString &project) const
{
    QMutexLocker locker(&lock);
    return storage.value(project).keys();
}

QStringList SecondUnitPeer::commands() const
{
    QMutexLocker locker(&lock);
    return received;
}

void SecondUnitPeer::failReads(int count)
{
    QMutexLocker locker(&lock);
    readsToFail = count;
}

QStringList SecondUnitPeer::parameters(const QString &text)
{
    QStringList result;
    QString current;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                current += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            result << current;
            current.clear();
        } else {
            current += c;
        }
    }
    result << current;
    return result;
}

static QString quotedList(const QStringList &items)
{
    QStringList quoted;
    for (const QString &item : items)
        quoted << QLatin1Char('"') + item + QLatin1Char('"');
    return quoted.join(QLatin1Char(','));
}

QByteArray SecondUnitPeer::answer(const QString &line)
{
    QMutexLocker locker(&lock);
    received << line;
    const int blank = line.indexOf(QLatin1Char(' '));
    const QString header = blank < 0 ? line : line.left(blank);
    const QStringList params = blank < 0 ? QStringList() : parameters(line.mid(blank + 1));
    QString reply;
    if (header == QLatin1String(":SYSTEM:APPM:LIST?")) {
        reply = apps;
    } else if (header == QLatin1String(":SYSTEM:PROJ:NAME?")) {
        reply = QLatin1Char('"') + active + QLatin1Char('"');
    } else if (header == QLatin1String(":SYSTEM:PROJ:NAME")) {
        active = params.value(0);
        return QByteArray();
    } else if (header == QLatin1String(":SYSTEM:PROJ:LIST?")) {
        reply = quotedList(projects);
    } else if (header.endsWith(QLatin1String(":STOR:NAMES?"))) {
        const QString suffix = QLatin1Char('.') + header.section(QLatin1Char(':'), 1, 1).toLower();
        QStringList names;
        for (const QString &file : storage.value(active).keys()) {
            if (file.endsWith(suffix))
                names << file.left(file.size() - suffix.size());
        }
        reply = quotedList(names);
    } else if (header.endsWith(QLatin1String(":STOR:FILE:RD?"))) {
        if (readsToFail > 0) {
            --readsToFail;
        } else if (storage.value(params.value(0)).contains(params.value(1))) {
            reply = QString::fromLatin1(qCompress(storage[params.value(0)][params.value(1)]).toBase64());
        }
    } else if (header.endsWith(QLatin1String(":STOR:DEL"))) {
        const QString prefix = params.value(1) + QLatin1Char('.') + params.value(2) + QLatin1Char('.');
        QMap<QString, QByteArray> &project = storage[params.value(0)];
        for (const QString &file : project.keys()) {
            if (file.startsWith(prefix))
                project.remove(file);
        }
        return QByteArray();
    } else if (!header.endsWith(QLatin1Char('?'))) {
        return QByteArray();
    }
    return reply.toLatin1() + "\r\n";
}

void SecondUnitPeer::run()
{
    servePtyLines(fd, '\n', stopping, [this](const QByteArray &line) { return answer(QString::fromLatin1(line)); });
}
