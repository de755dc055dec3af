// The probe link's commands against the probe emulator on a pseudo-terminal: the initial dialogue,
// parameter listings, settings, calibration choice, label and firmware update; what goes on the
// line and what the link concludes from the answers.
#include "probepeer.h"
#include "sondeorbisk.h"
#include "tempinstrumentroot.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace {
QList<QByteArray> withoutTrailingBlanks(const QList<QByteArray> &lines)
{
    QList<QByteArray> result;
    for (const QByteArray &line : lines)
        result << line.trimmed();
    return result;
}
} // namespace

class TstSondeCommandes : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void initialisationDialogue_data();
    void initialisationDialogue();
    void listingOnTheLine_data();
    void listingOnTheLine();
    void lockedProbeKeepsListing();
    void settingsCommands();
    void captureWhileVideoRuns();
    void buttonPressesWriteActivityTime();
    void rawCommands();
    void calibrationSelection();
    void label_data();
    void label();
    void firmwareUpload_data();
    void firmwareUpload();
    void unansweredUploadLeavesLinkWorking();
    void flashing_data();
    void flashing();
    void captureWithTest_data();
    void captureWithTest();
    void busyHostKeepsTheTestOfAProbeBusySending();
    void lateReaderTakesMessagesInArrivalOrder();
    void lateReaderFindsBothStillsOfACapture();
    void xmlValues_data();
    void xmlValues();
    void exchangeLogFollowsItsCategory();

private:
    int openDevice();
    std::unique_ptr<CSondeOrbisk> openUnlockedLink();

    std::unique_ptr<TempInstrumentRoot> m_root;
    std::unique_ptr<ProbePeer> m_peer;
    int m_fd = -1;
};

void TstSondeCommandes::init()
{
    m_root = std::make_unique<TempInstrumentRoot>();
    QVERIFY(m_root->isValid());
    m_peer = std::make_unique<ProbePeer>();
    QVERIFY(m_peer->start());
}

void TstSondeCommandes::cleanup()
{
    m_peer.reset();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_root.reset();
}

int TstSondeCommandes::openDevice()
{
    m_fd = ::open(QFile::encodeName(m_peer->slavePath()).constData(), O_RDWR | O_NONBLOCK | O_NOCTTY);
    return m_fd;
}

std::unique_ptr<CSondeOrbisk> TstSondeCommandes::openUnlockedLink()
{
    m_peer->setLocked(false);
    if (openDevice() < 0)
        return nullptr;
    auto sonde = std::make_unique<CSondeOrbisk>(m_fd, false, false, CSondeOrbisk::tSansInitialisation());
    if (sonde->Deverrouille() != 0)
        return nullptr;
    m_peer->clearReceived();
    return sonde;
}

void TstSondeCommandes::initialisationDialogue_data()
{
    QTest::addColumn<bool>("fullSpeed");
    QTest::addColumn<bool>("centring");
    QTest::newRow("full speed, no centring") << true << false;
    QTest::newRow("high speed, centring") << false << true;
}

