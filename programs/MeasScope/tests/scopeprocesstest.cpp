#include "scopeprocesstest.h"

#include "tests/iecprofiles.h"

#include <QFile>
#include <QTest>

#include <cstdio>

const QString ScopeProcessTest::commonProfiles = QStringLiteral("/norv/datafs/external/RAZEDU/settings/profiles/");

void ScopeProcessTest::processOutput()
{
    const QByteArray text = m_process.readAllStandardOutput();
    m_output += text;
    fwrite(text.constData(), 1, size_t(text.size()), stderr);
}

void ScopeProcessTest::setUpInstrument()
{
    // The segment key lives in the temporary folder: this test's own for it and the programs.
    QVERIFY(m_tmp.isValid());
    qputenv("TMPDIR", m_tmp.path().toLocal8Bit());
    m_root = std::make_unique<TempInstrumentRoot>();
    QVERIFY(m_root->mkpath("/dev"));
    QVERIFY(m_root->mkpath("/sys/bus/platform/devices/wyx-usb"));
    // The analysis library and its tuning table where the probe library looks for them.
    QVERIFY(m_root->mkpath("/norv/lib"));
    QVERIFY(QFile::link(FERRULIX_LIB, m_root->path("/norv/lib/libFerrulix.so")));
    QVERIFY(m_root->mkpath("/brellis/storage/Scope/PassFail"));
    QVERIFY(QFile::link(SENSITIVITY_XML, m_root->path("/brellis/storage/Scope/PassFail/Sensitivity.xml")));
    m_standIn = std::make_unique<StandInClient>();
    QVERIFY(m_standIn->start());
    m_peer = std::make_unique<ProbePeer>();
    QVERIFY(m_peer->start());
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &ScopeProcessTest::processOutput, Qt::UniqueConnection);
    m_output.clear();
    QVERIFY(m_root->writeFile(commonProfiles + "iec-sm-upc.pro", iecprofiles::SmUpc()));
}

void ScopeProcessTest::tearDownInstrument()
{
    MeasProcessTest::stopProgram(m_process);
    m_peer.reset();
    m_standIn.reset();
    m_root.reset();
}

bool ScopeProcessTest::startScope(const QString &program, const QString &appId, const QString &device,
                                  const QString &visible)
{
    m_service = QStringLiteral("com.norv.wyx.app.") + appId.toLower();
    m_standIn->setQuiet("/APP_ID_VSBL", QString(), visible);
    if (!device.isEmpty() && !m_peer->linkAs(device))
        return false;
    if (!MeasProcessTest::startProgram(m_process, program))
        return false;
    return MeasProcessTest::waitUntilRunning(m_service);
}

int ScopeProcessTest::resultStatus(const QString &path)
{
    const QVariantList comp = result(path).toList();
    return comp.size() >= 2 ? comp.at(comp.size() - 2).toInt() : -1;
}

QString ScopeProcessTest::command(const QString &text)
{
    const int blank = text.indexOf(QLatin1Char(' '));
    const QString header = blank < 0 ? text : text.left(blank);
    const QString parameter = blank < 0 ? QString() : text.mid(blank + 1);
    return command(header, {parameter});
}

QString ScopeProcessTest::command(const QString &header, QStringList parameters)
{
    while (parameters.size() < 4)
        parameters << QString();
    return get(QStringLiteral("/MEAS_APPL_OBJ"), QStringLiteral("executeRemoteCommand"),
               {header, parameters[0], parameters[1], parameters[2], parameters[3]})
        .toString();
}

QMap<QString, QString> ScopeProcessTest::resultLines(const QString &file)
{
    QMap<QString, QString> lines;
    const QList<QByteArray> all = m_root->readFile(file).split('\n');
    for (int i = 0; i + 1 < all.size(); i += 2)
        lines.insert(QString::fromUtf8(all[i]), QString::fromUtf8(all[i + 1]));
    return lines;
}

bool ScopeProcessTest::logged(int flag, const QString &text, int from) const
{
    for (const QByteArray &line : m_output.mid(from).split('\n'))
        if (line.contains(QStringLiteral("Flag%1: ").arg(flag).toUtf8()) && line.contains(text.toUtf8()))
            return true;
    return false;
}

QStringList ScopeProcessTest::logged(const QString &part)
{
    processOutput();
    QStringList lines;
    for (const QByteArray &line : m_output.split('\n'))
        if (line.contains(part.toUtf8()))
            lines << QString::fromUtf8(line);
    return lines;
}
