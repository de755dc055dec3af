#ifndef PROBEPEER_H
#define PROBEPEER_H

#include "ptypeer.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

// The inspection probe on its USB-ACM line, on a pseudo-terminal. It takes command lines ended by
// a carriage return and answers with frames:
//   "\\--" (0x5C 0x5C 0x2D 0x2D), three decimal digits (frame number), the type letter, the
//   content length (32-bit little-endian), the content, "--//" and four trailer bytes.
// Answers are notifications (type N) whose content is "<WORD> = <value>". The probe starts
// locked: commands other than MOD, ULK, SNO, RSP and VER are answered only once the host has
// answered the challenge that ULK brings ("CHG = <hex>") with "RSP 0x<hex>".
//
// Fault modes, for the tests of the host's link layer, change how answers go out.
class ProbePeer : public PtyPeer
{
public:
    enum class Fault {
        None,
        Silent,        // answers nothing at all
        Dribble,       // each frame in small pieces with a pause between them (would-block reads)
        BadEndMarker,  // frames end with a wrong end marker
        Oversize,      // the length field announces more than a frame may hold
        NegativeLength, // the length field is negative as a signed 32-bit number
        Crash           // the firmware hangs: nothing is read from the line and nothing answered
    };

    ProbePeer();
    ~ProbePeer() override;

    void setFault(Fault fault)
    {
        m_fault = fault;
        readingChanged();
    }
    // The probe's 5 V supply: without it the probe answers nothing and sends nothing; powered
    // again it starts afresh (locked, no live video).
    void setPowered(bool on);
    bool isPowered() const { return m_powered; }
    Fault fault() const { return m_fault; }
    // Pause between the pieces of a dribbled frame.
    void setDribblePauseMs(int ms) { m_dribblePauseMs = ms; }
    static bool faultFromName(const QByteArray &name, Fault *fault);

    void setModel(const QByteArray &model);
    void setSerialNumber(uint32_t serial) { m_serial = serial; }
    void setVersion(const QByteArray &version);
    void setLabel(const QByteArray &label);
    // The 32-bit key the probe checks challenge responses with.
    void setChallengeKey(uint32_t key) { m_key = key; }
    bool isLocked() const { return m_locked; }
    void setLocked(bool locked) { m_locked = locked; }

    // The calibrations the probe describes when asked with CAL.
    struct Calibration {
        int index;
        bool active;
        QByteArray name;
        int sortIndex; // -1: not given
        int supportedFibers;
    };
    void setCalibrations(const QList<Calibration> &calibrations);
    QList<Calibration> calibrations() const;
    // Full-speed USB (the probe answers USP with FS) or high speed.
    void setFullSpeed(bool fullSpeed) { m_fullSpeed = fullSpeed; }
    bool isVideoRunning() const { return m_video; }
    // Live frames sent since the start, and how long the latest test took to send (first still
    // to inspection report, ms; -1 before the first).
    int videoFramesSent() const { return m_videoFramesSent; }
    qint64 lastTestSendMs() const { return m_lastTestSendMs; }
    bool isHighMagnification() const { return m_highMagnification; }
    // The zoom button pressed: the probe switches between its magnifications and says so ("MAG",
    // then the button in "BTN").
    void pressZoom();
    int ledLevel() const { return m_led; }
    // End-face pictures drawn from the named face of the analysis library's test faces (with its
    // defects, at the picture's resolution) instead of the plain fiber; "" goes back to the plain
    // one. False for a name that is no such face.
    bool setFace(const QByteArray &name);
    // A clean single-mode face with scripted defects: "disc:X:Y:D[:C]",
    // "streak:X:Y:LENGTH:WIDTH:ANGLE[:C]", "scratch:X:Y:LENGTH:WIDTH:ANGLE:C", separated by ";"
    // (micrometres from the fiber centre, y upward; degrees; contrast). False for anything else.
    bool setDefects(const QByteArray &script);
    static QList<QByteArray> faceNames();
    // One line of the probesim program's control socket: "face NAME" (a test face; "face" alone
    // the plain fiber), "defects SCRIPT" (as setDefects), "fault MODE" (as --fault=) or
    // "video-start MS" (as setVideoStartMs, 0 to 10000), "unlock-delay MS" (as setUnlockDelayMs,
    // 0 to 10000), "still-delay MS" (as setStillDelayMs, 0 to 10000) or "drop-first N" (as
    // setDropFirstLines, 0 to 100). The answer is "OK" or "ERROR " with the reason.
    QString control(const QString &line);
    // The face the probesim program draws unless told another: a clean single-mode end face that
    // the analysis finds and passes (the plain fiber of this class has no epoxy ring or grain).
    static QByteArray programFace() { return QByteArrayLiteral("sm-clean"); }
    int offset(bool x) const { return x ? m_offsetX : m_offsetY; }
    // The offset the probe applies, as its own centring of the fiber would move it.
    void setOffset(bool x, int value) { (x ? m_offsetX : m_offsetY) = value; }
    // How often a command word came from the host, and the arguments it had the last time.
    int received(const QByteArray &word) const;
    QByteArray lastArguments(const QByteArray &word) const;

