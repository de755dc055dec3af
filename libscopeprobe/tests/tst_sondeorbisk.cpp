// The probe link against the probe emulator on a pseudo-terminal: identity exchanges, unlocking
// through the challenge, and the faults of a real line (silence, dribbled bytes, bad end markers,
// lengths beyond the bound, a line that takes no bytes, a peer that goes away).
#include "probepeer.h"
#include "sondeorbisk.h"
#include "tempinstrumentroot.h"

#include <QElapsedTimer>
#include <QTest>
#include <QProcess>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <csignal>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

Q_DECLARE_METATYPE(ProbePeer::Fault)

namespace {

struct MessageDeleter
{
    void operator()(tOrbiskMessage *p) const { DetruitMessage(p); }
};
using MessagePtr = std::unique_ptr<tOrbiskMessage, MessageDeleter>;

MessagePtr exchange(CSondeOrbisk &sonde, const char *command, int *result = nullptr)
{
    tOrbiskMessage *reponse = nullptr;
    const int r = sonde.EnvoieMessage(command, &reponse);
    if (result)
        *result = r;
    return MessagePtr(reponse);
}

} // namespace

class TestSondeOrbisk : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void identityAnswers_data();
    void identityAnswers();
    void framesOnTheLine_data();
    void framesOnTheLine();
    void picturesAndLiveFrames();
    void calibrationTable_data();
    void calibrationTable();
    void exchangeRules();
    void serialNumberQueryWaitsForWriteLock();
    void unlockThroughChallenge();
    void slowOrWakingProbeIsUnlocked_data();
    void slowOrWakingProbeIsUnlocked();
    void wrongKeyKeepsProbeLocked();
    void challengeKeyFromSettingsFile();
    void faultEndsInCleanError_data();
    void faultEndsInCleanError();
    void presenceNeedsAnAnswer_data();
    void presenceNeedsAnAnswer();
    void dribbledFrameWithinTimeOut();
    void unreadLineBoundsWrites();
    void hungFirmwareRatedAsCrash();
    void peerGoesAway();
    void linkEndsDuringChallenge();
    void closingDuringLongFrame();
    void lateReaderKeepsWholeFrame_data();
    void probeAnswersDuringItsTest();
    void lateReaderKeepsWholeFrame();
    void programServesTheLink_data();
    void programServesTheLink();

private:
    std::unique_ptr<CSondeOrbisk> openProbe();

    std::unique_ptr<TempInstrumentRoot> m_root;
    std::unique_ptr<ProbePeer> m_peer;
    int m_fd = -1;
};

void TestSondeOrbisk::init()
{
    m_root = std::make_unique<TempInstrumentRoot>();
    QVERIFY(m_root->isValid());
    m_peer = std::make_unique<ProbePeer>();
    QVERIFY(m_peer->start());
}

void TestSondeOrbisk::cleanup()
{
    m_peer.reset();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_root.reset();
}

std::unique_ptr<CSondeOrbisk> TestSondeOrbisk::openProbe()
{
    m_fd = ::open(QFile::encodeName(m_peer->slavePath()).constData(), O_RDWR | O_NONBLOCK | O_NOCTTY);
    if (m_fd < 0)
        return nullptr;
    return std::make_unique<CSondeOrbisk>(m_fd, false, false, CSondeOrbisk::tSansInitialisation());
}

void TestSondeOrbisk::identityAnswers_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("model") << QByteArray("MOD") << QByteArray("PRB-SIM");
    QTest::newRow("version") << QByteArray("VER") << QByteArray("1.4.2");
    QTest::newRow("serial number") << QByteArray("SNO") << QByteArray("0x0001E240");
}

void TestSondeOrbisk::identityAnswers()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, text);
    auto sonde = openProbe();
    QVERIFY(sonde);
    int r = -99;
    MessagePtr answer = exchange(*sonde, command.constData(), &r);
    QCOMPARE(r, 0);
    QVERIFY(answer);
    QCOMPARE(answer->type, int('N'));
    QCOMPARE(QByteArray(answer->command), command);
    QCOMPARE(QByteArray(answer->text), text);
    QCOMPARE(answer->content[answer->length], '\0');
    // the handler has updated the link's state before the answer was handed out
    if (command == "MOD")
        QCOMPARE(sonde->GetModeleSonde(), std::string("PRB-SIM"));
    else if (command == "VER")
        QCOMPARE(sonde->GetFirmware(), std::string("1.4.2"));
    else
        QCOMPARE(sonde->GetNoSerieSonde(), std::string("123456"));
    // the line the probe received
    QVERIFY(m_peer->waitForLines(1));
    QCOMPARE(m_peer->receivedLines().first(), command);
}