void TstSondeCommandes::initialisationDialogue()
{
    QFETCH(bool, fullSpeed);
    QFETCH(bool, centring);
    m_peer->setFullSpeed(fullSpeed);
    QVERIFY(openDevice() >= 0);
    CSondeOrbisk sonde(m_fd, false, centring);

    QVERIFY(!sonde.IsVerrouille());
    QCOMPARE(QByteArray(sonde.GetModeleSonde().c_str()), QByteArray("PRB-SIM"));
    QCOMPARE(QByteArray(sonde.GetFirmware().c_str()), QByteArray("1.4.2"));
    QCOMPARE(QByteArray(sonde.GetNoSerieSonde().c_str()), QByteArray("123456"));
    QCOMPARE(sonde.GetTailleLive('x'), 320);
    QCOMPARE(sonde.GetTailleLive('y'), 240);
    QCOMPARE(sonde.GetTailleCapture('x'), 640);
    QCOMPARE(sonde.GetTailleCapture('y'), 480);
    QCOMPARE(sonde.GetCentrageAuto(), centring);

    // The inactive calibration is gone; the others keep the probe's order.
    QCOMPARE(sonde.NombreCalibrations(), 2);
    QVERIFY(sonde.GetCalibration(1));
    QCOMPARE(QByteArray(sonde.GetCalibration(1)->name), QByteArray("MM PC"));

    if (!fullSpeed)
        QTRY_VERIFY(m_peer->receivedLines().contains("RST"));
    const QList<QByteArray> lines = withoutTrailingBlanks(m_peer->receivedLines());
    const QList<QByteArray> defaults = {"USP", "SendFocus ON", centring ? "FiberTracking LIVE" : "FiberTracking OFF",
                                        "StillImageMag BOTH", "UsbVideoSize STD", "LowMagExpLive 55", "LED 50",
                                        "UMPerPixel 1.126", "CladdingDiam 125", "CoreDiam 9", "FiberKind Simplex",
                                        "ScratchSensitivity 4", "CladdingDirtSensitivity 0.5",
                                        "CladdingChipSensitivity 0.5", "FerruleDirtSensitivity 0.5",
                                        "FindScratches ON", "FindDarkScratches OFF", "MaximumScratches 255",
                                        "MaxCoreSaturation 100", "MaxEpoxyRingGap 9999",
                                        "CaptureButtonMode CAPTURE", "CAL", "SEL 0", "TIM"};
    const int identification = lines.indexOf("MOD");
    QVERIFY2(identification >= 0, lines.join('|').constData());
    QCOMPARE(lines.mid(identification, 5), (QList<QByteArray>{"MOD", "SNO", "VER", "LABEL", "TIM"}));
    const int start = lines.indexOf("USP");
    QVERIFY(start > identification);
    QCOMPARE(lines.mid(start, defaults.size()), defaults);
    const QList<QByteArray> after = lines.mid(start + defaults.size());
    if (fullSpeed)
        QVERIFY2(after.isEmpty(), after.join('|').constData());
    else
        QCOMPARE(after, (QList<QByteArray>{"ForceUsbFS ON", "RST"}));
}

void TstSondeCommandes::listingOnTheLine_data()
{
    QTest::addColumn<QList<QByteArray>>("items");
    QTest::addColumn<int>("bytesOnTheLine");
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::newRow("two items") << QList<QByteArray>{"A", "B"} << 9 << QList<QByteArray>{"A ", "B", "TIM"};
    QTest::newRow("59 bytes: two carriage returns") << QList<QByteArray>{QByteArray(59, 'X')} << 65
                                                    << QList<QByteArray>{QByteArray(59, 'X'), "TIM", ""};
    QTest::newRow("58 bytes") << QList<QByteArray>{QByteArray(58, 'X')} << 63
                              << QList<QByteArray>{QByteArray(58, 'X'), "TIM"};
}

void TstSondeCommandes::listingOnTheLine()
{
    QFETCH(QList<QByteArray>, items);
    QFETCH(int, bytesOnTheLine);
    QFETCH(QList<QByteArray>, lines);
    auto sonde = openUnlockedLink();
    QVERIFY(sonde);
    CChaine listing;
    for (const QByteArray &item : items)
        QCOMPARE(sonde->EnvoieParametrage(listing, item.constData()), 0);
    QCOMPARE(sonde->EnvoieParametrage(listing, nullptr), 0);
    QVERIFY(listing.IsEmpty());
    QVERIFY(m_peer->waitForLines(lines.size()));
    QCOMPARE(m_peer->receivedLines(), lines);
    int bytes = 0;
    for (const QByteArray &line : m_peer->receivedLines())
        bytes += line.size() + 1;
    QCOMPARE(bytes, bytesOnTheLine);
    QVERIFY(bytes % 64 != 0);
}

void TstSondeCommandes::lockedProbeKeepsListing()
{
    // A probe that refuses the challenge response: nothing is sent, the caller learns it and
    // keeps the listing.
    m_peer->setChallengeKey(0x12345678u);
    QVERIFY(openDevice() >= 0);
    CSondeOrbisk sonde(m_fd, false, false, CSondeOrbisk::tSansInitialisation());
    CChaine listing;
    sonde.EnvoieParametrage(listing, "LED 10");
    QCOMPARE(sonde.EnvoieParametrage(listing, nullptr), -1);
    QCOMPARE(QByteArray(listing.GetTexte()), QByteArray("LED 10"));
    QVERIFY(!m_peer->receivedLines().contains("LED 10"));
}

