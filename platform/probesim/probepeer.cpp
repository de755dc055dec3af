#include "probepeer.h"

#include "instrroot.h"
#include "profiles/passfailapi.h"
#include "tests/profilefixtures.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QVector>
#include <QTemporaryFile>

#include <cmath>

#include "tests/endfacefixtures.h"

namespace {
// "disc:X:Y:D[:C]", "streak:X:Y:LENGTH:WIDTH:ANGLE[:C]" and "scratch:X:Y:LENGTH:WIDTH:ANGLE:C",
// separated by ";": micrometres from the fiber centre (y upward), degrees, contrast in grey steps.
bool parseDefects(const QByteArray &text, std::vector<endfacefixtures::Defect> *defects)
{
    for (const QByteArray &item : text.split(';')) {
        if (item.trimmed().isEmpty())
            continue;
        const QList<QByteArray> parts = item.trimmed().split(':');
        QVector<double> v;
        for (int i = 1; i < parts.size(); ++i) {
            bool ok = false;
            const double x = parts.at(i).toDouble(&ok);
            if (!ok || !std::isfinite(x) || std::fabs(x) > 1000)
                return false;
            v << x;
        }
        const QByteArray kind = parts.first();
        if (kind == "disc" && (v.size() == 3 || v.size() == 4) && v[2] > 0)
            defects->push_back(endfacefixtures::Disc(v[0], v[1], v[2], v.size() == 4 ? v[3] : -70));
        else if (kind == "streak" && (v.size() == 5 || v.size() == 6) && v[2] > 0 && v[3] > 0)
            defects->push_back(endfacefixtures::Streak(v[0], v[1], v[2], v[3], v[4], v.size() == 6 ? v[5] : -70));
        else if (kind == "scratch" && v.size() == 6 && v[2] > 0 && v[3] > 0)
            defects->push_back(endfacefixtures::ScratchLine(v[0], v[1], v[2], v[3], v[4], v[5]));
        else
            return false;
    }
    return true;
}
} // namespace

#include <QDateTime>
#include <QList>
#include <QRandomGenerator>

#include <chrono>
#include <functional>
#include <cmath>
#include <thread>
#include <vector>

namespace {
const char startMarker[] = "\\\\--";
const char endMarker[] = "--//";
const char badEndMarker[] = "--\\\\";

void appendLe32(QByteArray &bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
}
} // namespace

ProbePeer::ProbePeer() = default;

ProbePeer::~ProbePeer()
{
    m_stopping = true;
    m_lineCut = true;
    stopCapture();
    stopVideo();
    stop();
}

bool ProbePeer::faultFromName(const QByteArray &name, Fault *fault)
{
    static const QList<QPair<QByteArray, Fault>> names = {
        {"none", Fault::None},       {"silent", Fault::Silent},          {"dribble", Fault::Dribble},
        {"bad-end", Fault::BadEndMarker}, {"oversize", Fault::Oversize}, {"negative-length", Fault::NegativeLength},
        {"crash", Fault::Crash}};
    for (const auto &entry : names) {
        if (entry.first == name) {
            *fault = entry.second;
            return true;
        }
    }
    return false;
}

void ProbePeer::setModel(const QByteArray &model)
{
    std::lock_guard<std::mutex> lock(m_identity);
    m_model = model;
}

void ProbePeer::setVersion(const QByteArray &version)
{
    std::lock_guard<std::mutex> lock(m_identity);
    m_version = version;
}

void ProbePeer::setLabel(const QByteArray &label)
{
    std::lock_guard<std::mutex> lock(m_identity);
    m_label = label;
}

QByteArray ProbePeer::frame(char type, const QByteArray &content, int number)
{
    QByteArray bytes(startMarker, 4);
    bytes += QByteArray::number(number % 1000).rightJustified(3, '0');
    bytes.append(type);
    appendLe32(bytes, uint32_t(content.size()));
    bytes += content;
    bytes += QByteArray(endMarker, 4);
    bytes += QByteArray(4, '\0');
    return bytes;
}

uint32_t ProbePeer::challengeResponse(uint32_t challenge, uint32_t serial, uint32_t key)
{
    uint32_t x = challenge ^ key;
    x = (x << 7) | (x >> 25);
    x += serial * 0x9E3779B1u;
    x ^= x >> 13;
    x *= 0x85EBCA6Bu;
    x ^= x >> 16;
    return x ^ key;
}

void ProbePeer::notify(const QByteArray &word, const QByteArray &value)
{
    sendFrame('N', word + " = " + value);
}

void ProbePeer::pressZoom()
{
    // The probe changes its magnification itself and tells the host, then reports the button.
    m_highMagnification = !m_highMagnification;
    notify("MAG", m_highMagnification ? "HIGH" : "LOW");
    notify("BTN", "1");
}