void TestSondeOrbisk::framesOnTheLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("word");   // command word of the message to be queued
    QTest::addColumn<QByteArray>("content");

    const QByteArray frame = ProbePeer::frame('N', "XYZ = 42", 7);
    QTest::newRow("noise before the start marker") << QByteArray("\x01garbage--//-") + frame
                                                   << QByteArray("XYZ") << QByteArray("XYZ = 42");
    QTest::newRow("three backslashes are not a marker")
        << QByteArray("\\\\\\--003N") + frame << QByteArray("XYZ") << QByteArray("XYZ = 42");
    QTest::newRow("empty content") << ProbePeer::frame('I', QByteArray()) << QByteArray("I") << QByteArray();
    QTest::newRow("bad end marker, then a good frame")
        << QByteArray(ProbePeer::frame('N', "XYZ = 1").replace(20, 4, "--\\\\")) + frame
        << QByteArray("XYZ") << QByteArray("XYZ = 42");
    QTest::newRow("negative length, then a good frame")
        << QByteArray("\\\\--001N\xff\xff\xff\xff", 12) + frame << QByteArray("XYZ") << QByteArray("XYZ = 42");
    QTest::newRow("the newer of two notifications stays")
        << ProbePeer::frame('N', "XYZ = 1") + frame << QByteArray("XYZ") << QByteArray("XYZ = 42");
}

void TestSondeOrbisk::framesOnTheLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, word);
    QFETCH(QByteArray, content);
    auto sonde = openProbe();
    QVERIFY(sonde);
    // A last frame of its own marks the end: once it is taken, everything before it has been
    // read off the line and queued, however late the reading thread ran.
    QVERIFY(m_peer->send(bytes + ProbePeer::frame('N', "ZZZ = 0")));
    QVERIFY(MessagePtr(sonde->RecoitMessage("ZZZ")));
    MessagePtr message(sonde->RecoitMessage(word.constData()));
    QVERIFY(message);
    QCOMPARE(QByteArray(message->content, message->length), content);
    QCOMPARE(message->content[message->length], '\0');
    // nothing else of that word is queued
    QVERIFY(!MessagePtr(sonde->RecoitMessage("N")));
}

void TestSondeOrbisk::picturesAndLiveFrames()
{
    auto sonde = openProbe();
    QVERIFY(sonde);
    QByteArray picture(14 + 4 * 3, '\x20');
    picture[1] = 1;
    picture[2] = 4; // width 4, height 3
    picture[4] = 3;
    // a still while captures are not allowed, a lower-case live frame: both dropped
    QVERIFY(m_peer->send(ProbePeer::frame('S', picture) + ProbePeer::frame('v', picture)
                         + ProbePeer::frame('N', "END = 1")));
    QVERIFY(MessagePtr(sonde->RecoitMessage("END")));
    QCOMPARE(sonde->SupprimeAncienMessage("S"), 0);
    QCOMPARE(sonde->SupprimeAncienMessage("V"), 0);
    QVERIFY(!sonde->RecoitMessage("V"));
    // allowed: the still is queued under "S"
    sonde->SetCaptureAutoriseeLocal(true);
    QVERIFY(m_peer->send(ProbePeer::frame('S', picture)));
    MessagePtr still(sonde->RecoitMessage("S"));
    QVERIFY(still);
    QCOMPARE(QByteArray(still->content, still->length), picture);
    // a live frame fills a live-frame record, owned by the link; without video GetTrame has none
    QVERIFY(m_peer->send(ProbePeer::frame('V', picture)));
    tOrbiskMessage *live = sonde->RecoitMessage("V");
    QVERIFY(live);
    QCOMPARE(live->type, int('V'));
    QCOMPARE(QByteArray(live->content, live->length), picture);
    QVERIFY(!sonde->GetTrame());
}

void TestSondeOrbisk::calibrationTable_data()
{
    QTest::addColumn<QByteArray>("sortFirst");
    QTest::addColumn<QByteArray>("sortSecond");
    QTest::addColumn<QByteArray>("nameAt0"); // after validation
    QTest::newRow("numbered from 0") << QByteArray("1") << QByteArray("0") << QByteArray("Second");
    QTest::newRow("numbered from 1: list order") << QByteArray("1") << QByteArray("2") << QByteArray(127, 'a');
    QTest::newRow("twice the same place: list order") << QByteArray("0") << QByteArray("0") << QByteArray(127, 'a');
}

