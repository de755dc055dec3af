#include "opticsmodel.h"

#include "mcupeer.h"

#include <QList>
#include <QPair>

#include <cctype>

#include <cmath>
#include <limits>

namespace {
struct Command
{
    char object = 0;
    int channel = 0;
    char command = 0;
    QVector<int> values;
};

// "<object><channel><command><pid>[<count>,<v>,<v>...]" with the values in hexadecimal.
bool parse(const QByteArray &line, Command &cmd)
{
    if (line.size() < 3)
        return false;
    cmd.object = line.at(0);
    int i = 1;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line.at(i))))
        ++i;
    if (i == 1 || i >= line.size())
        return false;
    cmd.channel = line.mid(1, i - 1).toInt();
    cmd.command = line.at(i);
    const int comma = line.indexOf(',', i);
    if (comma > 0) {
        const QList<QByteArray> fields = line.mid(comma + 1).split(',');
        for (const QByteArray &f : fields) {
            bool ok = false;
            const int v = int(f.toUInt(&ok, 16));
            if (ok)
                cmd.values << v;
        }
    }
    return true;
}
}

OpticsModel::OpticsModel() = default;

void OpticsModel::setAttenuationDb(double db)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_attenuationDb = db;
}

void OpticsModel::setWavelengths(const QVector<int> &nm)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int i = 0; i < Lasers && i < nm.size(); ++i)
        m_wavelengths[i] = nm.at(i);
}

void OpticsModel::setReturnLossHead(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_returnLossHead = on;
}

void OpticsModel::setCouplerReflectanceDb(double db)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_couplerReflectanceDb = db;
}

void OpticsModel::setFiberEndReflectanceDb(double db)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fiberEndReflectanceDb = db;
}

double OpticsModel::reflectedPowerDbm(int laser) const
{
    const double source = sourceDbm(laser);
    if (!std::isfinite(source))
        return -std::numeric_limits<double>::infinity();
    // fractions of the laser's power, each reflection counted once (dB of -inf adds nothing)
    const double fraction = std::pow(10.0, m_couplerReflectanceDb / 10.0) + std::pow(10.0, m_fiberEndReflectanceDb / 10.0);
    if (!(fraction > 0.0))
        return -std::numeric_limits<double>::infinity();
    return source + 10.0 * std::log10(fraction);
}

double OpticsModel::reflectedDbm(int laser) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return laser >= 0 && laser < Lasers ? reflectedPowerDbm(laser) : -std::numeric_limits<double>::infinity();
}

int OpticsModel::countLit() const
{
    int count = 0;
    for (int n = 0; n < Lasers; ++n)
        count += lit(n) ? 1 : 0;
    return count;
}

int OpticsModel::litCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return countLit();
}

QByteArray OpticsModel::lightState() const
{
    return "lit=" + QByteArray::number(litCount()) + " link=" + (linkTransmitterLit() ? "1" : "0");
}

bool OpticsModel::sequenceOn() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sequenceOn;
}

QVector<bool> OpticsModel::selected() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_selected;
}

QVector<int> OpticsModel::dacValues() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dac;
}

bool OpticsModel::lit(int laser) const
{
    // the clocked sequence drives its selected lasers alone, whatever single switches said
    if (m_sequenceOn && m_selected.at(laser) && m_serialDwellMs > 0)
        return laser == clockedSerialLaser();
    return (m_sequenceOn && m_selected.at(laser)) || m_laserOn.at(laser);
}

int OpticsModel::clockedSerialLaser() const
{
    QVector<int> selected;
    for (int n = 0; n < Lasers; ++n)
        if (m_selected.at(n))
            selected << n;
    if (selected.isEmpty() || m_serialDwellMs <= 0)
        return -1;
    return selected.at(int((m_serialClock.elapsed() / m_serialDwellMs) % selected.size()));
}

void OpticsModel::setSerialDwellMs(int ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_serialDwellMs = qMax(ms, 0);
    m_serialClock.start();
}

double OpticsModel::sourceDbm(int laser) const
{
    if (!lit(laser) || m_dac.at(laser) <= 0)
        return -std::numeric_limits<double>::infinity();
    return -3.0 + 10.0 * std::log10(m_dac.at(laser) / 4095.0);
}

double OpticsModel::powerDbm(int laser) const
{
    return sourceDbm(laser) - m_attenuationDb;
}

double OpticsModel::meterInputDbm(int channel) const
{
    if (!m_farEnd)
        return powerDbm(channel);
    const int wavelength = m_wavelengths.at(channel);
    const double loss = m_farEndLoss ? m_farEndLoss(wavelength) : m_attenuationDb;
    return m_farLight.value(channel, -std::numeric_limits<double>::infinity()) - loss;
}

void OpticsModel::setFarEndLoss(std::function<double(int)> lossDb)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_farEndLoss = std::move(lossDb);
}

