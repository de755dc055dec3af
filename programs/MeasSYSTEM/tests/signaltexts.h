#ifndef SIGNALTEXTS_H
#define SIGNALTEXTS_H

#include <QDBusMessage>
#include <QObject>
#include <QStringList>

// The texts that the bus signals `member` of one object of the system process carry, in the
// order they came (variants unwrapped).
class SignalTexts : public QObject
{
    Q_OBJECT

public:
    SignalTexts(const QString &path, const QString &member);
    QStringList texts;
    // Signals received (a signal without arguments adds no text).
    int received = 0;

public slots:
    void onSignal(const QDBusMessage &message);
};

#endif