void TestSondeOrbisk::calibrationTable()
{
    QFETCH(QByteArray, sortFirst);
    QFETCH(QByteArray, sortSecond);
    QFETCH(QByteArray, nameAt0);
    auto sonde = openProbe();
    QVERIFY(sonde);
    QVERIFY(!sonde->GetCalibration(0));
    QByteArray bytes;
    for (const QByteArray &content :
         {QByteArray("CAL 1 ACTIVE = ON"), "CAL 1 NAME = " + QByteArray(200, 'a'), "CAL 1 SORTINDEX = " + sortFirst,
          QByteArray("CAL 1 SUPPORTEDFIBERS = 5"), QByteArray("CAL 2 ACTIVE = ON"), QByteArray("CAL 2 NAME = Second"),
          "CAL 2 SORTINDEX = " + sortSecond, QByteArray("CAL 3 NAME"), QByteArray("CAL 3 NAME "),
          QByteArray("END = 1")})
        bytes += ProbePeer::frame('N', content);
    QVERIFY(m_peer->send(bytes));
    QVERIFY(MessagePtr(sonde->RecoitMessage("END")));
    QCOMPARE(sonde->SupprimeAncienMessage("CAL"), 0); // consumed, never queued
    QCOMPARE(sonde->NombreCalibrations(), 3);
    // (CAL 3's lines cut short after the key gave it an empty name)

    sonde->ValideCalibrations(); // the inactive calibration 3 goes
    QCOMPARE(sonde->NombreCalibrations(), 2);
    tInfosCalibrations *first = sonde->GetCalibration(0);
    tInfosCalibrations *second = sonde->GetCalibration(1);
    QVERIFY(first && second);
    QCOMPARE(QByteArray(first->name), nameAt0);
    QVERIFY(first != second);
    QVERIFY(!sonde->GetCalibration(2));
    tInfosCalibrations *cal1 = QByteArray(first->name) == "Second" ? second : first;
    QCOMPARE(cal1->nIndex, 1);
    QCOMPARE(cal1->nSupportedFibers, 5);
    QVERIFY(cal1->active);
}

void TestSondeOrbisk::exchangeRules()
{
    auto sonde = openProbe();
    QVERIFY(sonde);
    // nothing is awaited after VID, even with an answer pointer
    QCOMPARE(sonde->Deverrouille(), 0);
    tOrbiskMessage *answer = reinterpret_cast<tOrbiskMessage *>(1);
    QCOMPARE(sonde->EnvoieMessage("VID ON", &answer), 0);
    QVERIFY(!answer);
    QTRY_VERIFY(sonde->IsVideoActive()); // the probe's VID notification
    m_peer->clearReceived();
    // while a firmware update runs nothing is sent
    sonde->SetBlockAnyEnvoieMsg(true);
    answer = reinterpret_cast<tOrbiskMessage *>(1);
    QCOMPARE(sonde->EnvoieMessage("MOD", &answer), 0);
    QVERIFY(!answer);
    sonde->SetBlockAnyEnvoieMsg(false);
    // silence long enough: the presence test talks to the probe. A late byte of the probe (the
    // answer to VID) starts the silence again between the check and the call, and the call then
    // sends nothing: wait for the silence again.
    QTRY_VERIFY(!m_peer->receivedLines().isEmpty()
                || (sonde->DureeSansNotification() >= 10 && sonde->TestePresenceMini() == 0
                    && m_peer->waitForLines(1, 1000)));
    QCOMPARE(m_peer->receivedLines(), QList<QByteArray>{"SNO"});
    QCOMPARE(sonde->EnvoieMessage(""), -1);
}

void TestSondeOrbisk::serialNumberQueryWaitsForWriteLock()
{
    auto sonde = openProbe();
    QVERIFY(sonde);
    // an exchange that holds the write lock for its whole answer wait (the probe is silent)
    m_peer->setFault(ProbePeer::Fault::Silent);
    QElapsedTimer timer;
    timer.start();
    std::thread other([&] { MessagePtr(exchange(*sonde, "MOD")); });
    QVERIFY(m_peer->waitForLines(1));
    QCOMPARE(sonde->GetNoSerieSonde(), std::string("0"));
    // SNO was written only once MOD's wait was over
    QVERIFY(timer.elapsed() >= 900);
    other.join();
    QVERIFY(m_peer->waitForLines(2));
    QCOMPARE(m_peer->receivedLines(), (QList<QByteArray>{"MOD", "SNO"}));
}

