// HTML reports: the power-meter and microscope rows, the pictures, and whole reports written from
// stored result files read over a private bus, checked with xmllint and rendered by Chromium.

#include "razeduimageprovider.h"
#include "scopefixtures.h"
#include "reportgenerator.h"
#include "reportproviderpowermeter.h"
#include "reportproviderrazedu.h"
#include "messagecapture.h"
#include "tempinstrumentroot.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QSet>
#include <QUrl>
#include <QTest>
#include <QBuffer>
#include <QSignalSpy>

using Records = QMap<QString, QString>;
Q_DECLARE_METATYPE(Records)

namespace {
Records records(const QStringList &texts)
{
    Records map;
    for (const QString &text : texts)
        map.insert(text.section(QLatin1Char(','), 0, 0), text);
    return map;
}

QStringList cells(const QString &row)
{
    QStringList result;
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("<td>(.*?)</td>")).globalMatch(row);
    while (it.hasNext())
        result << it.next().captured(1);
    return result;
}

QByteArray resultFile(const QStringList &pairs)
{
    QByteArray text;
    for (const QString &line : pairs)
        text += line.toUtf8() + '\n';
    return text;
}

QByteArray jpeg(QColor colour, const QString &label)
{
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.setPen(Qt::white);
    painter.setBrush(QColor(0xf0, 0xe0, 0xa0));
    painter.drawEllipse(QPointF(320, 240), 120, 120);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 28));
    painter.drawText(QRect(0, 400, 640, 60), Qt::AlignCenter, label);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// Messages written by the HTML parser of xmllint: none for a page it reads cleanly.
QString xmllint(const QString &file)
{
    QProcess lint;
    lint.setProcessChannelMode(QProcess::MergedChannels);
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--noout"), file});
    if (!lint.waitForFinished(30000))
        return QStringLiteral("xmllint did not finish");
    return QString::fromLocal8Bit(lint.readAll());
}
}

class tst_Reports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void storageNames_data();
    void storageNames();
    void reportDate_data();
    void reportDate();
    void recordMap();

    void ponRow_data();
    void ponRow();
    void broadbandRow_data();
    void broadbandRow();
    void powerMeterFrame();

    void microscopeRow_data();
    void microscopeRow();
    void microscopePictures_data();
    void microscopePictures();
    void storedImageRequests();
    void microscopeReportShowsEveryPicture_data();
    void microscopeReportShowsEveryPicture();
    void microscopeReportPicturesOfTwoNames();

    void reportFromStoredFiles_data();
    void reportFromStoredFiles();
    void reportKeepsEveryLetter();
    void existingReportUnchanged();
    void reportNameIsOneFolder();
    void unknownApplication();

private:
    QString generate(const QString &appId, const QString &name, const QString &project, const QStringList &storageNames);
    void writeStoredFiles();
    void render(const QString &page, const QString &picture);
    // What the stand-in has written so far; it writes each command before it answers it.
    QByteArray drainStandin()
    {
        while (m_standin.waitForReadyRead(200)) {
        }
        return m_standin.readAllStandardOutput();
    }

    TempInstrumentRoot m_root;
    QProcess m_standin;
};

void tst_Reports::initTestCase()
{
    QVERIFY(m_root.isValid());
    writeStoredFiles();
    QDBusServiceWatcher watcher(QStringLiteral("com.norv.wyx.app.system"), QDBusConnection::sessionBus(),
                                QDBusServiceWatcher::WatchForRegistration);
    QSignalSpy registered(&watcher, &QDBusServiceWatcher::serviceRegistered);
    m_standin.setProcessChannelMode(QProcess::SeparateChannels);
    m_standin.start(QStringLiteral(REPORTSTANDIN_PATH),
                    {QStringLiteral("Bench <OLT> & \"Co\""), QStringLiteral("SN-4711"), QStringLiteral("2026-01-31"),
                     QStringLiteral("PON:.pon"), QStringLiteral("XGPON:.pon"), QStringLiteral("BBPOW:.bbp"), QStringLiteral("BBPOWFULL:.bbf"),
                     QStringLiteral("RAZEDU:.raz"), QStringLiteral("CTEST:.ct")});
    QVERIFY(m_standin.waitForStarted());
    if (!QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("com.norv.wyx.app.system")))
        QVERIFY(registered.wait(10000));
    QDir().mkpath(QStringLiteral(REPORT_ARTIFACTS));
}

void tst_Reports::cleanupTestCase()
{
    m_standin.terminate();
    m_standin.waitForFinished(5000);
}