void ProbePeer::sendFrame(char type, const QByteArray &content)
{
    sendFrameUnless(type, content, m_stopping);
}

void ProbePeer::sendFrameUnless(char type, const QByteArray &content, const std::atomic<bool> &stop)
{
    // Frames of the line thread and of the video thread never interleave.
    std::lock_guard<std::mutex> lock(m_sendMutex);
    // A frame once begun is finished, as on the probe's line: a cut frame would make the host read
    // the next frame's bytes as the rest of this one. Only the end of the emulator and the loss of
    // the supply cut it (the host opens the line afresh and discards what it held).
    if (stop || m_lineCut)
        return;
    const int number = m_frameNumber++;
    QByteArray bytes = frame(type, content, number);
    switch (m_fault.load()) {
    case Fault::None:
        sendUnless(bytes, m_lineCut);
        break;
    case Fault::Silent:
    case Fault::Crash:
        break;
    case Fault::Dribble:
        // four-byte pieces: the host's reads find the line empty between them. A probe that
        // stops dribbling sends the rest of the frame at once, as a probe's line would.
        for (int at = 0; at < bytes.size(); at += 4) {
            if (m_fault != Fault::Dribble) {
                sendUnless(bytes.mid(at), m_lineCut);
                break;
            }
            sendUnless(bytes.mid(at, 4), m_lineCut);
            std::this_thread::sleep_for(std::chrono::milliseconds(m_dribblePauseMs.load()));
        }
        break;
    case Fault::BadEndMarker:
        bytes.replace(12 + content.size(), 4, QByteArray(badEndMarker, 4));
        sendUnless(bytes, m_lineCut);
        break;
    case Fault::Oversize:
    case Fault::NegativeLength: {
        const uint32_t length = m_fault == Fault::Oversize ? 0x7FFFFFF0u : 0xFFFFFFF6u;
        QByteArray head = bytes.left(8);
        appendLe32(head, length);
        sendUnless(head + content.left(16), m_lineCut);
        break;
    }
    }
}

void ProbePeer::setPowered(bool on)
{
    if (on == m_powered)
        return;
    if (!on) {
        // The line goes first: a frame the host stopped reading would hold the video thread.
        m_lineCut = true;
        m_powered = false;
        stopVideo();
        return;
    }
    m_locked = true;
    m_challengePending = false;
    m_linesToDrop = m_dropFirstLines.load();
    m_lineCut = m_stopping.load();
    m_powered = true;
}

int ProbePeer::received(const QByteArray &word) const
{
    std::lock_guard<std::mutex> lock(m_receivedMutex);
    return m_received.value(word);
}

QByteArray ProbePeer::lastArguments(const QByteArray &word) const
{
    std::lock_guard<std::mutex> lock(m_receivedMutex);
    return m_receivedArguments.value(word);
}

void ProbePeer::receivedCleared()
{
    std::lock_guard<std::mutex> lock(m_receivedMutex);
    m_profileItems.clear();
}