void TestSondeOrbisk::unlockThroughChallenge()
{
    auto sonde = openProbe();
    QVERIFY(sonde);
    QVERIFY(sonde->IsVerrouille());
    int r = -99;
    MessagePtr label = exchange(*sonde, "LABEL", &r);
    QCOMPARE(r, 0);
    QVERIFY(label);
    QCOMPARE(QByteArray(label->text), QByteArray("SIM000001"));
    QCOMPARE(sonde->GetSerNumLabelSonde(), std::string("SIM000001"));
    QVERIFY(!sonde->IsVerrouille());
    QVERIFY(!m_peer->isLocked());
    // ULK, SNO (serial number unknown when the challenge came), the response, LABEL
    const QList<QByteArray> lines = m_peer->receivedLines();
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], QByteArray("ULK"));
    QCOMPARE(lines[1], QByteArray("SNO"));
    QVERIFY(lines[2].startsWith("RSP 0x"));
    QCOMPARE(lines[3], QByteArray("LABEL"));
    // an open probe is not unlocked again
    m_peer->clearReceived();
    QCOMPARE(sonde->Deverrouille(), 0);
    QVERIFY(exchange(*sonde, "LABEL"));
    QCOMPARE(m_peer->receivedLines(), QList<QByteArray>{"LABEL"});
}

void TestSondeOrbisk::slowOrWakingProbeIsUnlocked_data()
{
    QTest::addColumn<int>("unlockDelayMs");
    QTest::addColumn<int>("droppedLines");
    QTest::addColumn<int>("ulkSent");
    QTest::newRow("the verdict on the response comes late") << 600 << 0 << 1;
    QTest::newRow("the first line gets no answer") << 0 << 1 << 2;
    QTest::newRow("both") << 600 << 1 << 2;
}

// A probe that takes its time to judge the response, or whose first line after power-up goes
// unanswered, is unlocked; the commands after it are sent.
void TestSondeOrbisk::slowOrWakingProbeIsUnlocked()
{
    QFETCH(int, unlockDelayMs);
    QFETCH(int, droppedLines);
    QFETCH(int, ulkSent);
    m_peer->setUnlockDelayMs(unlockDelayMs);
    m_peer->setDropFirstLines(droppedLines);
    m_peer->setPowered(false);
    m_peer->setPowered(true);
    auto sonde = openProbe();
    QVERIFY(sonde);
    int r = -99;
    MessagePtr label = exchange(*sonde, "LABEL", &r);
    QCOMPARE(r, 0);
    QVERIFY(label);
    QVERIFY(!sonde->IsVerrouille());
    QVERIFY(!m_peer->isLocked());
    QCOMPARE(m_peer->receivedLines().count("ULK"), ulkSent);
}

void TestSondeOrbisk::wrongKeyKeepsProbeLocked()
{
    m_peer->setChallengeKey(0x12345678u);
    auto sonde = openProbe();
    QVERIFY(sonde);
    QElapsedTimer timer;
    timer.start();
    int r = 0;
    MessagePtr label = exchange(*sonde, "LABEL", &r);
    QCOMPARE(r, -1);
    QVERIFY(!label);
    QVERIFY(sonde->IsVerrouille());
    QVERIFY(m_peer->isLocked());
    QVERIFY(timer.elapsed() < 3000);
    // LABEL itself was never written
    QVERIFY(!m_peer->receivedLines().contains("LABEL"));
}

void TestSondeOrbisk::challengeKeyFromSettingsFile()
{
    QVERIFY(m_root->writeFile("/norv/datafs/settings/scopeprobe.conf", "[General]\nchallengeKey=0A0B0C0D\n"));
    QCOMPARE(CSondeOrbisk::LitCleChallenge(), 0x0A0B0C0Du);
    m_peer->setChallengeKey(0x0A0B0C0Du);
    auto sonde = openProbe();
    QVERIFY(sonde);
    QCOMPARE(sonde->Deverrouille(), 0);
    QVERIFY(!m_peer->isLocked());

    QVERIFY(m_root->writeFile("/norv/datafs/settings/scopeprobe.conf", "[General]\nchallengeKey=nothex\n"));
    QCOMPARE(CSondeOrbisk::LitCleChallenge(), CSondeOrbisk::kCleChallengeDefaut);
}