void TstSondeCommandes::settingsCommands()
{
    auto sonde = openUnlockedLink();
    QVERIFY(sonde);

    sonde->SetLuminosite(250, true);
    QCOMPARE(m_peer->ledLevel(), 100);
    QCOMPARE(sonde->GetParametre("LED"), 100);
    sonde->SetLuminosite(-5, true);
    QCOMPARE(m_peer->ledLevel(), 0);

    QCOMPARE(sonde->SetOffsetOrbiskXY(true, 12), 0);
    QCOMPARE(sonde->SetOffsetOrbiskXY(false, -7), 0);
    QCOMPARE(sonde->GetOffsetOrbiskXY(true), 12);
    QCOMPARE(sonde->GetOffsetOrbiskXY(false), -7);

    // The magnification is asked once, then known from the probe's notifications.
    QVERIFY(sonde->IsModeLarge());
    m_peer->clearReceived();
    sonde->SetModeLarge(true);
    sonde->SetCaptureAutorisee(false);
    sonde->SetCentrageAuto(false);
    QTest::qWait(100);
    QVERIFY2(m_peer->receivedLines().isEmpty(), m_peer->receivedLines().join('|').constData());
    sonde->SetModeLarge(false);
    QTRY_VERIFY(m_peer->isHighMagnification());
    QTRY_VERIFY(!sonde->IsModeLarge());

    sonde->SetCentrageAuto(true);
    QVERIFY(sonde->GetCentrageAuto());
    QVERIFY(m_peer->receivedLines().contains("FiberTracking LIVE"));
    const int before = m_peer->receivedLines().size();
    sonde->SetMicrIdle(true);
    sonde->SetModeCaptBttn(false);
    QVERIFY(m_peer->waitForLines(before + 2));
    QCOMPARE(m_peer->receivedLines().mid(m_peer->receivedLines().size() - 2),
             (QList<QByteArray>{"IDL ON", "CaptureButtonMode TEST"}));
}

void TstSondeCommandes::captureWhileVideoRuns()
{
    auto sonde = openUnlockedLink();
    QVERIFY(sonde);
    sonde->SetCaptureAutorisee(true);
    QCOMPARE(sonde->DemarreAcquisition(), 0);
    QTRY_VERIFY(sonde->IsVideoActive());

    CVectorFast<tOrbiskMessage *, 4> images;
    QCOMPARE(sonde->CaptureImage(images), 0);
    QCOMPARE(images.size(), 2);
    auto resolution = [](const tOrbiskMessage *p) {
        return int(uchar(p->content[8])) | (int(uchar(p->content[9])) << 8);
    };
    QCOMPARE(resolution(images[0]), 1480);
    QCOMPARE(resolution(images[1]), 740);
    QCOMPARE(images[0]->length, 14 + 640 * 480);
    QVERIFY(!sonde->IsVideoActive());
    for (tOrbiskMessage *p : images)
        DetruitMessage(p);
}

void TstSondeCommandes::buttonPressesWriteActivityTime()
{
    auto sonde = openUnlockedLink();
    QVERIFY(sonde);
    const QString path = m_root->root() + QStringLiteral("/var/log/SRCAct.log");
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    m_peer->notify("BTN", "1");
    m_peer->notify("BTN", "4");
    QTRY_VERIFY(QFile::exists(path));
    // Reading a button clears it: keep what each read saw until both presses have arrived,
    // then each reads clear.
    bool capture = false, zoom = false;
    QTRY_VERIFY((capture = capture || sonde->IsAppuiBoutonCapture()) &&
                (zoom = zoom || sonde->IsAppuiBoutonZoom()));
    QVERIFY(!sonde->IsAppuiBoutonCapture());
    QVERIFY(!sonde->IsAppuiBoutonZoom());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 2);
    QVERIFY(qAbs(lines[0].toLongLong() - QDateTime::currentSecsSinceEpoch()) < 5);
}

void TstSondeCommandes::rawCommands()
{
    auto sonde = openUnlockedLink();
    QVERIFY(sonde);
    QCOMPARE(sonde->sendUsb(QStringLiteral("VER")), QStringLiteral("1.4.2"));
    QCOMPARE(sonde->sendUsb(QStringLiteral("NOANSWER")), QString());
}