void tst_Reports::writeStoredFiles()
{
    const QString storage = QStringLiteral("/norv/datafs/external/storage/");
    // PON: one stored result per wavelength; one name carries a "." of its own and markup.
    const QStringList pon1490{"APPNAME", "PON", "TIMESTAMP", "2026-03-05T14:05:09", "/SENS_WLEN", "1490",
                              "/POW_DBM_WLEN", "-5.2,1,", "/POW_WATT_WLEN", "0.000302,1,", "/POW_DB_WLEN", "-1.25,1,",
                              "/SENS_POW_REF_WLEN", "-3.95,1,", "/POW_THRS_EVAL_WLEN", "0,PASS,",
                              "/SENS_THRS_NAME", "GPON <Class B+>", "/SENS_THRS_OVER_WLEN", "-8,1,",
                              "/SENS_THRS_PASS_WLEN", "-27,1,", "/SENS_THRS_WARN_WLEN", "-28,1,"};
    QVERIFY(m_root.writeFile(storage + "Route9/Feeder 1.000001.pon", resultFile(pon1490)));
    QStringList pon1550 = pon1490;
    pon1550[5] = "1550";
    pon1550[7] = "-31.5,2,";
    pon1550[15] = "1,FAIL,";
    QVERIFY(m_root.writeFile(storage + "Route9/Feeder 1.000002.pon", resultFile(pon1550)));
    QStringList odd = pon1490;
    odd[15] = "2,WARN,";
    odd[7] = "12.25,3,";
    QVERIFY(m_root.writeFile(storage + "Route9/Drop <b>7 & more.v2.000004.pon", resultFile(odd)));

    const QStringList bbpow{"APPNAME", "BBPOW", "TIMESTAMP", "2026-03-05T09:00:00", "/SENS_WLEN", "1310",
                            "/POW_DBM", "-7.5,1,", "/POW_WATT", "0.000178,1,", "/POW_DB", "0.5,1,",
                            "/SENS_POW_REF", "-8,1,", "/POW_THRS_EVAL", "1,FAIL,", "/SENS_THRS_PASS", "-10,1,",
                            "/AUTO_LMBD_DTCT", "1", "/TONE", "1999,1,"};
    QVERIFY(m_root.writeFile(storage + "Route9/Patch A.000001.bbp", resultFile(bbpow)));
    QStringList bbpowfull;
    for (QString line : bbpow)
        bbpowfull << (line.startsWith("/POW_") || line.startsWith("/SENS_POW_REF") || line.startsWith("/SENS_THRS")
                          ? line + "_WLEN" : line);
    QVERIFY(m_root.writeFile(storage + "Route9/Patch A.000001.bbf", resultFile(bbpowfull)));

    // Microscope: an analysed inspection with pictures and a pass/fail file, a plain view.
    const QStringList tested{"APPNAME", "RAZEDU", "TIMESTAMP", "2026-03-05T10:11:12", "/MICR_OPER_MODE", "Test",
                             "/INSP_PRF_NAME", "SM UPC <IEC>", "/INSP_TIP_NAME", "LC/UPC", "/INSP_PASS", "FALSE",
                             "/INSP_PASS_ZONE_A", "FALSE", "/INSP_PASS_ZONE_B", "TRUE", "/INSP_PASS_ZONE_C", "TRUE",
                             "/INSP_PASS_ZONE_D", "TRUE", "/INSP_ERR", "FALSE"};
    QVERIFY(m_root.writeFile(storage + "Route9/Port #3.000002.raz", resultFile(tested)));
    QVERIFY(m_root.writeFile(storage + "Route9/Port #3.000002.hm.jpg", jpeg(QColor(40, 40, 90), "Port #3 high")));
    QVERIFY(m_root.writeFile(storage + "Route9/Port #3.000002.lm.jpg", jpeg(QColor(30, 70, 40), "Port #3 low")));
    QVERIFY(m_root.writeFile(storage + "Route9/Port #3.000002.pfr.xml", ScopeFixtures::pfrXml()));
    QVERIFY(m_root.writeFile(storage + "Route9/Port #3.000002.fmap.pgm.gz", ScopeFixtures::gzip(ScopeFixtures::featureMap())));
    const QStringList viewed{"APPNAME", "RAZEDU", "TIMESTAMP", "2026-03-05T10:20:00", "/MICR_OPER_MODE", "View",
                             "/INSP_PRF_NAME", "SM UPC", "/INSP_TIP_NAME", "LC/UPC"};
    QVERIFY(m_root.writeFile(storage + "Route9/Port 4.000003.raz", resultFile(viewed)));
    QVERIFY(m_root.writeFile(storage + "Route9/Port 4.000003.hm.jpg", jpeg(QColor(90, 40, 40), "Port 4 high")));
    QVERIFY(m_root.writeFile(storage + "Route9/Port 4.000003.lm.jpg", jpeg(QColor(60, 60, 60), "Port 4 low")));
}

void tst_Reports::storageNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fiberId");
    QTest::addColumn<QString>("internalId");
    QTest::newRow("two parts") << "Fiber7.000001" << "Fiber7" << "000001";
    QTest::newRow("three parts") << "A.B.C" << "A.B" << "C";
    QTest::newRow("no dot") << "A" << "A" << "A";
    QTest::newRow("trailing dot") << "A." << "A" << "";
    QTest::newRow("empty") << "" << "" << "";
}

void tst_Reports::storageNames()
{
    QFETCH(QString, name);
    QFETCH(QString, fiberId);
    QFETCH(QString, internalId);
    const auto ids = ReportGenerator::splitStorageName(name);
    QCOMPARE(ids.first, fiberId);
    QCOMPARE(ids.second, internalId);
}

void tst_Reports::reportDate_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    QTest::newRow("MM/DD/YYYY") << "MM/DD/YYYY" << "3/5/2024";
    QTest::newRow("DD.MM.YYYY") << "DD.MM.YYYY" << "5.3.2024";
    QTest::newRow("DD/MM/YYYY") << "DD/MM/YYYY" << "5/3/2024";
    QTest::newRow("YYYY/MM/DD") << "YYYY/MM/DD" << "2024/3/5";
    QTest::newRow("YYYY-MM-DD") << "YYYY-MM-DD" << "2024-3-5";
    QTest::newRow("unknown") << "yyyy" << "";
}

void tst_Reports::reportDate()
{
    QFETCH(QString, format);
    QFETCH(QString, text);
    QCOMPARE(ReportGenerator::dateText(5, 3, 2024, format), text);
}

void tst_Reports::recordMap()
{
    const Records map = ReportGenerator::recordMap(QStringLiteral("A,1;/X,2,1;;/X,3,1;B"));
    QCOMPARE(map.value("A"), QString("A,1"));
    QCOMPARE(map.value("/X"), QString("/X,3,1")); // the later record stays
    QCOMPARE(map.value("B"), QString("B"));
    QVERIFY(map.contains(QString()));
    QVERIFY(ReportGenerator::recordMap(QString()).isEmpty());
}