void TestSondeOrbisk::faultEndsInCleanError_data()
{
    QTest::addColumn<ProbePeer::Fault>("fault");
    QTest::addColumn<int>("pauseMs");
    QTest::newRow("silence") << ProbePeer::Fault::Silent << 0;
    QTest::newRow("bad end marker") << ProbePeer::Fault::BadEndMarker << 0;
    QTest::newRow("length beyond the bound") << ProbePeer::Fault::Oversize << 0;
    QTest::newRow("negative length") << ProbePeer::Fault::NegativeLength << 0;
    QTest::newRow("bytes stall inside the frame") << ProbePeer::Fault::Dribble << 150;
    QTest::newRow("firmware hangs") << ProbePeer::Fault::Crash << 0;
}

void TestSondeOrbisk::faultEndsInCleanError()
{
    QFETCH(ProbePeer::Fault, fault);
    QFETCH(int, pauseMs);
    auto sonde = openProbe();
    QVERIFY(sonde);
    m_peer->setFault(fault);
    m_peer->setDribblePauseMs(pauseMs);
    QElapsedTimer timer;
    timer.start();
    int r = 0;
    MessagePtr answer = exchange(*sonde, "MOD", &r);
    QCOMPARE(r, -1);
    QVERIFY(!answer);
    QVERIFY(timer.elapsed() >= 1000 && timer.elapsed() < 2000);
    QCOMPARE(sonde->GetModeleSonde(), std::string());

    // the link resynchronises on the next good frame
    m_peer->setFault(ProbePeer::Fault::None);
    // (a dribbled frame's tail still arriving is skipped by the search for the next start marker)
    answer = exchange(*sonde, "VER", &r);
    QCOMPARE(r, 0);
    QVERIFY(answer);
    QCOMPARE(QByteArray(answer->text), QByteArray("1.4.2"));
}

void TestSondeOrbisk::presenceNeedsAnAnswer_data()
{
    QTest::addColumn<ProbePeer::Fault>("fault");
    QTest::addColumn<int>("expected");
    QTest::newRow("answering") << ProbePeer::Fault::None << 0;
    QTest::newRow("silent") << ProbePeer::Fault::Silent << -1;
    QTest::newRow("firmware hangs") << ProbePeer::Fault::Crash << -1;
}

void TestSondeOrbisk::presenceNeedsAnAnswer()
{
    QFETCH(ProbePeer::Fault, fault);
    QFETCH(int, expected);
    auto sonde = openProbe();
    QVERIFY(sonde);
    QCOMPARE(sonde->Deverrouille(), 0);
    // the probe breaks after it was opened: its line still takes the bytes
    m_peer->setFault(fault);
    QTRY_VERIFY(sonde->DureeSansNotification() >= 10);
    QCOMPARE(sonde->TestePresenceMini(), expected);
    m_peer->setFault(ProbePeer::Fault::None);
    QTRY_VERIFY(sonde->DureeSansNotification() >= 10);
    QCOMPARE(sonde->TestePresenceMini(), 0);
}

void TestSondeOrbisk::dribbledFrameWithinTimeOut()
{
    auto sonde = openProbe();
    QVERIFY(sonde);
    m_peer->setFault(ProbePeer::Fault::Dribble);
    m_peer->setDribblePauseMs(5);
    int r = -99;
    MessagePtr answer = exchange(*sonde, "MOD", &r);
    QCOMPARE(r, 0);
    QVERIFY(answer);
    QCOMPARE(QByteArray(answer->text), QByteArray("PRB-SIM"));
}

void TestSondeOrbisk::unreadLineBoundsWrites()
{
    // a line whose far end reads nothing: writes fill it and then only ever would block
    int master = -1, slave = -1;
    termios raw;
    ::cfmakeraw(&raw);
    QCOMPARE(::openpty(&master, &slave, nullptr, &raw, nullptr), 0);
    const int fd = ::open(::ttyname(slave), O_RDWR | O_NONBLOCK | O_NOCTTY);
    QVERIFY(fd >= 0);
    {
        CSondeOrbisk sonde(fd, false, false, CSondeOrbisk::tSansInitialisation());
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(sonde.EcritByteArrayUSB(std::string(1024 * 1024, 'x')), -1);
        QVERIFY(timer.elapsed() < 5000);
        QCOMPARE(sonde.EnvoieByteArray(std::string(16, 'y')), -1);

        QVERIFY(!sonde.IsFwCrashAssumed());
        timer.restart();
        QCOMPARE(sonde.EcritUSB("MOD"), -1);
        QVERIFY(timer.elapsed() < 2000);
        QVERIFY(sonde.IsFwCrashAssumed());
        sonde.ClearFlagFwCrashAssumed();
        QVERIFY(!sonde.IsFwCrashAssumed());
    }
    ::close(fd);
    ::close(slave);
    ::close(master);
}