void TstSondeCommandes::calibrationSelection()
{
    // The probe numbers its calibrations 5, 6, 7 and orders them 0, 1, 2: the host selects by
    // position, the probe receives its own number.
    m_peer->setCalibrations({{5, true, "a", 0, 1}, {6, true, "b", 1, 1}, {7, true, "c", 2, 1}});
    QVERIFY(openDevice() >= 0);
    CSondeOrbisk sonde(m_fd, false, false);
    QCOMPARE(sonde.GetNbCalibrations(), 3);
    m_peer->clearReceived();
    sonde.SetCalibrationActive(2);
    QCOMPARE(sonde.GetCalibrationActive(), 2);
    QVERIFY(m_peer->receivedLines().contains("SEL 7 ") || m_peer->receivedLines().contains("SEL 7"));
    m_peer->clearReceived();
    sonde.SetCalibrationActive(9);
    QCOMPARE(sonde.GetCalibrationActive(), 2);
    QTest::qWait(50);
    QVERIFY(m_peer->receivedLines().isEmpty());
}

void TstSondeCommandes::label_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("erasable");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("write") << QStringLiteral("ZL-0042") << true << 0 << QByteArray("ZL-0042");
    QTest::newRow("erase in lower case") << QStringLiteral("please erase") << true << 0 << QByteArray("N/A");
    QTest::newRow("erase not confirmed") << QStringLiteral("ERASE") << false << -16 << QByteArray("SIM000001");
}

void TstSondeCommandes::label()
{
    QFETCH(QString, label);
    QFETCH(bool, erasable);
    QFETCH(int, result);
    QFETCH(QByteArray, stored);
    m_peer->setLabelErasable(erasable);
    auto sonde = openUnlockedLink();
    QVERIFY(sonde);
    QCOMPARE(sonde->SetSerNumLabel(label), result);
    QCOMPARE(QByteArray(sonde->GetSerNumLabelSonde().c_str()), stored);
}

void TstSondeCommandes::firmwareUpload_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("result");
    QTest::newRow("probe's own answer") << QByteArray() << 1000 << 0;
    QTest::newRow("hexadecimal") << QByteArray("1 3 0x102") << 1000 << 0;
    QTest::newRow("decimal, colons") << QByteArray("1:3:258") << 1000 << 0;
    QTest::newRow("octal") << QByteArray("1:3:0402") << 1000 << 0;
    QTest::newRow("no checksum") << QByteArray("1 3") << 1000 << -14;
    QTest::newRow("wrong checksum") << QByteArray("1 3 0x103") << 1000 << -14;
    QTest::newRow("not a number") << QByteArray("1 3 0x10z") << 1000 << -14;
    QTest::newRow("not received") << QByteArray("0 2 0x102") << 1000 << -13;
    QTest::newRow("size refused") << QByteArray() << 2 << -8;
}

void TstSondeCommandes::firmwareUpload()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, capacity);
    QFETCH(int, result);
    m_peer->setUploadAnswer(answer);
    m_peer->setUploadCapacity(capacity);
    auto sonde = openUnlockedLink();
    QVERIFY(sonde);
    const QByteArray block("\x01\x02\xff", 3);
    QCOMPARE(CSondeOrbisk::ChecksumBloc(block), 258u);
    QCOMPARE(sonde->UpdateFW_UploadHexFile(&block), result);
    if (result == -8)
        QVERIFY(m_peer->lastBlock().isEmpty());
    else
        QCOMPARE(m_peer->lastBlock(), block);
    // Whatever the outcome, command lines go out again.
    QCOMPARE(sonde->sendUsb(QStringLiteral("VER")), QStringLiteral("1.4.2"));
}

void TstSondeCommandes::unansweredUploadLeavesLinkWorking()
{
    m_peer->setUploadAnswer("-");
    auto sonde = openUnlockedLink();
    QVERIFY(sonde);
    const QByteArray block(1000, '\r');
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(sonde->UpdateFW_UploadHexFile(&block), -10);
    QVERIFY(timer.elapsed() >= 9000); // the long answer wait of an upload
    QCOMPARE(m_peer->lastBlock(), block);
    QCOMPARE(sonde->sendUsb(QStringLiteral("VER")), QStringLiteral("1.4.2"));
    sonde->UpdateFW_Reset();
}