void ProbePeer::handleLine(const QByteArray &line)
{
    {
        // Every line counts for the profile, powered or not, as the lines received do.
        const QByteArray item = line.trimmed();
        const int last = item.lastIndexOf(' ');
        if (last > 0) {
            std::lock_guard<std::mutex> lock(m_receivedMutex);
            m_profileItems.insert(item.left(last), item.mid(last + 1));
        }
    }
    if (!m_powered)
        return;
    if (m_linesToDrop > 0) {
        --m_linesToDrop;
        return;
    }
    const int blank = line.indexOf(' ');
    const QByteArray word = blank < 0 ? line : line.left(blank);
    const QByteArray args = blank < 0 ? QByteArray() : line.mid(blank + 1).trimmed();
    if (!word.isEmpty()) {
        std::lock_guard<std::mutex> lock(m_receivedMutex);
        ++m_received[word];
        m_receivedArguments[word] = args;
    }
    if (word.isEmpty())
        return;

    if (word == "ULK") {
        if (!m_locked) {
            notify("ULK", "UNLOCKED");
            return;
        }
        m_challenge = QRandomGenerator::global()->generate();
        m_challengePending = true;
        notify("ULK", "LOCKED");
        notify("CHG", QByteArray::number(m_challenge, 16).toUpper());
        return;
    }
    if (word == "RSP") {
        bool ok = false;
        const QByteArray hex = args.startsWith("0x") || args.startsWith("0X") ? args.mid(2) : args;
        const uint32_t response = uint32_t(hex.toULongLong(&ok, 16));
        const bool accepted = ok && m_challengePending
                              && response == challengeResponse(m_challenge, m_serial, m_key);
        m_challengePending = false;
        for (int waited = 0; waited < m_unlockDelayMs && m_powered && !m_stopping; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!m_powered)
            return;
        if (accepted)
            m_locked = false;
        notify("RSP", accepted ? "1" : "0");
        return;
    }
    if (word == "SNO") {
        notify("SNO", "0x" + QByteArray::number(uint(m_serial.load()), 16).toUpper().rightJustified(8, '0'));
        return;
    }
    std::unique_lock<std::mutex> lock(m_identity);
    if (word == "MOD") {
        const QByteArray model = m_model;
        lock.unlock();
        notify("MOD", model);
        return;
    }
    if (word == "VER") {
        const QByteArray version = m_version;
        lock.unlock();
        notify("VER", version);
        return;
    }
    lock.unlock();
    // everything else needs an unlocked probe
    if (m_locked)
        return;
    if (word == "LABEL") {
        lock.lock();
        if (args.toUpper().contains("ERASE")) {
            if (m_labelErasable)
                m_label = "N/A";
        }
        else if (!args.isEmpty())
            m_label = args;
        const QByteArray label = m_label;
        lock.unlock();
        notify("LABEL", label);
    } else if (word == "VID") {
        // (a video started late announces itself when it starts)
        const bool late = args == "ON" && !m_video && m_videoStartMs > 0;
        if (args == "ON")
            startVideo();
        else
            stopVideo();
        if (!late)
            notify("VID", m_video ? "ON" : "OFF");
    } else if (word == "USP") {
        notify("USP", m_fullSpeed ? "FS" : "HS");
    } else if (word == "TIM") {
        notify("TIM", QByteArray::number(QDateTime::currentSecsSinceEpoch()));
    } else if (word == "CAL") {
        lock.lock();
        const QList<Calibration> calibrations = m_calibrations;
        lock.unlock();
        for (const Calibration &c : calibrations) {
            const QByteArray prefix = "CAL " + QByteArray::number(c.index) + ' ';
            sendFrame('N', prefix + "ACTIVE = " + (c.active ? "ON" : "OFF"));
            sendFrame('N', prefix + "NAME = " + c.name);
            if (c.sortIndex >= 0)
                sendFrame('N', prefix + "SORTINDEX = " + QByteArray::number(c.sortIndex));
            sendFrame('N', prefix + "SUPPORTEDFIBERS = " + QByteArray::number(c.supportedFibers));
        }
    } else if (word == "SEL" || word == "LED" || word == "IDL") {
        if (word == "LED" && !args.isEmpty())
            m_led = args.toInt();
        notify(word, args.isEmpty() && word == "LED" ? QByteArray::number(m_led.load()) : args);
    } else if (word == "PNX" || word == "PNY") {
        std::atomic<int> &offset = word == "PNX" ? m_offsetX : m_offsetY;
        if (!args.isEmpty())
            offset = args.toInt();
        notify(word, QByteArray::number(offset.load()));
    } else if (word == "MAG") {
        if (args == "LOW" || args == "HIGH")
            m_highMagnification = args == "HIGH";
        notify("MAG", m_highMagnification ? "HIGH" : "LOW");
    } else if (word == "StillImageMag") {
        m_bothStills = args == "BOTH";
    } else if (word == "UPL") {
        const QList<QByteArray> parts = args.split(' ');
        const int size = parts.value(0).toInt();
        const bool accepted = size > 0 && size <= m_uploadCapacity;
        notify("UPL", accepted ? "1" : "0");
        if (accepted)
            expectRawBytes(size);
    } else if (word == "FBI") {
        lock.lock();
        const QByteArray answer = m_flashAnswer;
        lock.unlock();
        notify("FBI", answer);
    } else if (word == "TST") {
        // The probe stops its video for the capture and says so at once.
        if (m_video) {
            m_video = false;
            notify("VID", "OFF");
            stopVideo();
        }
        startCapture([this] { runTest(); });
    } else if (word == "CAP") {
        // The probe stops its video for the capture and says so at once.
        if (m_video) {
            m_video = false;
            notify("VID", "OFF");
            stopVideo();
        }
        startCapture([this] { sendStills(); });
    }
}