void TestSondeOrbisk::hungFirmwareRatedAsCrash()
{
    auto sonde = openProbe();
    QVERIFY(sonde);
    m_peer->setFault(ProbePeer::Fault::Crash);
    // The probe takes nothing more: a block fills the line, then command lines only ever would block.
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(sonde->EcritByteArrayUSB(std::string(1024 * 1024, 'x')), -1);
    QVERIFY(timer.elapsed() < 5000);
    QVERIFY(!sonde->IsFwCrashAssumed());
    timer.restart();
    QCOMPARE(sonde->EcritUSB("MOD"), -1);
    QVERIFY(timer.elapsed() < 2000);
    QVERIFY(sonde->IsFwCrashAssumed());

    // The probe comes back: once its line has drained (the first line is the block's tail), it
    // answers. Until then every refusal still counts in the same window, so writes fail at once.
    m_peer->setFault(ProbePeer::Fault::None);
    MessagePtr answer;
    QTRY_VERIFY_WITH_TIMEOUT((answer = exchange(*sonde, "VER")) != nullptr, 10000);
    QCOMPARE(QByteArray(answer->text), QByteArray("1.4.2"));
    sonde->ClearFlagFwCrashAssumed();
    QVERIFY(!sonde->IsFwCrashAssumed());
}

void TestSondeOrbisk::peerGoesAway()
{
    auto sonde = openProbe();
    QVERIFY(sonde);
    QVERIFY(exchange(*sonde, "MOD"));
    m_peer->stop();
    QElapsedTimer timer;
    timer.start();
    int r = 0;
    QVERIFY(!exchange(*sonde, "VER", &r));
    QCOMPARE(r, -1);
    QVERIFY(timer.elapsed() < 2000);
    timer.restart();
    sonde.reset();
    QVERIFY(timer.elapsed() < 500);
}

void TestSondeOrbisk::closingDuringLongFrame()
{
    int ends[2];
    QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
    auto sonde = std::make_unique<CSondeOrbisk>(ends[0], false, false, CSondeOrbisk::tSansInitialisation());
    // a frame that announces the longest content (4 MiB) and stops after its length: the receive
    // thread waits seconds for the rest of such a frame
    const QByteArray header("\x5c\x5c\x2d\x2d" "001S" "\x00\x00\x40\x00", 12);
    QCOMPARE(::write(ends[1], header.constData(), size_t(header.size())), ssize_t(header.size()));
    int pending = -1;
    QTRY_VERIFY(::ioctl(ends[0], FIONREAD, &pending) == 0 && pending == 0);
    QElapsedTimer timer;
    timer.start();
    sonde.reset(); // closing does not wait for the frame's tail
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    ::close(ends[0]);
    ::close(ends[1]);
}

void TestSondeOrbisk::lateReaderKeepsWholeFrame_data()
{
    QTest::addColumn<bool>("hostLate");
    QTest::addColumn<bool>("kept");
    // the host does not run the link's process for 400 ms in the middle of a frame: the probe goes
    // on sending into the line, which holds what it can, and the probe waits for room
    QTest::newRow("host late") << true << true;
    // the probe itself falls silent for 400 ms in the middle of a frame
    QTest::newRow("probe silent") << false << false;
}