void TstSondeCommandes::flashing_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("result");
    QTest::newRow("flashed") << QByteArray("1:done") << 0;
    QTest::newRow("checksum") << QByteArray("0") << -16;
    QTest::newRow("SRAM") << QByteArray("-1:SRAM check failed") << -17;
    QTest::newRow("DDRAM") << QByteArray("-1:DDRAM") << -18;
    QTest::newRow("other detail") << QByteArray("-1:flash") << -19;
    QTest::newRow("unexpected code") << QByteArray("2:what") << -20;
    QTest::newRow("not a number") << QByteArray("yes:what") << -16;
}

void TstSondeCommandes::flashing()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, result);
    m_peer->setFlashAnswer(answer);
    auto sonde = openUnlockedLink();
    QVERIFY(sonde);
    QCOMPARE(sonde->UpdateFW_FlashBinaries(), result);
}

Q_DECLARE_METATYPE(ProbePeer::TestScript)

void TstSondeCommandes::captureWithTest_data()
{
    QTest::addColumn<ProbePeer::TestScript>("script");
    QTest::addColumn<int>("code");
    ProbePeer::TestScript normal;
    QTest::newRow("low magnification first") << normal << 0;
    ProbePeer::TestScript high = normal;
    high.highFirst = true;
    QTest::newRow("high magnification first") << high << 0;
    ProbePeer::TestScript stale = normal;
    stale.staleStill = true;
    QTest::newRow("still of another capture first") << stale << 0;
    ProbePeer::TestScript bad = normal;
    bad.badReportFirst = true;
    QTest::newRow("report 0.3 pixel off first") << bad << 0;
    ProbePeer::TestScript failed = normal;
    failed.errorText = "12";
    QTest::newRow("probe reports test error 12") << failed << 12;
    ProbePeer::TestScript garbled = normal;
    garbled.errorText = "broken";
    QTest::newRow("test error not a number") << garbled << -1;
}

namespace {
// The link's exchange log says when the collection has taken a message ("Just received:"); the
// probe sends the next item of the test only then, so no item replaces one the host has not taken
// yet, however late the host is.
std::mutex g_prisMutex;
std::condition_variable g_prisCondition;
int g_pris = 0;
QStringList g_journal;
QtMessageHandler g_gestionnaireAvant = nullptr;

void compteMessagesPris(QtMsgType type, const QMessageLogContext &contexte, const QString &message)
{
    if (message.contains(QStringLiteral(": Just received:"))) {
        std::lock_guard<std::mutex> verrou(g_prisMutex);
        ++g_pris;
        g_journal << message;
        g_prisCondition.notify_all();
        return;
    }
    if (message.contains(QStringLiteral(" Flg29: "))) {
        // the rest of the exchange log, shown when the test fails
        std::lock_guard<std::mutex> verrou(g_prisMutex);
        g_journal << message;
        return;
    }
    if (g_gestionnaireAvant)
        g_gestionnaireAvant(type, contexte, message);
}

bool journalDesEchanges(quint64 masque) { return masque == (quint64(1) << 29); }

struct ProbeRythmeeParLhote {
    explicit ProbeRythmeeParLhote(ProbePeer &peer)
    {
        {
            std::lock_guard<std::mutex> verrou(g_prisMutex);
            g_pris = 0;
            g_journal.clear();
        }
        CSondeOrbisk::SetFiltreTraces(journalDesEchanges);
        g_gestionnaireAvant = qInstallMessageHandler(compteMessagesPris);
        peer.setTestGate([](int envoyes) {
            std::unique_lock<std::mutex> verrou(g_prisMutex);
            // bounded, so a host that gave up does not hold the probe for ever
            g_prisCondition.wait_for(verrou, std::chrono::seconds(20), [envoyes] { return g_pris >= envoyes; });
        });
    }
    ~ProbeRythmeeParLhote()
    {
        CSondeOrbisk::SetFiltreTraces(nullptr);
        qInstallMessageHandler(g_gestionnaireAvant);
        if (QTest::currentTestFailed()) {
            std::lock_guard<std::mutex> verrou(g_prisMutex);
            for (const QString &ligne : qAsConst(g_journal))
                qDebug().noquote() << ligne;
        }
    }
};
} // namespace

