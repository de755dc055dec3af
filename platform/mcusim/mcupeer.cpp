#include "mcupeer.h"

#include <chrono>
#include <cmath>

McuPeer::McuPeer()
    : m_samples(defaultSampleBlock())
{
}

McuPeer::~McuPeer()
{
    stop();
}

void McuPeer::setFirmwareVersion(const QByteArray &version)
{
    std::lock_guard<std::mutex> lock(m_configMutex);
    m_version = version;
}

void McuPeer::setTemperature(int tenthsDegree)
{
    std::lock_guard<std::mutex> lock(m_configMutex);
    m_temperature = tenthsDegree;
}

void McuPeer::setSampleBlock(const QVector<int> &block)
{
    std::lock_guard<std::mutex> lock(m_configMutex);
    m_samples = block;
}

void McuPeer::setNackCode(int code)
{
    std::lock_guard<std::mutex> lock(m_configMutex);
    m_nackCode = code;
}

void McuPeer::setResponder(Responder responder)
{
    std::lock_guard<std::mutex> lock(m_configMutex);
    m_responder = std::move(responder);
}

void McuPeer::setSampleDelayMs(int ms)
{
    std::lock_guard<std::mutex> lock(m_configMutex);
    m_sampleDelayMs = ms;
}

QVector<int> McuPeer::defaultSampleBlock()
{
    // gain range 3; a 1310 nm source (wavelength code on line 27) with a weak 1550 nm neighbour
    QVector<int> block{3, 0};
    for (int s = 0; s < 256; ++s)
        block << int(std::lround(2000 + 1000 * std::sin(2 * M_PI * 27 * s / 256)
                                 + 100 * std::sin(2 * M_PI * 33 * s / 256)));
    return block;
}

QByteArray McuPeer::answerFor(const QByteArray &line, const QVector<int> &values, int paramId, bool ack)
{
    QByteArray answer = line.left(2) + (ack ? "A" : "N") + QByteArray::number(paramId);
    if (paramId > 0) {
        answer += QByteArray::number(values.size(), 16).rightJustified(3, '0') + ',';
        // written in place: a sample block is 258 numbers several times a second
        answer.reserve(answer.size() + 9 * values.size() + 1);
        char digits[16];
        for (int i = 0; i < values.size(); ++i) {
            if (i > 0)
                answer += ',';
            uint v = uint(values.at(i));
            int n = 0;
            do {
                digits[n++] = "0123456789abcdef"[v & 0xf];
                v >>= 4;
            } while (v);
            while (n > 0)
                answer += digits[--n];
        }
    }
    return answer + '\n';
}

void McuPeer::handleLine(const QByteArray &line)
{
    if (line.size() < 2)
        return;
    Responder responder;
    QByteArray version;
    int temperature, nack, delay;
    QVector<int> samples;
    {
        std::lock_guard<std::mutex> lock(m_configMutex);
        responder = m_responder;
        version = m_version;
        temperature = m_temperature;
        nack = m_nackCode;
        delay = m_sampleDelayMs;
        samples = m_samples;
    }
    QByteArray answer;
    if (responder && responder(line, answer)) {
        if (!answer.isEmpty())
            send(answer);
        return;
    }
    if (line == "S1V0") {
        send("S1A1001," + version + '\n');
        return;
    }
    if (nack) {
        send(answerFor(line, {nack}, 2, false));
        return;
    }
    // the command letter follows the object number
    int i = 1;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line.at(i))))
        ++i;
    const char object = line.at(0);
    const char command = i < line.size() ? line.at(i) : '\0';
    if (object == 'S' && command == 'T')
        answer = answerFor(line, {temperature}, 2);
    else if (object == 'P' && command == 'M') {
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        answer = answerFor(line, samples, 4);
    } else if (object == 'P' && command == 'N')
        answer = answerFor(line, {1234}, 2);
    else if (object == 'T' && command == 'R')
        answer = answerFor(line, {1310}, 2);
    else if (object == 'L' && command == 'A')
        answer = answerFor(line, {42}, 4);
    else
        answer = answerFor(line, {}, 0);
    send(answer);
}