void TestSondeOrbisk::lateReaderKeepsWholeFrame()
{
    QFETCH(bool, hostLate);
    QFETCH(bool, kept);
    int ends[2];
    QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
    ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
    // a line that holds a few kB, as a USB serial line does, far less than the frame
    const int buffer = 4096;
    ::setsockopt(ends[1], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    auto sonde = std::make_unique<CSondeOrbisk>(ends[0], false, false, CSondeOrbisk::tSansInitialisation());
    const std::string frame = ProbePeer::frame('R', QByteArray(30000, 'x')).toStdString();
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // only calls that are safe after a fork of a threaded process
        auto pause = [](long ms) {
            timespec t{ms / 1000, (ms % 1000) * 1000000L};
            ::nanosleep(&t, nullptr);
        };
        const char *p = frame.data();
        const char *const end = p + frame.size();
        const ssize_t head = ::write(ends[1], p, 1000);
        if (head > 0)
            p += head;
        pause(20);
        if (hostLate)
            ::kill(parent, SIGSTOP);
        else
            pause(400);
        timespec stopped;
        ::clock_gettime(CLOCK_MONOTONIC, &stopped);
        bool resumed = !hostLate;
        while (p < end) {
            const ssize_t w = ::write(ends[1], p, size_t(end - p));
            if (w > 0)
                p += w;
            timespec now;
            ::clock_gettime(CLOCK_MONOTONIC, &now);
            if (!resumed && (now.tv_sec - stopped.tv_sec) * 1000 + (now.tv_nsec - stopped.tv_nsec) / 1000000 >= 400) {
                ::kill(parent, SIGCONT);
                resumed = true;
            }
            if (w <= 0)
                pause(0);
        }
        if (!resumed)
            ::kill(parent, SIGCONT);
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    QVERIFY(WIFEXITED(status));
    int pending = -1;
    QTRY_VERIFY(::ioctl(ends[0], FIONREAD, &pending) == 0 && pending == 0);
    QTest::qWait(200);
    MessagePtr message(sonde->RecoitMessage("R"));
    QCOMPARE(bool(message), kept);
    if (message)
        QCOMPARE(message->length, 30000);
    sonde.reset();
    ::close(ends[0]);
    ::close(ends[1]);
}

void TestSondeOrbisk::probeAnswersDuringItsTest()
{
    auto sonde = openProbe();
    QVERIFY(sonde);
    sonde->SetCaptureAutorisee(true);
    // the test's pictures take seconds; its line answers meanwhile
    QCOMPARE(sonde->EcritUSB("TST"), 0);
    QTRY_COMPARE(m_peer->received("TST"), 1);
    // within the answer's 1 s, while the test's four items take 2 s at least
    int r = -99;
    MessagePtr answer = exchange(*sonde, "SNO", &r);
    QCOMPARE(r, 0);
    QVERIFY(answer);
    // and the test goes on to its report
    MessagePtr report(sonde->RecoitMessage("I"));
    QVERIFY(report);
}

void TestSondeOrbisk::linkEndsDuringChallenge()
{
    auto sonde = openProbe();
    QVERIFY(sonde);
    // a challenge arrives and the probe falls silent: the challenge thread waits for answers
    m_peer->setFault(ProbePeer::Fault::Silent);
    QVERIFY(m_peer->send(ProbePeer::frame('N', "CHG = 1A2B3C4D")));
    QVERIFY(m_peer->waitForLines(1)); // SNO from the challenge thread
    QElapsedTimer timer;
    timer.start();
    sonde.reset(); // joins the challenge thread, which gives up at once
    QVERIFY(timer.elapsed() < 500);
}

void TestSondeOrbisk::programServesTheLink_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("result");
    QTest::newRow("default device") << QStringList() << 0;
    QTest::newRow("other port, silent") << QStringList{"ttyACM_RAZEDU_2", "--fault=silent"} << -1;
}

void TestSondeOrbisk::programServesTheLink()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, result);
    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(qEnvironmentVariable("INSTR_BUILD_DIR") + "/bin/probesim", arguments);
    QVERIFY(program.waitForStarted());
    const QString device = arguments.isEmpty() ? "ttyACM_RAZEDU_0" : arguments.first();
    QTRY_VERIFY(QFile::exists(m_root->path("/dev/" + device)));
    const int fd = ::open(QFile::encodeName(m_root->path("/dev/" + device)).constData(),
                          O_RDWR | O_NONBLOCK | O_NOCTTY);
    QVERIFY(fd >= 0);
    {
        CSondeOrbisk sonde(fd, false, false, CSondeOrbisk::tSansInitialisation());
        int r = -99;
        MessagePtr answer = exchange(sonde, "MOD", &r);
        QCOMPARE(r, result);
        QCOMPARE(bool(answer), result == 0);
    }
    ::close(fd);
    program.terminate();
    QVERIFY(program.waitForFinished());
    QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestSondeOrbisk)
#include "tst_sondeorbisk.moc"