    // Firmware update: the largest block UPL accepts, the answer to a block ("" the probe's own
    // "1 <count> 0x<sum>", "-" none) and the answer to FBI.
    void setUploadCapacity(int bytes) { m_uploadCapacity = bytes; }
    // Whether "LABEL ERASE" erases the label (else the old label stays and is answered).
    void setLabelErasable(bool erasable) { m_labelErasable = erasable; }
    void setUploadAnswer(const QByteArray &answer);
    void setFlashAnswer(const QByteArray &answer);
    QByteArray lastBlock() const;

    // What the probe sends for a capture with test ("TST"): two stills (low magnification first
    // unless highFirst), the feature map and a matching inspection report; optionally a still of
    // another capture first, a report whose centre is 0.3 pixel off before the matching one, or,
    // after the stills, a "TST" notification with errorText instead of map and report.
    struct TestScript {
        bool highFirst = false;
        bool staleStill = false;
        bool badReportFirst = false;
        QByteArray errorText;
        // Children of a "Particles" element of the report; when set, the feature map labels 10 x 10
        // squares at column 300, rows 200, 220 and 240 with 3, 5 and 7. The defects the probe's own
        // inspection finds are labelled beside them (labelDefects).
        QByteArray particles;
    };
    void setTestScript(const TestScript &script);
    // Paces a capture with test on the host instead of the clock: before each item after the first
    // (still, feature map, report or "TST" notification) the probe calls the gate with the number of
    // items sent so far and sends the item when the gate returns. Without a gate it pauses between
    // items as between pictures.
    void setTestGate(const std::function<void(int sent)> &gate);
    // The content of a still ("S", 1 byte per pixel) or feature map ("F", 2): 14-byte header, then
    // 640 x 480 pixels; end faces are drawn when endFace is set.
    QByteArray pictureContent(int number, int bytesPerPixel, int resolutionNm, bool endFace, int width = 640,
                              int height = 480) const;
    // Live video ("VID ON" starts it): the focus byte of the live frames falls with the distance
    // of the lens from its sharp position 0.
    void setFocusPosition(int position) { m_focusPosition = position; }
    // How long the probe takes to start its video after "VID ON" (its camera waking up): the
    // video and its "VID ON" notification come that much later; the line answers meanwhile.
    // 0, the default: at once.
    void setVideoStartMs(int ms) { m_videoStartMs = ms; }
    // How long the probe takes to check a challenge's response (a busy firmware): its RSP answer
    // comes that much later, and the line reads nothing else meanwhile. A probe that loses its
    // supply meanwhile does not answer. 0, the default: at once.
    void setUnlockDelayMs(int ms) { m_unlockDelayMs = ms; }
    // How much longer than usual the probe takes between the stills of a capture (CAP or TST), as
    // a busy firmware or a slow line would: each still after the first comes that much later. A
    // probe that loses its supply meanwhile sends no more. 0, the default: the usual pause.
    void setStillDelayMs(int ms) { m_stillDelayMs = ms; }
    // The probe takes none of the first n lines it is sent after each power-up from now on (its
    // firmware still starting): they get no answer. 0, the default: none.
    void setDropFirstLines(int n) { m_dropFirstLines = n; }
    QByteArray inspectionReport(int resolutionNm, double centreOffsetPixels, const QByteArray &particles = {}) const;
    // The inspection summary (DetailedInspectionResult and RawInspectionResult) of a still judged
    // by the analysis library against the profile listing the probe received; empty without one.
    // mask, when given, receives the defect class of every pixel (width x height bytes: 1 passing
    // and 2 failing dirt, 4 passing and 8 failing chip), or nothing when the still was not judged.
    // focusTooLow, when given, says whether the library gave no verdict because the face is too
    // blurred for the profile (the probe then answers its test with the error -6).
    QByteArray judgedSummary(const QByteArray &pixels, int width, int height, double umPerPixel,
                             QByteArray *mask = nullptr, bool *focusTooLow = nullptr) const;
    // Labels the defects of a judged high-magnification still in a feature map ("F" content with
    // its header): every 8-connected group of pixels of one class gets the next label from
    // firstLabel (at least 2: 1 is the cladding's code) up to 65535, written where the map holds
    // 0, at ((X + dx) / 2, (Y + dy) / 2) for the still's pixel (X, Y), dx and dy being twice the
    // low-magnification fiber centre minus the high-magnification one, as the host places the map.
    // Answers the report's "Particle" elements of the labels (kind, label, area, verdict), at most
    // kMaxLabelledReportBytes of them: the defects beyond stay unlabelled.
    static constexpr int kMaxLabelledReportBytes = 1024 * 1024;
    static QByteArray labelDefects(const QByteArray &mask, int width, int height, double umPerPixel, int dx, int dy,
                                   int firstLabel, QByteArray *map);