bool OpticsModel::linkTransmitterLit() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_laserMux != 1)
        return false;
    for (int n = 0; n < Lasers; ++n) {
        if (std::isfinite(sourceDbm(n)))
            return true;
    }
    return false;
}

int OpticsModel::laserMux() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_laserMux;
}

void OpticsModel::setBeforeLightChange(std::function<void()> hook)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_beforeLightChange = std::move(hook);
}

void OpticsModel::setRoundTripDelay(std::function<double()> delayNs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_roundTripDelayNs = std::move(delayNs);
}

void OpticsModel::setTmp75Temperature(int tenthsDegree)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tmp75 = tenthsDegree;
}

void OpticsModel::connectFarEnd(const OpticsModel *farEnd)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_farEnd = farEnd;
}

double OpticsModel::emittedDbm(int wavelength) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int n = 0; n < Lasers; ++n)
        if (m_wavelengths.at(n) == wavelength && std::isfinite(sourceDbm(n)))
            return sourceDbm(n);
    return -std::numeric_limits<double>::infinity();
}

double OpticsModel::emittedModulationHz(int wavelength) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int n = 0; n < Lasers; ++n)
        if (m_wavelengths.at(n) == wavelength && std::isfinite(sourceDbm(n)))
            return m_modulationHz.at(n);
    return 0.0;
}

int OpticsModel::lineForFrequency(double hz)
{
    return int(std::lround(hz / (1000000.0 / 24576.0)));
}

double OpticsModel::receivedDbm(int laser) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return laser >= 0 && laser < Lasers ? powerDbm(laser) : -std::numeric_limits<double>::infinity();
}

int OpticsModel::adcForDbm(double dbm)
{
    if (!std::isfinite(dbm))
        return 1;
    const double adc = std::pow(10.0, (dbm + 70.0) / 10.0);
    if (adc < 1.0)
        return 1;
    if (adc > 2.0e8)
        return 200000000;
    return int(std::lround(adc));
}

int OpticsModel::toneLineForWavelength(int nm)
{
    switch (nm) {
    case 1310:
        return 27;
    case 850:
        return 30;
    case 1550:
        return 33;
    case 1300:
        return 36;
    case 1625:
        return 39;
    case 1490:
        return 42;
    case 1383:
        return 45;
    default:
        return 0;
    }
}

QVector<int> OpticsModel::lossSamples() const
{
    QVector<int> words;
    for (int n = 0; n < Lasers; ++n)
        words << 1 << 1 << adcForDbm(m_returnLossHead ? reflectedPowerDbm(n) : meterInputDbm(n));
    return words;
}

OpticsModel::BlockShape OpticsModel::blockShape() const
{
    // The samples are counts of the same ADC as the loss sequence's readings (one count at
    // -70 dBm), so that one range offset serves both answers.
    BlockShape shape;
    for (int n = 0; n < Lasers; ++n) {
        const double p = meterInputDbm(n);
        if (!std::isfinite(p))
            continue;
        const double level = std::pow(10.0, (p + 70.0) / 10.0);
        shape.dc += level;
        const double toneHz = m_farEnd ? m_farTone.value(n) : m_modulationHz.at(n);
        // a laser switched to 0 Hz (CW) carries no tone at all
        const int line = toneHz > 0 ? lineForFrequency(toneHz) : toneHz < 0 ? 0 : toneLineForWavelength(m_wavelengths.at(n));
        if (line > 0)
            shape.tones << qMakePair(line, level * 0.9);
    }
    // word 0: the range the receiver is fixed to; while it ranges itself, range 1 for light and
    // the most sensitive range 5 below -60 dBm (no light)
    const int autoRange = shape.dc < std::pow(10.0, (-60.0 + 70.0) / 10.0) ? 5 : 1;
    shape.range = m_range >= 1 && m_range <= 3 ? m_range : autoRange;
    return shape;
}

QVector<int> OpticsModel::sampleBlock(const BlockShape &shape)
{
    // word 1: the block's mean; the ADC saturates: no sample beyond its full scale
    const double fullScale = double(MaxSampleCount);
    QVector<int> block{shape.range, int(std::lround(qMin(shape.dc + 1.0, fullScale)))};
    block.reserve(258);
    for (int s = 0; s < 256; ++s) {
        double v = shape.dc + 1.0;
        for (const auto &tone : qAsConst(shape.tones))
            v += tone.second * std::sin(2 * M_PI * tone.first * s / 256);
        block << int(std::lround(qBound(0.0, v, fullScale)));
    }
    return block;
}

QByteArray OpticsModel::sampleBlockAnswer(const QByteArray &line)
{
    // Most blocks are the one before (the same light, the same range, several times a second):
    // its answer is sent again as it was written.
    const BlockShape shape = blockShape();
    const QByteArray header = line.left(2);
    if (m_lastBlockAnswer.isEmpty() || header != m_lastBlockHeader || !(shape == m_lastBlockShape)) {
        m_lastBlockAnswer = McuPeer::answerFor(line, sampleBlock(shape), 4);
        m_lastBlockHeader = header;
        m_lastBlockShape = shape;
    }
    return m_lastBlockAnswer;
}

