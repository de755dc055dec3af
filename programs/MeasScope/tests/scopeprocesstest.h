// What the process tests of the microscope programs share: a private instrument root with the
// analysis library, the system stand-in, the probe emulator, the program's process with its log,
// and calls to its application interface.
#ifndef SCOPEPROCESSTEST_H
#define SCOPEPROCESSTEST_H

#include "measprocessfixture.h"
#include "probepeer.h"
#include "standinclient.h"
#include "tempinstrumentroot.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include "testtempfolder.h"

#include <functional>
#include <memory>

class ScopeProcessTest : public QObject
{
    Q_OBJECT
public slots:
    // The program's log, kept for the test and passed on.
    void processOutput();

protected:
    static const QString commonProfiles;

    // The root, the stand-in and the emulator of one test function, with the single-mode UPC
    // profile of the standard in the common profile folder.
    void setUpInstrument();
    void tearDownInstrument();
    // Starts the program on the probe linked as `device` (none when empty), `visible` the
    // visible application; true once it runs.
    bool startScope(const QString &program, const QString &appId, const QString &device, const QString &visible);
    QVariant get(const QString &path, const QString &method = QStringLiteral("getValue"), const QVariantList &args = {})
    {
        return MeasProcessTest::call(m_service, path, method, args);
    }
    QVariant result(const QString &path) { return get(path, QStringLiteral("getValueComp")); }
    int resultStatus(const QString &path);
    // A remote command with its first parameter after a blank.
    QString command(const QString &text);
    QString command(const QString &header, QStringList parameters);
    // The key and value lines of a stored result file (an instrument path).
    QMap<QString, QString> resultLines(const QString &file);
    bool waitFor(const std::function<bool()> &condition, int ms = 60000) { return MeasProcessTest::waitFor(condition, ms); }
    // Keeps what the next program started writes (instead of passing it on) in m_output.
    void captureOutput() { m_process.setProcessChannelMode(QProcess::MergedChannels); }
    // Whether the program wrote a line of debug flag `flag` that contains `text` since `from`.
    bool logged(int flag, const QString &text, int from = 0) const;
    // The log lines of the program that contain part.
    QStringList logged(const QString &part);
    bool waitForLog(const QString &part, int ms = 30000)
    {
        return waitFor([&] { return !logged(part).isEmpty(); }, ms);
    }

    // Whether a stored feature map (packed or not) is the map of the stored pass/fail document:
    // every zone the document fails holds a defect of the map, and the map holds no failing
    // defect in a zone the document passes. Empty when it is; else what disagrees.
    static QString mapDisagreement(const QByteArray &map, const QByteArray &passFailXml);

    TestTempFolder m_tmp;
    std::unique_ptr<TempInstrumentRoot> m_root;
    std::unique_ptr<StandInClient> m_standIn;
    std::unique_ptr<ProbePeer> m_peer;
    QProcess m_process;
    QString m_service;
    QByteArray m_output;
};

#endif