void TstSondeCommandes::captureWithTest()
{
    QFETCH(ProbePeer::TestScript, script);
    QFETCH(int, code);
    m_peer->setTestScript(script);
    ProbeRythmeeParLhote rythme(*m_peer);
    auto sonde = openUnlockedLink();
    QVERIFY(sonde);
    sonde->SetCaptureAutorisee(true);
    QCOMPARE(sonde->DemarreAcquisition(), 0);
    QTRY_VERIFY(sonde->IsVideoActive());

    CVectorFast<tOrbiskMessage *, 4> resultats;
    const int resultat = sonde->CaptureTestImage(resultats);
    QCOMPARE(sonde->GetErrorCodeTest(), code);
    QCOMPARE(resultat, code == 0 ? 0 : -1);
    if (code != 0) {
        QCOMPARE(resultats.size(), 0);
        return;
    }
    QCOMPARE(resultats.size(), 4);
    const QByteArray types = QByteArray(1, char(resultats[0]->type)) + char(resultats[1]->type)
                             + char(resultats[2]->type) + char(resultats[3]->type);
    QCOMPARE(types, QByteArray("SSFI"));
    auto mot = [](const tOrbiskMessage *p, int o) { return int(uchar(p->content[o])) | (int(uchar(p->content[o + 1])) << 8); };
    QCOMPARE(mot(resultats[0], 8), 1480);
    QCOMPARE(mot(resultats[1], 8), 740);
    QCOMPARE(resultats[0]->content[0], resultats[2]->content[0]); // same capture
    QVERIFY(QByteArray(resultats[3]->text).contains("<XGlassPix>320.0</XGlassPix>"));
    for (tOrbiskMessage *p : resultats)
        DetruitMessage(p);
}

void TstSondeCommandes::lateReaderTakesMessagesInArrivalOrder()
{
    auto sonde = openUnlockedLink();
    QVERIFY(sonde);
    sonde->SetCaptureAutorisee(true);
    // The collection looks late: the second still and the feature map that followed it are both
    // queued. The marker notification sent after them says that both are filed.
    QVERIFY(m_peer->send(ProbePeer::frame('S', m_peer->pictureContent(7, 1, 740, false))
                         + ProbePeer::frame('F', m_peer->pictureContent(7, 2, 740, false))
                         + ProbePeer::frame('N', "MARK = 1")));
    tOrbiskMessage *marque = sonde->RecoitMessage("MARK");
    QVERIFY(marque);
    DetruitMessage(marque);
    std::unique_ptr<tOrbiskMessage, void (*)(tOrbiskMessage *)> premier(sonde->RecoitMessage("S", "F", "TST"), DetruitMessage);
    std::unique_ptr<tOrbiskMessage, void (*)(tOrbiskMessage *)> second(sonde->RecoitMessage("S", "F", "TST"), DetruitMessage);
    QVERIFY(premier && second);
    QCOMPARE(char(premier->type), 'S');
    QCOMPARE(char(second->type), 'F');
}

namespace {
// A host that comes back to the line late after each message of a test, as a loaded one does: the
// collection's thread stops a while when it logs a message taken.
void hoteLent(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (message.contains(QStringLiteral(": Just received:")))
        QThread::msleep(150);
}
} // namespace

// The probe sends its test's pictures with its usual pauses and answers nothing else meanwhile; the
// host is late after each of them. The test keeps its pictures and report: a probe whose messages
// come is not tested for its presence (it would be taken for one lost, -24).
void TstSondeCommandes::busyHostKeepsTheTestOfAProbeBusySending()
{
    auto sonde = openUnlockedLink();
    QVERIFY(sonde);
    sonde->SetCaptureAutorisee(true);
    QCOMPARE(sonde->DemarreAcquisition(), 0);
    QTRY_VERIFY(sonde->IsVideoActive());
    CSondeOrbisk::SetFiltreTraces(journalDesEchanges);
    const QtMessageHandler avant = qInstallMessageHandler(hoteLent);
    CVectorFast<tOrbiskMessage *, 4> resultats;
    const int resultat = sonde->CaptureTestImage(resultats);
    qInstallMessageHandler(avant);
    CSondeOrbisk::SetFiltreTraces(nullptr);
    const int nombre = resultats.size();
    for (tOrbiskMessage *p : resultats)
        DetruitMessage(p);
    QCOMPARE(sonde->GetErrorCodeTest(), 0);
    QCOMPARE(resultat, 0);
    QCOMPARE(nombre, 4);
}

