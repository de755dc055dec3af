#ifndef MESSAGECAPTURE_H
#define MESSAGECAPTURE_H

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Captures the debug output (qDebug, qWarning, ...) of the code under test while it lives, so
// tests can assert exact message texts. Messages are still passed on to the previous handler
// when `echo` is true. Only one capture may be active at a time.
class MessageCapture
{
public:
    explicit MessageCapture(bool echo = false);
    ~MessageCapture();
    MessageCapture(const MessageCapture &) = delete;
    MessageCapture &operator=(const MessageCapture &) = delete;

    QStringList messages() const;
    QList<QPair<QtMsgType, QString>> typedMessages() const;
    bool contains(const QString &exactMessage) const;
    // Messages that contain `part`.
    QStringList matching(const QString &part) const;
    void clear();

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message);
    QtMessageHandler previous = nullptr;
    bool echo;
};

#endif
