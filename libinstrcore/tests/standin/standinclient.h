#ifndef STANDINCLIENT_H
#define STANDINCLIENT_H

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

// Starts the system stand-in (the test program "systemstandin" beside the test executables)
// on the test's session bus and talks to its control object.
class StandInClient
{
public:
    StandInClient();
    ~StandInClient();

    // Starts the stand-in and waits until com.norv.wyx.app.system is on the bus.
    bool start();
    void stop();
    // Ends the stand-in at once (SIGKILL), as a system process that dies.
    void kill();

    QStringList calls() const;
    // Recorded lines that contain `part`.
    QStringList callsMatching(const QString &part) const;
    void clearCalls() const;
    void emitSystemSignal(const QString &member) const;
    // Sets a value of the stand-in without a change signal; key "" for text settings.
    void setQuiet(const QString &path, const QString &key, const QVariant &value) const;
    // A blocking call of a stand-in object method; the first reply argument.
    QVariant call(const QString &path, const QString &method, const QVariantList &args = {}) const;

private:
    QProcess process;
    // (the stand-in's instrument root when the test has none)
    QTemporaryDir root;
};

#endif