void tst_Reports::ponRow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("expected");
    const QStringList full{"TIMESTAMP,2019-05-03T14:05:09", "/SENS_WLEN,1490", "/POW_DBM_WLEN,-5.2,1",
                           "/POW_WATT_WLEN,0.000302,1", "/POW_DB_WLEN,12.25,1", "/SENS_POW_REF_WLEN,7.5,1",
                           "/POW_THRS_EVAL_WLEN,0,PASS", "/SENS_THRS_NAME,Class B", "/SENS_THRS_OVER_WLEN,-8,1",
                           "/SENS_THRS_PASS_WLEN,-27,1", "/SENS_THRS_WARN_WLEN,-28,1"};
    QTest::newRow("empty record map") << "F1" << QStringList()
        << QStringList{"F1", "--", "--", "--", "--", "--", "--", "--", "--", "--", "--", "", "--"};
    QTest::newRow("valid power") << "F1" << full
        << QStringList{"F1", "1490", "-05.20", "302.0 uW", "+12.25", "+07.50", "<font color=\"green\">PASS</font>",
                       "Class B", "-08.00", "-27.00", "-28.00", "", "14:05:09 05/03/2019"};
    QStringList low = full;
    low[2] = "/POW_DBM_WLEN,-40,2";
    low[6] = "/POW_THRS_EVAL_WLEN,1,FAIL";
    QTest::newRow("low") << "F1" << low
        << QStringList{"F1", "1490", "LOW", "LOW", "LOW", "+07.50", "<font color=\"red\">FAIL</font>",
                       "Class B", "-08.00", "-27.00", "-28.00", "", "14:05:09 05/03/2019"};
    QStringList high = full;
    high[2] = "/POW_DBM_WLEN,9,3";
    high[6] = "/POW_THRS_EVAL_WLEN,2,WARN";
    QTest::newRow("high") << "F1" << high
        << QStringList{"F1", "1490", "HIGH", "HIGH", "HIGH", "+07.50", "<font color=\"orange\">WARN</font>",
                       "Class B", "-08.00", "-27.00", "-28.00", "", "14:05:09 05/03/2019"};
    QStringList invalid = full;
    invalid[2] = "/POW_DBM_WLEN,9,0";
    invalid[6] = "/POW_THRS_EVAL_WLEN,0,pass";
    invalid[0] = "TIMESTAMP,yesterday";
    QTest::newRow("invalid, lower-case pass, bad time stamp") << "F1" << invalid
        << QStringList{"F1", "1490", "--", "--", "--", "+07.50", "pass", "Class B", "-08.00", "-27.00", "-28.00", "", ""};
    // A stored evaluation says whether it was made: one that was not gives no verdict (the
    // stored-result index says INVALID for it).
    QStringList notMade = full;
    notMade[6] = "/POW_THRS_EVAL_WLEN,1,FAIL,0,2019-05-03T14:05:09.120";
    QTest::newRow("evaluation not made") << "F1" << notMade
        << QStringList{"F1", "1490", "-05.20", "302.0 uW", "+12.25", "+07.50", "--", "Class B", "-08.00", "-27.00",
                       "-28.00", "", "14:05:09 05/03/2019"};
    QStringList made = full;
    made[6] = "/POW_THRS_EVAL_WLEN,3,FAIL,1,2019-05-03T14:05:09.120";
    QTest::newRow("evaluation made") << "F1" << made
        << QStringList{"F1", "1490", "-05.20", "302.0 uW", "+12.25", "+07.50", "<font color=\"red\">FAIL</font>",
                       "Class B", "-08.00", "-27.00", "-28.00", "", "14:05:09 05/03/2019"};
    QStringList stored = full;
    stored[1] = "/SENS_WLEN";                 // no field 1
    stored[7] = "/SENS_THRS_NAME,<script>alert(1)</script> & co,x";
    stored[6] = "/POW_THRS_EVAL_WLEN,0,<b>PASS</b>";
    stored[5] = "/SENS_POW_REF_WLEN,abc,1";
    QTest::newRow("stored texts escaped") << "<i>Feeder</i> & \"1\"" << stored
        << QStringList{"&lt;i&gt;Feeder&lt;/i&gt; &amp; &quot;1&quot;", "--", "-05.20", "302.0 uW", "+12.25", "+00.00",
                       "&lt;b&gt;PASS&lt;/b&gt;", "&lt;script&gt;alert(1)&lt;/script&gt; &amp; co", "-08.00",
                       "-27.00", "-28.00", "", "14:05:09 05/03/2019"};
}

void tst_Reports::ponRow()
{
    QFETCH(QString, name);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, expected);
    ReportProviderPON provider(nullptr);
    const QString row = provider.getStorageEntry(name, QStringLiteral("000001"), records(texts),
                                                 QStringLiteral("MM/DD/YYYY"), true);
    QVERIFY(row.startsWith("<tr><td>") && row.endsWith("</td></tr>"));
    QCOMPARE(cells(row), expected);
    QCOMPARE(cells(row).size(), provider.getHeader().count("<th "));
}

void tst_Reports::broadbandRow_data()
{
    QTest::addColumn<bool>("full");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("expected");
    const QStringList plain{"/SENS_WLEN,1310", "/POW_DBM,-7.5,1", "/POW_WATT,0.000178,1", "/POW_DB,0.5,1",
                            "/SENS_POW_REF,-8,1", "/POW_THRS_EVAL,1,FAIL", "/SENS_THRS_PASS,-10,1"};
    QStringList wlen;
    for (const QString &t : plain)
        wlen << (t.startsWith("/SENS_WLEN") ? t : t.section(',', 0, 0) + "_WLEN," + t.section(',', 1));
    const QStringList values{"1310", "-07.50", "178.0 uW", "+00.50", "-08.00", "FAIL", "-10.00"};
    const auto row = [&](const QStringList &first, const QString &lambda, const QString &tone) {
        return first + QStringList{lambda, tone, "", "--"};
    };
    const QStringList dashes{"1310", "--", "--", "--", "--", "--", "--"};
    QTest::newRow("plain keys, tone 0 is CW") << false << plain + QStringList{"/TONE,0,1", "/AUTO_LMBD_DTCT,1"}
                                              << row(values, "detected", "CW");
    QTest::newRow("999 Hz") << false << QStringList{"/SENS_WLEN,1310", "/TONE,999,1", "/AUTO_LMBD_DTCT,0"}
                            << row(dashes, "--", "999 Hz");
    QTest::newRow("1000 Hz") << false << QStringList{"/SENS_WLEN,1310", "/TONE,1000,1"} << row(dashes, "--", "1.0 kHz");
    QTest::newRow("9999 Hz truncated") << false << QStringList{"/SENS_WLEN,1310", "/TONE,9999,1"}
                                       << row(dashes, "--", "9.9 kHz");
    QTest::newRow("10000 Hz") << false << QStringList{"/SENS_WLEN,1310", "/TONE,10000,1"} << row(dashes, "--", "--");
    QTest::newRow("invalid tone") << false << QStringList{"/SENS_WLEN,1310", "/TONE,270,0"} << row(dashes, "--", "--");
    QTest::newRow("plain meter, multi-wavelength keys") << false << wlen << row(dashes, "--", "--");
    QTest::newRow("full meter, multi-wavelength keys") << true << wlen + QStringList{"/TONE,270,1"}
                                                       << row(values, "--", "270 Hz");
    QTest::newRow("full meter, plain keys") << true << plain << row(dashes, "--", "--");
    QStringList notMade = wlen;
    notMade.replaceInStrings("/POW_THRS_EVAL_WLEN,1,FAIL", "/POW_THRS_EVAL_WLEN,1,FAIL,0,2019-05-03T14:05:09.120");
    QStringList notMadeValues = values;
    notMadeValues[5] = "--";
    QTest::newRow("full meter, evaluation not made") << true << notMade << row(notMadeValues, "--", "--");
}