    // One frame as the probe puts it on the line.
    static QByteArray frame(char type, const QByteArray &content, int number = 0);
    // The response the probe expects to a challenge.
    static uint32_t challengeResponse(uint32_t challenge, uint32_t serial, uint32_t key);
    // Sends a notification frame ("<word> = <value>") with the current fault mode.
    void notify(const QByteArray &word, const QByteArray &value);

    static const uint32_t defaultChallengeKey = 0x3C6EF372u;

protected:
    void handleLine(const QByteArray &line) override;
    void receivedCleared() override;
    void handleRawBytes(const QByteArray &block) override;
    bool isReading() const override { return m_fault != Fault::Crash; }

private:
    void sendFrame(char type, const QByteArray &content);
    void sendFrameUnless(char type, const QByteArray &content, const std::atomic<bool> &stop);
    void startVideo();
    void stopVideo();
    // The stills of a capture: one, or two (low and high magnification) with StillImageMag BOTH.
    void sendStills();
    // The extra time a still takes (setStillDelayMs); false when the supply went or the emulator ends meanwhile.
    bool waitStillDelay();
    void runTest();
    // The stills of a capture and the items of a test go out on a thread of their own: the probe
    // goes on answering its line meanwhile. A capture asked while one is under way waits for it.
    void startCapture(const std::function<void()> &capture);
    void stopCapture();
    // Sleeps ms, less when the emulator ends.
    void pauseMs(int ms) const;

    std::atomic<Fault> m_fault{Fault::None};
    std::atomic<int> m_dribblePauseMs{20};
    std::atomic<int> m_videoStartMs{0};
    std::atomic<int> m_unlockDelayMs{0};
    std::atomic<int> m_stillDelayMs{0};
    std::atomic<int> m_dropFirstLines{0};
    std::atomic<int> m_linesToDrop{0};
    std::atomic<uint32_t> m_serial{0x0001E240u};
    std::atomic<uint32_t> m_key{defaultChallengeKey};
    std::atomic<bool> m_locked{true};
    std::atomic<bool> m_powered{true};
    std::atomic<int> m_videoFramesSent{0};
    std::atomic<qint64> m_lastTestSendMs{-1};
    mutable std::mutex m_identity;
    QByteArray m_model = "PRB-SIM";
    QByteArray m_version = "1.4.2";
    QByteArray m_label = "SIM000001";
    uint32_t m_challenge = 0;
    std::atomic<bool> m_challengePending{false};
    std::atomic<int> m_frameNumber{0};
    std::mutex m_sendMutex;
    std::mutex m_videoMutex;
    std::thread m_videoThread;
    std::mutex m_captureMutex;
    std::thread m_captureThread;
    std::atomic<bool> m_stopping{false};
    // Sends give up: the emulator ends or the probe lost its supply.
    std::atomic<bool> m_lineCut{false};
    std::atomic<bool> m_videoStopping{false};
    std::atomic<int> m_focusPosition{0};
    QList<Calibration> m_calibrations{{0, true, "SM APC", 0, 1}, {1, true, "MM PC", 1, 2}, {2, false, "spare", 2, 0}};
    std::atomic<bool> m_fullSpeed{true};
    std::atomic<bool> m_video{false};
    std::atomic<bool> m_highMagnification{false};
    std::atomic<bool> m_bothStills{false};
    std::atomic<int> m_led{50};
    mutable std::mutex m_faceMutex;
    QByteArray m_faceName;
    QByteArray m_defectScript;
    // The drawn face's pixels by resolution and size, drawn once.
    mutable QHash<QByteArray, QByteArray> m_facePixels;
    std::atomic<int> m_offsetX{0};
    std::atomic<int> m_offsetY{0};
    std::atomic<int> m_uploadCapacity{4 * 1024 * 1024};
    std::atomic<bool> m_labelErasable{true};
    QByteArray m_uploadAnswer;
    QByteArray m_flashAnswer = "1:flashed";
    QByteArray m_lastBlock;
    TestScript m_testScript;
    std::function<void(int)> m_testGate;
    std::atomic<int> m_pictureNumber{1};
    mutable std::mutex m_receivedMutex;
    QHash<QByteArray, int> m_received;
    QHash<QByteArray, QByteArray> m_receivedArguments;
    // The last value of every item of the profile listings received ("ZON 0 ACTIVE" -> "ON").
    QMap<QByteArray, QByteArray> m_profileItems;
};

#endif