QByteArray ProbePeer::pictureContent(int number, int bytesPerPixel, int resolutionNm, bool endFace, int width,
                                     int height) const
{
    QByteArray content(14 + width * height * bytesPerPixel, '\0');
    auto put16 = [&](int offset, int value) {
        content[offset] = char(value & 0xFF);
        content[offset + 1] = char((value >> 8) & 0xFF);
    };
    content[0] = char(number);
    content[1] = char(bytesPerPixel);
    put16(2, width);
    put16(4, height);
    content[6] = char(80);
    content[7] = char(85);
    put16(8, resolutionNm);
    put16(10, width * 5);
    put16(12, height * 5);
    if (endFace && bytesPerPixel == 1) {
        std::lock_guard<std::mutex> lock(m_faceMutex);
        if (!m_faceName.isEmpty()) {
            const QByteArray key = QByteArray::number(resolutionNm) + ' ' + QByteArray::number(width) + ' '
                                   + QByteArray::number(height);
            QByteArray &pixels = m_facePixels[key];
            if (pixels.isEmpty()) {
                endfacefixtures::Face face;
                if (m_faceName == "scripted") {
                    std::vector<endfacefixtures::Defect> defects;
                    parseDefects(m_defectScript, &defects);
                    face = endfacefixtures::SmFace("scripted", defects);
                } else {
                    endfacefixtures::FindFace(m_faceName.toStdString(), &face);
                }
                // the face's place in the frame kept, its size by the picture's resolution
                face.cx = face.cx * width / face.width;
                face.cy = face.cy * height / face.height;
                face.width = width;
                face.height = height;
                face.umPerPixel = resolutionNm / 1000.0;
                const std::vector<unsigned char> drawn = face.Render();
                pixels = QByteArray(reinterpret_cast<const char *>(drawn.data()), int(drawn.size()));
            }
            content.replace(14, pixels.size(), pixels);
            return content;
        }
    }
    if (endFace) {
        // A bright cladding with a darker core in the middle of a dark ferrule; the radii follow the
        // magnification (125 um cladding, 9 um core) and the brightness the LED level.
        const double umPerPixel = resolutionNm / 1000.0;
        const double cladding = 62.5 / umPerPixel, core = 4.5 / umPerPixel;
        const int level = 60 + m_led.load() * 150 / 100;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const double d = std::hypot(x - width / 2.0, y - height / 2.0);
                const int grey = d < core ? level / 2 : d < cladding ? level : 25;
                content[14 + y * width + x] = char(grey);
            }
    }
    return content;
}

namespace {
// The fiber centre the report gives for the low-magnification still, in pixels; the stills' headers
// give the picture's centre (the same for 640 x 480).
const double kReportGlassX = 320.0;
const double kReportGlassY = 240.0;

// The largest "Label" of a text of report elements (0 without one).
int largestLabel(const QByteArray &text)
{
    static const QRegularExpression label(QStringLiteral("<Label>\\s*(\\d{1,9})\\s*</Label>"));
    int largest = 0;
    QRegularExpressionMatchIterator it = label.globalMatch(QString::fromLatin1(text));
    while (it.hasNext())
        largest = qMax(largest, it.next().captured(1).toInt());
    return largest;
}

// v / 2 rounded down, for negative v too.
int halfDown(int v)
{
    return v >= 0 ? v / 2 : -((1 - v) / 2);
}
} // namespace

QByteArray ProbePeer::inspectionReport(int resolutionNm, double centreOffsetPixels, const QByteArray &particles) const
{
    return "<RawInspectionResult Version=\"2.0\" Magnification=\"Low\"><XGlassPix>"
           + QByteArray::number(kReportGlassX + centreOffsetPixels, 'f', 1) + "</XGlassPix><YGlassPix>"
           + QByteArray::number(kReportGlassY, 'f', 1) + "</YGlassPix><UMPerPixel>"
           + QByteArray::number(resolutionNm / 1000.0, 'f', 3)
           + "</UMPerPixel><CladdingDiameterUM>125</CladdingDiameterUM><CoreDiameterUM>9</CoreDiameterUM>"
             "<HoleDiameterUM>126</HoleDiameterUM><Scratches/>"
           + (particles.isEmpty() ? QByteArray() : "<Particles>" + particles + "</Particles>") + "</RawInspectionResult>";
}

namespace {
// Pause between pictures. A still is some 300 kB, about 300 ms on the probe's full-speed line; the
// host takes each picture out of its queue before the next one replaces it, and a host on a loaded
// machine needs the margin.
const int kPicturePauseMs = 500;
} // namespace

void ProbePeer::pauseMs(int ms) const
{
    for (int waited = 0; waited < ms && !m_stopping; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(qMin(10, ms - waited)));
}

void ProbePeer::startCapture(const std::function<void()> &capture)
{
    std::lock_guard<std::mutex> lock(m_captureMutex);
    if (m_captureThread.joinable())
        m_captureThread.join();
    if (m_stopping)
        return;
    m_captureThread = std::thread(capture);
}

void ProbePeer::stopCapture()
{
    std::lock_guard<std::mutex> lock(m_captureMutex);
    if (m_captureThread.joinable())
        m_captureThread.join();
}