void tst_Reports::broadbandRow()
{
    QFETCH(bool, full);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, expected);
    MessageCapture capture;
    QScopedPointer<ReportProviderBBPOW> provider(full ? new ReportProviderBBPOWFULL(nullptr)
                                                      : new ReportProviderBBPOW(nullptr));
    const QString row = provider->getStorageEntry(QStringLiteral("Patch"), QString(), records(texts),
                                                  QStringLiteral("MM/DD/YYYY"), true);
    QCOMPARE(cells(row), QStringList{"Patch"} + expected);
    QCOMPARE(cells(row).size(), provider->getHeader().count("<th "));
    QCOMPARE(!capture.matching("Error Frequency is too high!").isEmpty(), texts.contains("/TONE,10000,1"));
}

void tst_Reports::powerMeterFrame()
{
    ReportProviderPON pon(nullptr);
    ReportProviderBBPOWFULL full(nullptr);
    QCOMPARE(pon.getBottom(), QStringLiteral("</tbody></table><br><br>"));
    QCOMPARE(full.getBottom(), pon.getBottom());
    QVERIFY(pon.getHeader().startsWith("<table border=1 cellspacing=-1 cellpadding=1 align=\"center\"><thead><tr>"
                                       "<th width=106>Fiber ID</th>"));
    QVERIFY(full.getHeader().endsWith("<th width=115>Timestamp</th></tr></thead><tbody>"));
    QVERIFY(pon.getAttachmentsHeader().isEmpty() && pon.getAttachmentEntry("a", "b", {}).isEmpty()
            && pon.getPictures().isEmpty());
}

void tst_Reports::microscopeRow_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("expected");
    // A zone verdict other than TRUE or FALSE (none stored, "--" of a snapshot or of a zone not
    // judged) is reported as not judged.
    QTest::newRow("nothing stored") << QStringList()
        << QStringList{"F", "--", "--", "--", "--", "--", "--", "--", "--", "--", "--", "", "--"};
    QTest::newRow("pass, some zones")
        << QStringList{"TIMESTAMP,2026-03-05T22:11:12", "/MICR_OPER_MODE,Test", "/INSP_PRF_NAME,SM <UPC>",
                       "/INSP_TIP_NAME,LC", "/INSP_PASS,TRUE", "/INSP_PASS_ZONE_A,TRUE", "/INSP_PASS_ZONE_C,TRUE",
                       "/INSP_PASS_ZONE_F,true"}
        << QStringList{"F", "Test", "SM &lt;UPC&gt;", "LC", "<font color=\"green\">PASS</font>", "PASS", "--",
                       "PASS", "--", "--", "--", "", "10:11:12 PM 03/05/2026"};
    QTest::newRow("fail") << QStringList{"/INSP_PASS,FALSE", "/INSP_PASS_ZONE_B,FALSE"}
        << QStringList{"F", "--", "--", "--", "<font color=\"red\">FAIL</font>", "--", "FAIL", "--", "--",
                       "--", "--", "", "--"};
    QTest::newRow("snapshot")
        << QStringList{"/MICR_OPER_MODE,Snapshot", "/INSP_PASS,--", "/INSP_PASS_ZONE_A,--", "/INSP_PASS_ZONE_B,--",
                       "/INSP_PASS_ZONE_C,--", "/INSP_PASS_ZONE_D,--", "/INSP_PASS_ZONE_E,--", "/INSP_PASS_ZONE_F,--"}
        << QStringList{"F", "Snapshot", "--", "--", "--", "--", "--", "--", "--", "--", "--", "", "--"};
    QTest::newRow("four zones, D not judged")
        << QStringList{"/MICR_OPER_MODE,Test", "/INSP_PASS,TRUE", "/INSP_ZONE_NUMB,4", "/INSP_PASS_ZONE_A,TRUE",
                       "/INSP_PASS_ZONE_B,TRUE", "/INSP_PASS_ZONE_C,FALSE", "/INSP_PASS_ZONE_D,--",
                       "/INSP_PASS_ZONE_E,--", "/INSP_PASS_ZONE_F,--"}
        << QStringList{"F", "Test", "--", "--", "<font color=\"green\">PASS</font>", "PASS", "PASS", "FAIL", "--",
                       "--", "--", "", "--"};
}

void tst_Reports::microscopeRow()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, expected);
    ReportProviderRAZEDU provider(nullptr);
    const QString row = provider.getStorageEntry("F", "1", records(texts), QStringLiteral("MM/DD/YYYY"), false);
    QCOMPARE(cells(row), expected);
    QCOMPARE(cells(row).size(), provider.getHeader().count("<th "));
    QVERIFY(provider.getHeader().contains("Inspection tip"));
    QVERIFY(ReportProviderZOV(nullptr).getHeader().contains("Inspection adapter"));
}

