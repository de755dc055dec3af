#ifndef MCUPEER_H
#define MCUPEER_H

#include "ptypeer.h"

#include <QVector>

#include <functional>

// The instrument's main microcontroller on its serial line: answers the command lines of the
// MCU protocol ("<object><number><command><param id>[<count>,<values>]" + CR) with
// "<object><digit>A<param id>[<count>,<values>]" + LF. Sample acquisitions ("P1M0") answer with
// a 258-value block (gain range, header, 256 samples of a 1310 nm wavelength-coded signal).
class McuPeer : public PtyPeer
{
public:
    // A scripted answer for one command line; return std::nullopt-like empty-and-false to use
    // the default answer. Set `answer` and return true to send it (possibly nothing at all).
    using Responder = std::function<bool(const QByteArray &line, QByteArray &answer)>;

    McuPeer();
    ~McuPeer() override;

    void setFirmwareVersion(const QByteArray &version);
    void setTemperature(int tenthsDegree);
    void setSampleBlock(const QVector<int> &block);
    // Answers every command with "N" and this error code (0: acknowledge normally).
    void setNackCode(int code);
    void setResponder(Responder responder);
    // Delay before a sample block is sent, in ms.
    void setSampleDelayMs(int ms);

    static QVector<int> defaultSampleBlock();
    static QByteArray answerFor(const QByteArray &line, const QVector<int> &values, int paramId, bool ack = true);

protected:
    void handleLine(const QByteArray &line) override;

private:
    std::mutex m_configMutex;
    QByteArray m_version = "V9";
    int m_temperature = 352;
    QVector<int> m_samples;
    int m_nackCode = 0;
    int m_sampleDelayMs = 5;
    Responder m_responder;
};

#endif
