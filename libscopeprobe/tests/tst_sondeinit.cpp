// The probe link's initial dialogue, parameter listings and settings commands, against the probe
// emulator on a pseudo-terminal: what goes on the line, what the link concludes from the answers.
#include "probepeer.h"
#include "sondeorbisk.h"
#include "tempinstrumentroot.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <fcntl.h>
#include <memory>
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

class TstSondeInit : public QObject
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

private:
    int openDevice();
    std::unique_ptr<CSondeOrbisk> openUnlockedLink();

    std::unique_ptr<TempInstrumentRoot> m_root;
    std::unique_ptr<ProbePeer> m_peer;
    int m_fd = -1;
};

void TstSondeInit::init()
{
    m_root = std::make_unique<TempInstrumentRoot>();
    QVERIFY(m_root->isValid());
    m_peer = std::make_unique<ProbePeer>();
    QVERIFY(m_peer->start());
}

void TstSondeInit::cleanup()
{
    m_peer.reset();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_root.reset();
}

int TstSondeInit::openDevice()
{
    m_fd = ::open(QFile::encodeName(m_peer->slavePath()).constData(), O_RDWR | O_NONBLOCK | O_NOCTTY);
    return m_fd;
}

std::unique_ptr<CSondeOrbisk> TstSondeInit::openUnlockedLink()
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

void TstSondeInit::initialisationDialogue_data()
{
    QTest::addColumn<bool>("fullSpeed");
    QTest::addColumn<bool>("centring");
    QTest::newRow("full speed, no centring") << true << false;
    QTest::newRow("high speed, centring") << false << true;
}

void TstSondeInit::initialisationDialogue()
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

void TstSondeInit::listingOnTheLine_data()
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

void TstSondeInit::listingOnTheLine()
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

void TstSondeInit::lockedProbeKeepsListing()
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

void TstSondeInit::settingsCommands()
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

void TstSondeInit::captureWhileVideoRuns()
{
    auto sonde = openUnlockedLink();
    QVERIFY(sonde);
    sonde->SetCaptureAutorisee(true);
    QCOMPARE(sonde->DemarreAcquisition(), 0);
    QTRY_VERIFY(sonde->IsVideoActive());

    CVectorFast<tOrbiskMessage *, 4> images;
    QCOMPARE(sonde->CaptureImage(images), 0);
    QCOMPARE(images.size(), 2);
    QCOMPARE(int(images[0]->content[1]), 1);
    QCOMPARE(int(images[1]->content[1]), 2);
    QVERIFY(!sonde->IsVideoActive());
    for (tOrbiskMessage *p : images)
        DetruitMessage(p);
}

void TstSondeInit::buttonPressesWriteActivityTime()
{
    auto sonde = openUnlockedLink();
    QVERIFY(sonde);
    const QString path = m_root->root() + QStringLiteral("/var/log/SRCAct.log");
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    m_peer->notify("BTN", "1");
    m_peer->notify("BTN", "4");
    QTRY_VERIFY(QFile::exists(path));
    // Reading a button clears it, so wait for the second press by the capture bit's arrival.
    QTRY_VERIFY(QFile::exists(path));
    QTest::qWait(200);
    QVERIFY(sonde->IsAppuiBoutonCapture());
    QVERIFY(!sonde->IsAppuiBoutonCapture());
    QVERIFY(sonde->IsAppuiBoutonZoom());
    QVERIFY(!sonde->IsAppuiBoutonZoom());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 2);
    QVERIFY(qAbs(lines[0].toLongLong() - QDateTime::currentSecsSinceEpoch()) < 5);
}

void TstSondeInit::rawCommands()
{
    auto sonde = openUnlockedLink();
    QVERIFY(sonde);
    QCOMPARE(sonde->sendUsb(QStringLiteral("VER")), QStringLiteral("1.4.2"));
    QCOMPARE(sonde->sendUsb(QStringLiteral("NOANSWER")), QString());
}

QTEST_GUILESS_MAIN(TstSondeInit)
#include "tst_sondeinit.moc"