void tst_Reports::microscopePictures_data()
{
    QTest::addColumn<QString>("storageName");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("pictures");
    QTest::addColumn<QString>("span");
    QTest::addColumn<int>("images");
    QTest::addColumn<QString>("verdict");
    const QStringList plain{"Port 4.000003.hm.jpg", "Port 4.000003.lm.jpg"};
    const QStringList analysed{"Port #3.000002.hm.jpg", "Port #3.000002.lm.jpg", "Port #3.000002.thm.jpg",
                               "Port #3.000002.tlm.jpg"};
    QTest::newRow("view") << "Port 4.000003" << QStringList{"/MICR_OPER_MODE,View"} << plain << "2" << 2
                          << "<font color=\"#000000\">--</font>";
    QTest::newRow("test") << "Port #3.000002" << QStringList{"/MICR_OPER_MODE,Test", "/INSP_PASS,TRUE"} << analysed
                          << "4" << 4 << "<font color=\"#00ff00\">PASS</font>";
    QTest::newRow("test with analysis error")
        << "Port #3.000002" << QStringList{"/MICR_OPER_MODE,Test", "/INSP_PASS,FALSE", "/INSP_ERR,TRUE"} << analysed
        << "4" << 2 << "<font color=\"#ff0000\">FAIL</font>";
}

void tst_Reports::microscopePictures()
{
    QFETCH(QString, storageName);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, pictures);
    QFETCH(QString, span);
    QFETCH(int, images);
    QFETCH(QString, verdict);
    ReportProviderRAZEDU provider(nullptr);
    provider.m_projectName = QStringLiteral("Route9");
    const auto ids = ReportGenerator::splitStorageName(storageName);
    const QString table = provider.getAttachmentEntry(ids.first, ids.second, records(texts));
    QCOMPARE(provider.getPictures().keys(), pictures);
    for (const QPixmap &picture : provider.getPictures())
        QCOMPARE(picture.size(), QSize(640, 480));
    QVERIFY(table.contains("<td colspan=\"" + span + "\"><h2 align=\"center\">" + ids.first.toHtmlEscaped()
                           + " &nbsp;&nbsp;PASS/FAIL: " + verdict));
    QCOMPARE(table.count("<img "), images);
    // High magnification first; the file names are addresses relative to the page.
    const QString encoded = QString(storageName).replace("#", "%23");
    QVERIFY(table.indexOf(encoded + ".hm.jpg") < table.indexOf(encoded + ".lm.jpg"));
    provider.clearPictures();
    QVERIFY(provider.getPictures().isEmpty());
}

void tst_Reports::storedImageRequests()
{
    QCOMPARE(RAzeduImageProvider::quotedSplit("storedImage.lowMagn.noOverlay.VGA.\"P.1\".\"A.B.0002\".0", QLatin1Char('.')),
             (QStringList{"storedImage", "lowMagn", "noOverlay", "VGA", "P.1", "A.B.0002", "0"}));
    MessageCapture capture;
    RAzeduImageProvider images(false);
    const QPixmap plain = images.requestPixmap("storedImage.highMagn.noOverlay.QVGA.\"Route9\".\"Port 4.000003\".0", nullptr, {});
    QCOMPARE(plain.size(), QSize(320, 240));
    // A failed request answers the picture handed out before, with one line.
    QCOMPARE(images.requestPixmap("storedImage.lowMagn.noOverlay.VGA.\"Route9\"", nullptr, {}).cacheKey(), plain.cacheKey());
    QVERIFY(!capture.matching("Bad parameter format").isEmpty());
    // Missing pictures and names that leave the storage folder give no new picture.
    QCOMPARE(images.requestPixmap("storedImage.lowMagn.noOverlay.VGA.\"Route9\".\"none.000001\".0", nullptr, {}).cacheKey(), plain.cacheKey());
    QCOMPARE(images.requestPixmap("storedImage.lowMagn.overlay.VGA.\"Route9\".\"Port 4.000003\".0", nullptr, {}).cacheKey(), plain.cacheKey());
    QVERIFY(m_root.writeFile("/norv/datafs/external/Port 4.000003.lm.jpg", jpeg(Qt::red, "outside")));
    QCOMPARE(images.requestPixmap("storedImage.lowMagn.noOverlay.VGA.\"..\".\"Port 4.000003\".0", nullptr, {}).cacheKey(), plain.cacheKey());
    // The analysed picture of a result with its whole file set: the failing zone ring in black and
    // the dirt particle in blue over the stored picture.
    const QImage analysed = images.requestPixmap("storedImage.lowMagn.overlay.VGA.\"Route9\".\"Port #3.000002\".0", nullptr, {}).toImage();
    QCOMPARE(analysed.size(), QSize(640, 480));
    QCOMPARE(analysed.pixelColor(301, 201), QColor(0, 0, 255));
}

void tst_Reports::microscopeReportShowsEveryPicture_data()
{
    QTest::addColumn<QString>("label");    // as typed
    QTest::addColumn<QString>("fileForm"); // as the microscope names its files
    QTest::newRow("slash") << "a/b" << "a%2Fb";
    QTest::newRow("dot dot slash") << "../../x" << "..%2F..%2Fx";
    QTest::newRow("leading dot") << ".dot" << ".dot";
    QTest::newRow("double dot") << "..two" << "..two";
    QTest::newRow("percent") << "50%" << "50%25";
    QTest::newRow("letters outside ASCII") << QString::fromUtf8("R\xc3\xbc\xe5\x85\x89") << "R%C3%BC%E5%85%89";
}