bool ProbePeer::waitStillDelay()
{
    const int delayMs = m_stillDelayMs;
    for (int waited = 0; waited < delayMs && m_powered && !m_stopping; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return m_powered && !m_stopping;
}

void ProbePeer::sendStills()
{
    const int number = m_pictureNumber++ % 256;
    sendFrame('S', pictureContent(number, 1, 1480, true));
    if (m_bothStills) {
        pauseMs(kPicturePauseMs);
        if (!waitStillDelay())
            return;
        sendFrame('S', pictureContent(number, 1, 740, true));
    }
}

void ProbePeer::runTest()
{
    TestScript script;
    std::function<void(int)> gate;
    {
        std::lock_guard<std::mutex> lock(m_identity);
        script = m_testScript;
        gate = m_testGate;
    }
    const int number = m_pictureNumber++ % 256;
    QElapsedTimer sending;
    sending.start();
    int sent = 0;
    // Each item after the first waits for the gate, or for the pause between pictures.
    auto next = [&] {
        if (sent > 0) {
            if (gate)
                gate(sent);
            else
                pauseMs(kPicturePauseMs);
        }
        ++sent;
    };
    auto send = [&](char type, const QByteArray &content) {
        next();
        if (type == 'S' && sent > 1 && !waitStillDelay())
            return;
        sendFrame(type, content);
    };
    if (script.staleStill)
        send('S', pictureContent((number + 255) % 256, 1, 1480, false));
    const int first = script.highFirst ? 740 : 1480, second = script.highFirst ? 1480 : 740;
    send('S', pictureContent(number, 1, first, true));
    send('S', pictureContent(number, 1, second, true));
    if (!script.errorText.isEmpty()) {
        next();
        notify("TST", script.errorText);
        return;
    }
    QByteArray map = pictureContent(number, 2, 740, false);
    QByteArray particles = script.particles;
    if (!script.particles.isEmpty()) {
        const int labels[] = {3, 5, 7};
        for (int k = 0; k < 3; ++k)
            for (int y = 200 + 20 * k; y < 210 + 20 * k; ++y)
                for (int x = 300; x < 310; ++x)
                    map[14 + 2 * (y * 640 + x)] = char(labels[k]);
    }
    // The probe's own inspection of the high-magnification still against the profile it was
    // sent, when it was sent one; the defects it finds are labelled in the map and the report,
    // with labels of their own after those of the script and of the summary.
    QByteArray mask;
    bool focusTooLow = false;
    const QByteArray summary =
        judgedSummary(pictureContent(number, 1, 740, true).mid(14), 640, 480, 0.74, &mask, &focusTooLow);
    // A face too blurred to be judged by the profile: the probe's test ends with its error, as a
    // test the probe cannot complete does ("FOCUS_TOO_LOW").
    if (focusTooLow) {
        next();
        notify("TST", "-6");
        m_lastTestSendMs = sending.elapsed();
        return;
    }
    if (!mask.isEmpty()) {
        const double highX = 640 * 5 / 10.0, highY = 480 * 5 / 10.0; // the still's header, tenths of a pixel
        const int dx = int(2 * kReportGlassX - highX + 0.5), dy = int(2 * kReportGlassY - highY + 0.5);
        particles += labelDefects(mask, 640, 480, 0.74, dx, dy,
                                  qMax(largestLabel(script.particles), largestLabel(summary)) + 1, &map);
    }
    send('F', map);
    if (script.badReportFirst)
        send('I', inspectionReport(1480, 0.3));
    // The host matches the report's first centre and scale with the low-magnification still.
    send('I', inspectionReport(1480, 0.0, particles) + summary);
    m_lastTestSendMs = sending.elapsed();
}

namespace {
double number(const QMap<QByteArray, QByteArray> &items, const QByteArray &key, double fallback)
{
    bool ok = false;
    const double v = items.value(key).toDouble(&ok);
    return ok && std::isfinite(v) ? v : fallback;
}

int32_t count(const QMap<QByteArray, QByteArray> &items, const QByteArray &key, int32_t fallback)
{
    const double v = number(items, key, double(fallback));
    return v >= 2147483647.0 ? 2147483647 : v <= 0 ? 0 : int32_t(v);
}
} // namespace

QByteArray ProbePeer::labelDefects(const QByteArray &mask, int width, int height, double umPerPixel, int dx, int dy,
                                   int firstLabel, QByteArray *map)
{
    if (!map || width < 1 || height < 1 || qint64(mask.size()) < qint64(width) * height || map->size() < 14)
        return QByteArray();
    const auto *header = reinterpret_cast<const uchar *>(map->constData());
    const int mapWidth = header[2] | header[3] << 8, mapHeight = header[4] | header[5] << 8;
    if (header[1] != 2 || map->size() < 14 + 2 * mapWidth * mapHeight)
        return QByteArray();
    const auto *classes = reinterpret_cast<const uchar *>(mask.constData());
    auto *codes = reinterpret_cast<uchar *>(map->data() + 14);
    std::vector<bool> seen(size_t(width) * height, false);
    std::vector<int> pending;
    QByteArray particles;
    std::vector<int> members;
    int label = qMax(2, firstLabel);
    for (int start = 0; start < width * height && label <= 0xFFFF; ++start) {
        const uchar kind = classes[start];
        if (!kind || seen[size_t(start)])
            continue;
        seen[size_t(start)] = true;
        pending.assign(1, start);
        members.clear();
        while (!pending.empty()) {
            const int k = pending.back();
            pending.pop_back();
            members.push_back(k);
            const int x = k % width, y = k / width;
            for (int ny = qMax(0, y - 1); ny <= qMin(height - 1, y + 1); ++ny)
                for (int nx = qMax(0, x - 1); nx <= qMin(width - 1, x + 1); ++nx) {
                    const int n = ny * width + nx;
                    if (!seen[size_t(n)] && classes[n] == kind) {
                        seen[size_t(n)] = true;
                        pending.push_back(n);
                    }
                }
        }
        // 1 and 2 dirt, 4 and 8 chip; 2 and 8 fail.
        const bool dirt = kind & 3, passes = !(kind & 10);
        const QByteArray entry = QByteArray("<Particle Kind=\"") + (dirt ? "Dirt" : "Crack/Chip") + "\"><Label>"
                                 + QByteArray::number(label) + "</Label><AreaUM2>"
                                 + QByteArray::number(double(members.size()) * umPerPixel * umPerPixel, 'g', 6)
                                 + "</AreaUM2><Passes>" + (passes ? "true" : "false") + "</Passes></Particle>";
        // The report stays far below the largest frame the host takes: further defects go unlabelled.
        if (particles.size() + entry.size() > kMaxLabelledReportBytes)
            break;
        particles += entry;
        for (const int k : members) {
            const int c = halfDown(k % width + dx), r = halfDown(k / width + dy);
            if (c < 0 || c >= mapWidth || r < 0 || r >= mapHeight)
                continue;
            uchar *code = codes + 2 * (size_t(r) * mapWidth + c);
            if (!code[0] && !code[1]) {
                code[0] = uchar(label & 0xFF);
                code[1] = uchar(label >> 8);
            }
        }
        ++label;
    }
    return particles;
}

QByteArray ProbePeer::judgedSummary(const QByteArray &pixels, int width, int height, double umPerPixel,
                                    QByteArray *mask, bool *focusTooLow) const
{
    if (focusTooLow)
        *focusTooLow = false;
    QMap<QByteArray, QByteArray> items;
    {
        std::lock_guard<std::mutex> lock(m_receivedMutex);
        items = m_profileItems;
    }
    static const QList<QByteArray> kinds{"Simplex", "Ribbon", "Jewel", "BallLens", "Custom", "E2000", "FlatLens", "SFP"};
    QList<QByteArray> zones;
    for (int z = 0; z <= 5; ++z) {
        const QByteArray head = "ZON " + QByteArray::number(z) + ' ';
        if (items.value(head + "ACTIVE") != "ON")
            break;
        ZoneFixture f;
        f.name = QByteArray(items.value(head + "NAME")).replace('_', ' ');
        f.inner = number(items, head + "ID", 0);
        f.outer = number(items, head + "OD", 0);
        f.maxDirtCount = count(items, head + "MaxNumDirt", 2147483647);
        f.maxDirtDiameter = number(items, head + "MaxDirtDiam", 1e308);
        f.maxDirtArea = number(items, head + "MaxDirtArea", 1e308);
        f.maxDirtDiameterSum = number(items, head + "MaxSumDirtDiam", 1e308);
        f.maxDirtAreaSum = number(items, head + "MaxSumDirtArea", 1e308);
        f.minDirtDiameter = number(items, head + "MinDirtDiam", 0);
        f.minDirtArea = number(items, head + "MinDirtArea", 0);
        f.maxChipCount = count(items, head + "MaxNumChip", 2147483647);
        f.maxChipExtent = number(items, head + "MaxChipExtent", 1e308);
        f.maxChipDiameter = number(items, head + "MaxChipDiam", 1e308);
        f.maxChipArea = number(items, head + "MaxChipArea", 1e308);
        f.maxChipExtentSum = number(items, head + "MaxSumChipExtent", 1e308);
        f.maxChipDiameterSum = number(items, head + "MaxSumChipDiam", 1e308);
        f.maxChipAreaSum = number(items, head + "MaxSumChipArea", 1e308);
        f.minChipExtent = number(items, head + "MinChipExtent", 0);
        f.minChipDiameter = number(items, head + "MinChipDiam", 0);
        f.minChipArea = number(items, head + "MinChipArea", 0);
        f.maxDefectCount = count(items, head + "MaxNumDefect", 2147483647);
        f.maxDefectDiameter = number(items, head + "MaxDefectDiam", 1e308);
        f.minDefectDiameter = number(items, head + "MinDefectDiam", 0);
        f.maxDefectAreaSum = number(items, head + "MaxSumDefectArea", 1e308);
        f.maxScratches = count(items, head + "MaxNumScratch", 2147483647);
        f.maxScratchWidth = number(items, head + "MaxScratchWidth", 1e308);
        f.minScratchWidth = number(items, head + "MinScratchWidth", 0);
        zones << zoneRecord(1.7, f);
    }
    if (zones.isEmpty())
        return QByteArray();
    ProfileFixture p;
    p.name = "probe";
    p.kind = qMax(0, int(kinds.indexOf(items.value("FiberKind"))));
    p.core = number(items, "CoreDiam", 9);
    p.cladding = number(items, "CladdingDiam", 125);
    p.scratchStep = count(items, "ScratchSensitivity", 4);
    p.dirt = number(items, "CladdingDirtSensitivity", 0.5);
    p.chip = number(items, "CladdingChipSensitivity", 0.5);
    p.ferrule = number(items, "FerruleDirtSensitivity", 0.5);
    p.findScratches = items.value("FindScratches") != "off";
    p.findDark = items.value("FindDarkScratches") != "off";
    p.maxScratches = count(items, "MaximumScratches", 12);
    p.device = "USB2";
    p.microscope = "PELK";
    p.magnification = "High";
    p.umPerPixel = umPerPixel;
    p.dual = false;
    p.readOnly = false;
    p.password = "";
    const QByteArray profile = profileRecord(
        2.1, p,
        criteriaRecord(1.3, "probe", zones.size(), zones, number(items, "MaxEpoxyRingGap", 1.7976931348623157e308),
                       number(items, "MaxCoreSaturation", 1.7976931348623157e308), 0));

    // One judge at a time: the analysis library keeps one current profile.
    static std::mutex judge;
    std::lock_guard<std::mutex> lock(judge);
    QTemporaryFile file;
    if (!file.open() || file.write(profile) != profile.size() || !file.flush())
        return QByteArray();
    PassFailAPI_SetConfigLocation(InstrumentRoot::path(QStringLiteral("/brellis/storage/Scope/PassFail/")).toLocal8Bit().constData());
    if (!PassFailAPI_LoadProfile(QFile::encodeName(file.fileName()).constData()))
        return QByteArray();
    PassFailAPI_UpdateProfile("UMPerPixel", umPerPixel);
    char *detailed = nullptr;
    char *rawResult = nullptr;
    QByteArray classes(mask ? width * height : 0, '\0');
    if (pixels.size() < width * height)
        return QByteArray();
    if (!PassFailAPI_Exec(width, height, 1, pixels.constData(), mask ? reinterpret_cast<unsigned char *>(classes.data()) : nullptr,
                          &detailed, &rawResult)) {
        if (focusTooLow)
            *focusTooLow = PassFailAPI_GetLastExecError() == -6;
        return QByteArray();
    }
    if (mask)
        *mask = classes;
    QByteArray summary = "<InspectionSummary>" + QByteArray(detailed) + QByteArray(rawResult) + "</InspectionSummary>";
    delete[] detailed;
    delete[] rawResult;
    return summary;
}

void ProbePeer::setTestGate(const std::function<void(int)> &gate)
{
    std::lock_guard<std::mutex> lock(m_identity);
    m_testGate = gate;
}

void ProbePeer::setTestScript(const TestScript &script)
{
    std::lock_guard<std::mutex> lock(m_identity);
    m_testScript = script;
}

void ProbePeer::setCalibrations(const QList<Calibration> &calibrations)
{
    std::lock_guard<std::mutex> lock(m_identity);
    m_calibrations = calibrations;
}

QList<ProbePeer::Calibration> ProbePeer::calibrations() const
{
    std::lock_guard<std::mutex> lock(m_identity);
    return m_calibrations;
}

void ProbePeer::handleRawBytes(const QByteArray &block)
{
    uint32_t sum = 0;
    for (char c : block)
        sum += uint8_t(c);
    std::unique_lock<std::mutex> lock(m_identity);
    m_lastBlock = block;
    QByteArray answer = m_uploadAnswer;
    lock.unlock();
    if (answer.isEmpty())
        answer = "1 " + QByteArray::number(block.size()) + " 0x" + QByteArray::number(sum, 16);
    if (answer != "-")
        notify("UPL", answer);
}

void ProbePeer::setUploadAnswer(const QByteArray &answer)
{
    std::lock_guard<std::mutex> lock(m_identity);
    m_uploadAnswer = answer;
}

void ProbePeer::setFlashAnswer(const QByteArray &answer)
{
    std::lock_guard<std::mutex> lock(m_identity);
    m_flashAnswer = answer;
}

QByteArray ProbePeer::lastBlock() const
{
    std::lock_guard<std::mutex> lock(m_identity);
    return m_lastBlock;
}

void ProbePeer::startVideo()
{
    // The line thread (VID, TST, CAP) and the supply's switch (setPowered) start and stop the
    // video: one at a time. A probe without supply starts none.
    std::lock_guard<std::mutex> lock(m_videoMutex);
    if (m_video || !m_powered)
        return;
    m_video = true;
    const int startMs = m_videoStartMs;
    m_videoThread = std::thread([this, startMs] {
        if (startMs > 0) {
            // The camera wakes up meanwhile; the line goes on answering. A capture or "VID OFF"
            // before the end stops the video before it started.
            for (int waited = 0; waited < startMs && m_video && !m_stopping && !m_videoStopping; waited += 10)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!m_video || m_stopping || m_videoStopping)
                return;
            notify("VID", "ON");
        }
        // About 15 live frames a second: 320 x 240 grey with the picture header; the picture
        // follows the LED level and the focus byte follows the lens position.
        while (m_video && !m_stopping) {
            QByteArray content = pictureContent(0, 1, 2960, true, 320, 240);
            const int focus = qBound(0, 255 - 12 * qAbs(m_focusPosition.load()), 255);
            content[6] = char(focus);
            content[7] = char(qMax(focus, 200));
            sendFrameUnless('V', content, m_videoStopping);
            if (m_powered && !m_videoStopping)
                ++m_videoFramesSent;
            for (int i = 0; i < 6 && m_video && !m_stopping; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
}

void ProbePeer::stopVideo()
{
    std::lock_guard<std::mutex> lock(m_videoMutex);
    m_video = false;
    if (m_videoThread.joinable()) {
        m_videoStopping = true;
        m_videoThread.join();
        m_videoStopping = false;
    }
}


bool ProbePeer::setDefects(const QByteArray &script)
{
    std::vector<endfacefixtures::Defect> defects;
    if (!parseDefects(script, &defects))
        return false;
    std::lock_guard<std::mutex> lock(m_faceMutex);
    m_faceName = "scripted";
    m_defectScript = script;
    m_facePixels.clear();
    return true;
}

bool ProbePeer::setFace(const QByteArray &name)
{
    endfacefixtures::Face face;
    if (!name.isEmpty() && !endfacefixtures::FindFace(name.toStdString(), &face))
        return false;
    std::lock_guard<std::mutex> lock(m_faceMutex);
    m_faceName = name;
    m_facePixels.clear();
    return true;
}

QString ProbePeer::control(const QString &line)
{
    const QString word = line.section(QLatin1Char(' '), 0, 0);
    const QByteArray argument = line.section(QLatin1Char(' '), 1).trimmed().toUtf8();
    if (word == QLatin1String("face"))
        return setFace(argument) ? QStringLiteral("OK") : QStringLiteral("ERROR no such face");
    if (word == QLatin1String("defects"))
        return setDefects(argument) ? QStringLiteral("OK") : QStringLiteral("ERROR defects not understood");
    if (word == QLatin1String("fault")) {
        Fault fault;
        if (!faultFromName(argument, &fault))
            return QStringLiteral("ERROR unknown fault mode");
        setFault(fault);
        return QStringLiteral("OK");
    }
    // A whole number of 0 to max for a setter.
    auto number = [&](int max, const char *unit, const std::function<void(int)> &set) {
        bool ok = false;
        const int value = argument.toInt(&ok);
        if (!ok || value < 0 || value > max)
            return QStringLiteral("ERROR %1 takes 0 to %2 %3").arg(word).arg(max).arg(QLatin1String(unit));
        set(value);
        return QStringLiteral("OK");
    };
    if (word == QLatin1String("video-start"))
        return number(10000, "ms", [this](int ms) { setVideoStartMs(ms); });
    if (word == QLatin1String("unlock-delay"))
        return number(10000, "ms", [this](int ms) { setUnlockDelayMs(ms); });
    if (word == QLatin1String("still-delay"))
        return number(10000, "ms", [this](int ms) { setStillDelayMs(ms); });
    if (word == QLatin1String("drop-first"))
        return number(100, "lines", [this](int n) { setDropFirstLines(n); });
    return QStringLiteral("ERROR unknown command");
}

QList<QByteArray> ProbePeer::faceNames()
{
    QList<QByteArray> names;
    for (const endfacefixtures::Face &face : endfacefixtures::Catalogue())
        names << QByteArray::fromStdString(face.name);
    return names;
}