bool OpticsModel::respond(const QByteArray &line, QByteArray &answer)
{
    Command cmd;
    if (!parse(line, cmd))
        return false;
    // The far end's light is read before this model is locked: two joined models answering at
    // the same time on their own threads never wait for each other.
    const OpticsModel *farEnd = nullptr;
    QVector<int> wavelengths;
    std::function<void()> beforeLightChange;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        farEnd = m_farEnd;
        wavelengths = m_wavelengths;
        beforeLightChange = m_beforeLightChange;
    }
    const bool changesLight = (cmd.object == 'T' && (cmd.command == 'S' || cmd.command == 'O'))
        || (cmd.object == 'L' && (cmd.command == 'O' || cmd.command == 'P' || cmd.command == 'X'));
    if (changesLight && beforeLightChange)
        beforeLightChange();
    QVector<double> farLight(Lasers, -std::numeric_limits<double>::infinity());
    QVector<double> farTone(Lasers, 0.0);
    if (farEnd) {
        for (int n = 0; n < Lasers; ++n) {
            farLight[n] = farEnd->emittedDbm(wavelengths.at(n));
            farTone[n] = farEnd->emittedModulationHz(wavelengths.at(n));
        }
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_farLight = farLight;
    m_farTone = farTone;
    const int index = cmd.channel - 1;
    if (cmd.object == 'T' && cmd.command == 'S') {
        for (int i = 0; i < Lasers; ++i)
            m_selected[i] = cmd.values.value(i) != 0;
    } else if (cmd.object == 'T' && cmd.command == 'O') {
        m_sequenceOn = cmd.values.value(0) == 'E';
    } else if (cmd.object == 'L' && cmd.command == 'O') {
        const bool on = cmd.values.value(0) == 'E';
        if (cmd.channel == 0)
            m_laserOn.fill(on);
        else if (index >= 0 && index < Lasers)
            m_laserOn[index] = on;
    } else if (cmd.object == 'L' && cmd.command == 'P') {
        if (index >= 0 && index < Lasers)
            m_dac[index] = cmd.values.value(0);
    } else if (cmd.object == 'D' && cmd.command == 'M') {
        answer = McuPeer::answerFor(line, lossSamples(), 4);
        return true;
    } else if (cmd.object == 'P' && cmd.command == 'M') {
        answer = sampleBlockAnswer(line);
        return true;
    } else if (cmd.object == 'T' && cmd.command == 'R') {
        // the serial sequence lights its selected lasers one after the other
        int laser = 0;
        if (m_sequenceOn && m_serialDwellMs > 0) {
            laser = clockedSerialLaser() + 1;
        } else if (m_sequenceOn) {
            for (int step = 1; step <= Lasers && !laser; ++step) {
                const int candidate = (m_serialPosition + step) % Lasers;
                if (m_selected.at(candidate))
                    laser = candidate + 1;
            }
            m_serialPosition = laser ? laser - 1 : m_serialPosition;
        }
        answer = McuPeer::answerFor(line, {laser}, 2);
        return true;
    } else if (cmd.object == 'L' && cmd.command == 'A' && m_returnLossHead) {
        answer = McuPeer::answerFor(line, {countLit()}, 4);
        return true;
    } else if (cmd.object == 'P' && cmd.command == 'D') {
        answer = McuPeer::answerFor(line, {1000}, 4);
        return true;
    } else if (cmd.object == 'L' && cmd.command == 'S') {
        if (index >= 0 && index < Lasers)
            m_modulationHz[index] = cmd.values.value(0) > 0 ? cmd.values.value(0) / 10.0 : UnmodulatedHz;
    } else if (cmd.object == 'L' && cmd.command == 'X') {
        m_laserMux = cmd.values.value(0);
    } else if (cmd.object == 'P' && cmd.command == 'R') {
        m_range = cmd.values.value(0);
    } else if (cmd.object == 'C' && cmd.command == 'C') {
        bool level = false;
        for (int n = 0; n < Lasers && !level; ++n)
            level = std::isfinite(meterInputDbm(n));
        answer = McuPeer::answerFor(line, {level ? 1 : 0}, 4);
        return true;
    } else if (cmd.object == 'G' && cmd.command == 'T') {
        const double ns = m_roundTripDelayNs ? m_roundTripDelayNs() : 0.0;
        answer = McuPeer::answerFor(line, {std::isfinite(ns) && ns > 0 ? int(std::lround(ns * 10.0)) : 0}, 4);
        return true;
    } else if (cmd.object == 'F' && cmd.command == 'T') {
        answer = McuPeer::answerFor(line, {m_tmp75}, 4);
        return true;
    } else {
        return false;
    }
    answer = McuPeer::answerFor(line, {}, 0);
    return true;
}