void TstSondeCommandes::lateReaderFindsBothStillsOfACapture()
{
    auto sonde = openUnlockedLink();
    QVERIFY(sonde);
    sonde->SetCaptureAutorisee(true);
    // A capture read late: its two stills (low magnification 1480 nm per pixel, high 740) and
    // its feature map are all queued before the collection looks. Before them a still of an
    // earlier capture and the high-magnification still of this one sent twice: each goes.
    QVERIFY(m_peer->send(ProbePeer::frame('S', m_peer->pictureContent(6, 1, 1480, false))
                         + ProbePeer::frame('S', m_peer->pictureContent(7, 1, 740, false))
                         + ProbePeer::frame('S', m_peer->pictureContent(7, 1, 1480, false))
                         + ProbePeer::frame('S', m_peer->pictureContent(7, 1, 740, false))
                         + ProbePeer::frame('F', m_peer->pictureContent(7, 2, 740, false))
                         + ProbePeer::frame('N', "MARK = 1")));
    tOrbiskMessage *marque = sonde->RecoitMessage("MARK");
    QVERIFY(marque);
    DetruitMessage(marque);
    QStringList taken;
    for (int i = 0; i < 4; ++i) {
        tOrbiskMessage *p = sonde->RecoitMessage("S", "F", "TST");
        if (!p)
            break;
        auto mot = [&](int o) { return int(uchar(p->content[o])) | (int(uchar(p->content[o + 1])) << 8); };
        taken << QStringLiteral("%1%2/%3").arg(QChar(p->type)).arg(int(uchar(p->content[0]))).arg(p->type == 'S' ? mot(8) : 0);
        DetruitMessage(p);
    }
    QCOMPARE(taken.join(QLatin1Char(' ')), QStringLiteral("S7/1480 S7/740 F7/0"));
}

void TstSondeCommandes::xmlValues_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("value");
    QTest::newRow("value") << QStringLiteral("<a><UMPerPixel>1.126</UMPerPixel></a>") << QStringLiteral("UMPerPixel") << 1.126;
    QTest::newRow("name trimmed") << QStringLiteral("<XGlassPix>320.5</XGlassPix>") << QStringLiteral(" XGlassPix ") << 320.5;
    QTest::newRow("missing") << QStringLiteral("<a/>") << QStringLiteral("UMPerPixel") << 0.0;
    QTest::newRow("not a number") << QStringLiteral("<X>abc</X>") << QStringLiteral("X") << 0.0;
    QTest::newRow("cut at 25 characters") << QStringLiteral("<X>1234567890123456789012345678</X>") << QStringLiteral("X")
                                          << 1234567890123456789012345.0;
    QTest::newRow("infinite") << QStringLiteral("<X>1e999</X>") << QStringLiteral("X") << 0.0;
}

void TstSondeCommandes::xmlValues()
{
    QFETCH(QString, xml);
    QFETCH(QString, name);
    QFETCH(double, value);
    QCOMPARE(CSondeOrbisk::GetXmlValue(xml, name), value);
}

namespace {
QStringList g_messages;
void capture(QtMsgType, const QMessageLogContext &, const QString &message) { g_messages << message; }
bool seulement29(quint64 masque) { return masque == (quint64(1) << 29); }
} // namespace

void TstSondeCommandes::exchangeLogFollowsItsCategory()
{
    auto sonde = openUnlockedLink();
    QVERIFY(sonde);
    tOrbiskMessage *p = CreeMessage();
    p->type = 'N';
    std::strcpy(p->command, "TST");
    g_messages.clear();
    const QtMessageHandler avant = qInstallMessageHandler(capture);
    sonde->EnterLog(QStringLiteral("quiet"), p);
    CSondeOrbisk::SetFiltreTraces(seulement29);
    sonde->EnterLog(QStringLiteral("loud"), nullptr);
    sonde->EnterLog(QStringLiteral("head only"), CSondeOrbisk::kSansMessage);
    CSondeOrbisk::SetFiltreTraces(nullptr);
    qInstallMessageHandler(avant);
    DetruitMessage(p);
    QCOMPARE(g_messages.size(), 2);
    QVERIFY(g_messages[0].contains(QStringLiteral("M Flg29: loud")) && g_messages[0].contains(QStringLiteral("NULL message.")));
    QVERIFY(g_messages[1].endsWith(QStringLiteral("Flg29: head only\"")));
}

QTEST_GUILESS_MAIN(TstSondeCommandes)
#include "tst_sondecommandes.moc"