// The report of an analysed inspection stored under any label holds its four pictures, the
// analysed ones with their overlay, and the page shows each: every picture the page names is a
// file beside it that Python's PIL reads, found by the page's own addresses.
void tst_Reports::microscopeReportShowsEveryPicture()
{
    QFETCH(QString, label);
    QFETCH(QString, fileForm);
    const QString stored = "/norv/datafs/external/storage/Names/" + fileForm + ".000007";
    const QStringList tested{"APPNAME", "RAZEDU", "TIMESTAMP", "2026-03-05T10:11:12", "/MICR_OPER_MODE", "Test",
                             "/INSP_PASS", "FALSE", "/INSP_ERR", "FALSE"};
    QVERIFY(m_root.writeFile(stored + ".raz", resultFile(tested)));
    QVERIFY(m_root.writeFile(stored + ".hm.jpg", jpeg(QColor(40, 40, 90), "high")));
    QVERIFY(m_root.writeFile(stored + ".lm.jpg", jpeg(QColor(30, 70, 40), "low")));
    QVERIFY(m_root.writeFile(stored + ".pfr.xml", ScopeFixtures::pfrXml()));
    QVERIFY(m_root.writeFile(stored + ".fmap.pgm.gz", ScopeFixtures::gzip(ScopeFixtures::featureMap())));
    const QString folder = generate("RAZEDU", QStringLiteral("Names %1").arg(QTest::currentDataTag()), "Names",
                                    {label + ".000007"});
    QProcess python;
    python.start("/usr/bin/python3",
                 {"-c", "import sys,os,html.parser,urllib.parse\n"
                        "from PIL import Image\n"
                        "folder=sys.argv[1]\n"
                        "class P(html.parser.HTMLParser):\n"
                        "  def __init__(s):\n"
                        "    super().__init__(); s.src=[]\n"
                        "  def handle_starttag(s,t,a):\n"
                        "    if t=='img': s.src.append(dict(a)['src'])\n"
                        "p=P(); p.feed(open(os.path.join(folder,'index.html'),encoding='utf-8').read())\n"
                        "for src in p.src:\n"
                        "  if src=='NORVLogo.png': continue\n"
                        "  path=os.path.join(folder,urllib.parse.unquote(src))\n"
                        "  if os.path.dirname(os.path.abspath(path))!=os.path.abspath(folder) or not os.path.isfile(path):\n"
                        "    print('missing',src); continue\n"
                        "  im=Image.open(path); im.load()\n"
                        "  print(src.split('.')[-2], im.size[0], im.size[1], im.getpixel((320,240)))\n",
                  folder});
    QVERIFY(python.waitForFinished(30000));
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
    const QStringList seen = QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(seen.size(), 4);
    QStringList kinds;
    for (const QString &line : seen) {
        QVERIFY2(!line.startsWith("missing") && line.section(' ', 1, 2) == "640 480", qPrintable(seen.join(" | ")));
        kinds << line.section(' ', 0, 0);
    }
    QCOMPARE(kinds, (QStringList{"hm", "lm", "thm", "tlm"}));
    // The analysed pictures carry the overlay: not the plain ones again.
    const QDir pictures(folder);
    const QStringList files = pictures.entryList({"*.jpg"}, QDir::Files | QDir::Hidden, QDir::Name);
    QCOMPARE(files.size(), 4);
    QImage plain, analysed;
    for (const QString &file : files) {
        if (file.endsWith(".000007.lm.jpg"))
            plain.load(pictures.filePath(file));
        if (file.endsWith(".000007.tlm.jpg"))
            analysed.load(pictures.filePath(file));
    }
    QVERIFY(!plain.isNull() && !analysed.isNull());
    QVERIFY(plain != analysed);
}

// "a/b" and "a%2Fb" are two names (stored as "a%2Fb" and "a%252Fb"): each entry of the report
// shows its own pictures, never those of the other one.
void tst_Reports::microscopeReportPicturesOfTwoNames()
{
    const QString project = "/norv/datafs/external/storage/Twins/";
    const QStringList viewed{"APPNAME", "RAZEDU", "TIMESTAMP", "2026-03-05T10:11:12", "/MICR_OPER_MODE", "View"};
    const QList<QPair<QString, QColor>> names{{"a/b", QColor(200, 20, 20)}, {"a%2Fb", QColor(20, 160, 20)}};
    for (const auto &name : names) {
        const QString fileForm = QString::fromLatin1(QUrl::toPercentEncoding(name.first));
        QVERIFY(m_root.writeFile(project + fileForm + ".000001.raz", resultFile(viewed)));
        QVERIFY(m_root.writeFile(project + fileForm + ".000001.hm.jpg", jpeg(name.second, "high")));
        QVERIFY(m_root.writeFile(project + fileForm + ".000001.lm.jpg", jpeg(name.second, "low")));
    }
    const QString folder = generate("RAZEDU", "Twins", "Twins", {"a/b.000001", "a%2Fb.000001"});
    QFile page(folder + "index.html");
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    QSet<QString> sources;
    for (const auto &name : names) {
        const int title = html.indexOf("<h2 align=\"center\">" + name.first.toHtmlEscaped() + " &nbsp;");
        QVERIFY2(title > 0, qPrintable(name.first));
        for (const char *ending : {".hm.jpg", ".lm.jpg"}) {
            const QRegularExpressionMatch img =
                QRegularExpression("<img [^>]*src=\"([^\"]*" + QRegularExpression::escape(QLatin1String(ending)) + ")\"")
                    .match(html, title);
            QVERIFY(img.hasMatch());
            const QString source = QUrl::fromPercentEncoding(img.captured(1).toUtf8());
            sources.insert(source);
            const QImage shown(folder + source);
            QVERIFY2(!shown.isNull(), qPrintable(source));
            const QColor colour = shown.pixelColor(20, 20);
            QVERIFY2(qAbs(colour.red() - name.second.red()) < 24 && qAbs(colour.green() - name.second.green()) < 24,
                     qPrintable(name.first + ": " + source + " shows " + colour.name()));
        }
    }
    QCOMPARE(sources.size(), 4);
}

QString tst_Reports::generate(const QString &appId, const QString &name, const QString &project,
                              const QStringList &storageNames)
{
    ReportGenerator generator({appId});
    generator.setApplicationName(appId + QStringLiteral(" meter"));
    generator.setProjectName(project);
    generator.setStorageNames(storageNames);
    generator.setDate(5, 3, 2026);
    generator.setDateFormat(QStringLiteral("DD.MM.YYYY"));
    generator.setH24Format(true);
    generator.generateHTMLFile({appId}, name);
    return m_root.path(QStringLiteral("/norv/datafs/external/") + appId + QStringLiteral("/reports/") + name
                       + QStringLiteral("/"));
}

