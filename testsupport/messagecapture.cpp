#include "messagecapture.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex mutex;
MessageCapture *active = nullptr;
QList<QPair<QtMsgType, QString>> captured;
}

MessageCapture::MessageCapture(bool echoMessages)
    : echo(echoMessages)
{
    QMutexLocker lock(&mutex);
    Q_ASSERT(!active);
    active = this;
    captured.clear();
    previous = qInstallMessageHandler(&MessageCapture::handler);
}

MessageCapture::~MessageCapture()
{
    qInstallMessageHandler(previous);
    QMutexLocker lock(&mutex);
    active = nullptr;
    captured.clear();
}

void MessageCapture::handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    QtMessageHandler forward = nullptr;
    {
        QMutexLocker lock(&mutex);
        captured.append(qMakePair(type, message));
        if (active && active->echo)
            forward = active->previous;
    }
    if (forward)
        forward(type, context, message);
}

QStringList MessageCapture::messages() const
{
    QMutexLocker lock(&mutex);
    QStringList out;
    for (const auto &m : captured)
        out << m.second;
    return out;
}

QList<QPair<QtMsgType, QString>> MessageCapture::typedMessages() const
{
    QMutexLocker lock(&mutex);
    return captured;
}

bool MessageCapture::contains(const QString &exactMessage) const
{
    return messages().contains(exactMessage);
}

QStringList MessageCapture::matching(const QString &part) const
{
    QStringList out;
    for (const QString &m : messages())
        if (m.contains(part))
            out << m;
    return out;
}

void MessageCapture::clear()
{
    QMutexLocker lock(&mutex);
    captured.clear();
}