void tst_Reports::render(const QString &page, const QString &picture)
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        QSKIP("chromium is not installed (scripts/setup.sh installs it)");
    QTemporaryDir profile;
    QFile::remove(picture);
    QProcess browser;
    browser.setProcessChannelMode(QProcess::MergedChannels);
    // Whatever the browser and the libraries it loads keep besides the profile (crash reports,
    // dconf's database) stays in the test's own folder too, not in the user's home.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QVERIFY(QDir(profile.path()).mkpath(QStringLiteral("runtime")));
    QFile::setPermissions(profile.path() + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                          | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("HOME"), profile.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), profile.path() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), profile.path() + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), profile.path() + QStringLiteral("/runtime"));
    browser.setProcessEnvironment(env);
    browser.start(chromium, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                             QStringLiteral("--hide-scrollbars"), QStringLiteral("--user-data-dir=") + profile.path(),
                             QStringLiteral("--window-size=1100,1400"), QStringLiteral("--screenshot=") + picture,
                             QUrl::fromLocalFile(page).toString()});
    QVERIFY2(browser.waitForFinished(90000), "chromium did not finish");
    QImage image(picture);
    QVERIFY2(!image.isNull(), qPrintable(QString::fromLocal8Bit(browser.readAll())));
    // Not blank: a good part of the picture differs from the page's background.
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    int drawn = 0;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            drawn += image.pixel(x, y) != background;
    QVERIFY2(drawn > 500, qPrintable(QStringLiteral("only %1 drawn samples").arg(drawn)));
}

void tst_Reports::reportFromStoredFiles_data()
{
    QTest::addColumn<QString>("appId");
    QTest::addColumn<QStringList>("storageNames");
    QTest::addColumn<QStringList>("rowsInOrder");
    QTest::addColumn<QStringList>("pictures");
    QTest::newRow("PON") << "PON"
        << QStringList{"Feeder 1.000002", "gone.000009", "Drop <b>7 & more.v2.000004", "Feeder 1.000001"}
        << QStringList{"<td>Feeder 1</td><td>1550</td><td>LOW</td>",
                       "<td>Drop &lt;b&gt;7 &amp; more.v2</td><td>1490</td><td>HIGH</td>",
                       "<td>Feeder 1</td><td>1490</td><td>-05.20</td><td>302.0 uW</td>"}
        << QStringList();
    QTest::newRow("XGPON") << "XGPON" << QStringList{"Feeder 1.000001"}
        << QStringList{"<td>Feeder 1</td><td>1490</td><td>-05.20</td><td>302.0 uW</td>"} << QStringList();
    QTest::newRow("BBPOW") << "BBPOW" << QStringList{"Patch A.000001"}
        << QStringList{"<td>Patch A</td><td>1310</td><td>-07.50</td><td>178.0 uW</td><td>+00.50</td><td>-08.00</td>"
                       "<td>FAIL</td><td>-10.00</td><td>detected</td><td>1.9 kHz</td><td></td><td>09:00:00 05.03.2026</td>"}
        << QStringList();
    QTest::newRow("BBPOWFULL") << "BBPOWFULL" << QStringList{"Patch A.000001"}
        << QStringList{"<td>Patch A</td><td>1310</td><td>-07.50</td>"} << QStringList();
    QTest::newRow("RAZEDU") << "RAZEDU" << QStringList{"Port #3.000002", "gone.000001", "Port 4.000003"}
        << QStringList{"<td>Port #3</td>\n      <td>Test</td>\n      <td>SM UPC &lt;IEC&gt;</td>",
                       "<td>Port 4</td>\n      <td>View</td>", "<img width=\"256\" height=\"192\" src=\"Port %233.000002.thm.jpg\">",
                       "src=\"Port 4.000003.hm.jpg\""}
        << QStringList{"Port #3.000002.hm.jpg", "Port #3.000002.lm.jpg", "Port #3.000002.thm.jpg",
                       "Port #3.000002.tlm.jpg", "Port 4.000003.hm.jpg", "Port 4.000003.lm.jpg"};
}

void tst_Reports::reportFromStoredFiles()
{
    QFETCH(QString, appId);
    QFETCH(QStringList, storageNames);
    QFETCH(QStringList, rowsInOrder);
    QFETCH(QStringList, pictures);
    drainStandin();
    const QString folder = generate(appId, QStringLiteral("Route 9 <north>"), QStringLiteral("Route9"), storageNames);
    QFile file(folder + "index.html");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(file.readAll());

    QVERIFY(page.startsWith("<!DOCTYPE html>\n<html>\n  <head>\n    <meta charset=\"utf-8\">\n"
                            "    <link rel=\"stylesheet\" type=\"text/css\" href=\"defaultStyle.css\" />"));
    QVERIFY(page.endsWith("  </body>\n</html>"));
    QVERIFY(page.contains("<p align=\"right\">Report date: 5.3.2026</p>"));
    QVERIFY(page.contains("<h1 align=\"center\">" + appId + " meter Report<br>Report: Route 9 &lt;north&gt; - Project: Route9</h1>"));
    QVERIFY(page.contains("<h2 align=\"center\">Device Name: Bench &lt;OLT&gt; &amp; &quot;Co&quot; - Serial No: SN-4711"
                          " - Calibration Date 2026-01-31</h2>"));
    int at = 0;
    for (const QString &row : rowsInOrder) {
        const int found = page.indexOf(row, at);
        QVERIFY2(found >= 0, qPrintable(row));
        at = found + row.size();
    }
    QVERIFY(!page.contains("gone"));
    QCOMPARE(QDir(folder).entryList({"*.jpg"}, QDir::Files, QDir::Name), pictures);
    for (const QString &picture : pictures)
        QCOMPARE(QImage(folder + picture).size(), QSize(640, 480));
    QVERIFY(QFile::exists(folder + "defaultStyle.css"));
    QCOMPARE(QImage(folder + "NORVLogo.png").size(), QSize(286, 100));

    // Each stored result was asked for twice, split at its last ".".
    const QStringList asked = QString::fromUtf8(drainStandin()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(asked.size(), storageNames.size() * 2);
    const auto ids = ReportGenerator::splitStorageName(storageNames.last());
    QCOMPARE(asked.last(), ":STOR:RD?|Route9|" + ids.first + "|" + ids.second);

    QCOMPARE(xmllint(folder + "index.html"), QString());
    render(folder + "index.html", QStringLiteral(REPORT_ARTIFACTS "/") + appId + ".png");
}

// A report named with letters outside Latin-1 over results whose fiber ids carry them too, read
// back by Python's HTML parser from its UTF-8 bytes.
void tst_Reports::reportKeepsEveryLetter()
{
    const QStringList viewed{"APPNAME", "RAZEDU", "TIMESTAMP", "2026-03-05T10:20:00", "/MICR_OPER_MODE", "View",
                             "/INSP_PRF_NAME", "SM UPC", "/INSP_TIP_NAME", "LC/UPC"};
    const QString storage = QStringLiteral("/norv/datafs/external/storage/Route9/");
    QVERIFY(m_root.writeFile(storage + QString::fromUtf8("R\xc3\xbc\xe5\x85\x89 1.000005.raz"), resultFile(viewed)));
    QVERIFY(m_root.writeFile(storage + QString::fromUtf8("Stra\xc3\x9f" "e.000006.raz"), resultFile(viewed)));
    drainStandin();
    const QString name = QString::fromUtf8("R\xc3\xbc\xe5\x85\x89");
    const QString folder = generate("RAZEDU", name, "Route9",
                                    {name + " 1.000005", QString::fromUtf8("Stra\xc3\x9f" "e.000006")});
    QProcess python;
    python.start("/usr/bin/python3",
                 {"-c", "import sys,html.parser\n"
                        "raw=open(sys.argv[1],'rb').read()\n"
                        "text=raw.decode('utf-8')\n"
                        "class P(html.parser.HTMLParser):\n"
                        "  def __init__(s):\n"
                        "    super().__init__(); s.out=[]; s.cell=None; s.h1=None\n"
                        "  def handle_decl(s,d): s.out.append('DECL '+d)\n"
                        "  def handle_starttag(s,t,a):\n"
                        "    if t=='meta': s.out.append('META '+dict(a).get('charset',''))\n"
                        "    if t=='td': s.cell=''\n"
                        "    if t=='h1': s.h1=''\n"
                        "  def handle_endtag(s,t):\n"
                        "    if t=='td': s.out.append('TD '+(s.cell or '')); s.cell=None\n"
                        "    if t=='h1': s.out.append('H1 '+(s.h1 or '')); s.h1=None\n"
                        "  def handle_data(s,d):\n"
                        "    if s.cell is not None: s.cell+=d\n"
                        "    if s.h1 is not None: s.h1+=d\n"
                        "p=P(); p.feed(text)\n"
                        "sys.stdout.buffer.write('\\n'.join(p.out).encode('utf-8'))",
                  folder + "index.html"});
    QVERIFY(python.waitForFinished(30000));
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
    const QStringList seen = QString::fromUtf8(python.readAllStandardOutput()).split('\n');
    QCOMPARE(seen.value(0), QString("DECL DOCTYPE html"));
    QVERIFY2(seen.contains("META utf-8"), qPrintable(seen.join('|')));
    QVERIFY2(seen.contains("H1 RAZEDU meter ReportReport: " + name + " - Project: Route9"), qPrintable(seen.join('|')));
    QVERIFY2(seen.contains("TD " + name + " 1"), qPrintable(seen.join('|')));
    QVERIFY2(seen.contains(QString::fromUtf8("TD Stra\xc3\x9f" "e")), qPrintable(seen.join('|')));
    QCOMPARE(xmllint(folder + "index.html"), QString());
    QFile::remove(m_root.path(storage + QString::fromUtf8("R\xc3\xbc\xe5\x85\x89 1.000005.raz")));
    QFile::remove(m_root.path(storage + QString::fromUtf8("Stra\xc3\x9f" "e.000006.raz")));
}

void tst_Reports::existingReportUnchanged()
{
    const QString folder = generate("PON", "Twice", "Route9", {"Feeder 1.000001"});
    QVERIFY(QFile::exists(folder + "index.html"));
    QVERIFY(m_root.writeFile("/norv/datafs/external/PON/reports/Twice/index.html", "mine"));
    MessageCapture capture;
    generate("PON", "Twice", "Route9", {"Feeder 1.000001", "Feeder 1.000002"});
    QCOMPARE(m_root.readFile("/norv/datafs/external/PON/reports/Twice/index.html"), QByteArray("mine"));
    QVERIFY(!capture.matching("ReportGenerator::generateHTMLFile() directory exists: ").isEmpty());
}

void tst_Reports::reportNameIsOneFolder()
{
    MessageCapture capture;
    for (const QString &name : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("../../escape"),
                                QStringLiteral("a/b"), QStringLiteral("/abs")})
        generate("PON", name, "Route9", {"Feeder 1.000001"});
    QCOMPARE(capture.matching("not a report name").size(), 6);
    QVERIFY(!QFile::exists(m_root.path("/norv/datafs/external/PON/reports/index.html")));
    QVERIFY(!QFile::exists(m_root.path("/norv/datafs/external/escape")));
    QVERIFY(!QFile::exists(m_root.path("/norv/datafs/external/PON/reports/a")));
    QVERIFY(!QFile::exists(m_root.path("/norv/datafs/external/PON/index.html")));
}

void tst_Reports::unknownApplication()
{
    // The frame and the device line only; every text keeps its letters (UTF-8).
    const QString folder = generate("CTEST", QString::fromUtf8("Stra\xc3\x9f" "e \xe2\x82\xac"),
                                    QString::fromUtf8("Proj \xe2\x9c\x93"), {"Feeder 1.000001"});
    const QByteArray page = m_root.readFile("/norv/datafs/external/CTEST/reports/" + QString::fromUtf8("Stra\xc3\x9f" "e \xe2\x82\xac")
                                            + "/index.html");
    QVERIFY(page.contains("Report: Stra\xc3\x9f" "e \xe2\x82\xac - Project: Proj \xe2\x9c\x93</h1>"));
    QVERIFY(page.contains("Device Name: Bench"));
    QVERIFY(page.contains("<h2 align=\"center\"> Measurement results </h2>\n  </body>\n</html>"));
    QVERIFY(QFile::exists(folder + "defaultStyle.css"));
}

QTEST_MAIN(tst_Reports)
#include "tst_reports.moc"
