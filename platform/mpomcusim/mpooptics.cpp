#include "mpooptics.h"

#include "kerneldrvsimcontrol.h"
#include "mpomcupeer.h"

#include <QRegularExpression>
#include <QStringList>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>
#include <utility>

namespace {

constexpr double Dark = -std::numeric_limits<double>::infinity();
constexpr int AdcMax = 65535;
// 0.1 ns of free-space light path, in metres: the unit of the length counts
constexpr double MetresPerCount = 0.0299792458;

double toMw(double dbm)
{
    return std::isfinite(dbm) ? std::pow(10.0, dbm / 10.0) : 0.0;
}

double toDbm(double mw)
{
    return mw > 0.0 ? 10.0 * std::log10(mw) : Dark;
}

} // namespace

MpoOpticsModel::MpoOpticsModel()
    : m_isolationDb(std::numeric_limits<double>::infinity())
    , m_offsets(4 * Fibers, 0)
{
}

void MpoOpticsModel::setInstrumentRoot(const QString &root)
{
    m_boardState.setInstrumentRoot(root);
    m_driver.setInstrumentRoot(root);
}

bool MpoOpticsModel::setFarEndPowers(int wavelength, const QVector<double> &dbm)
{
    if (wavelength < 600 || wavelength > 1700)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (dbm.isEmpty()) {
        m_far.remove(wavelength);
        return true;
    }
    if (dbm.size() != Fibers)
        return false;
    QVector<double> values(Fibers, Dark);
    for (int i = 0; i < Fibers; ++i) {
        if (std::isinf(dbm.at(i)))
            return false;
        if (!std::isnan(dbm.at(i)))
            values[i] = dbm.at(i);
    }
    m_far.insert(wavelength, values);
    return true;
}

void MpoOpticsModel::clearFarEndPowers()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_far.clear();
}

bool MpoOpticsModel::setLeakage(double isolationDb, int reach)
{
    if (std::isnan(isolationDb) || isolationDb < 0.0 || reach < 1 || reach > Fibers - 1)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_isolationDb = isolationDb;
    m_reach = reach;
    return true;
}

void MpoOpticsModel::setCrossedAdapter(bool crossed)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_crossedAdapter = crossed;
}

bool MpoOpticsModel::setLength(double metres, double index)
{
    if (!std::isfinite(metres) || metres < 0.0 || !std::isfinite(index) || index < 1.0 || index > 2.0)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lengthMetre = metres;
    m_index = index;
    return true;
}

void MpoOpticsModel::setLinkInput(std::function<Light()> input)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_linkInput = std::move(input);
}

void MpoOpticsModel::setLinkLength(std::function<double()> roundTripCounts)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_linkLength = std::move(roundTripCounts);
}

void MpoOpticsModel::setPartnerLengthLight(std::function<bool()> on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_partnerLengthLight = std::move(on);
}

bool MpoOpticsModel::lengthLightOn() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lengthLight;
}

void MpoOpticsModel::work(const QByteArray &line)
{
    MpoMcuPeer::Command c;
    if (!MpoMcuPeer::parseCommand(line, c) || c.object != 'P')
        return;
    if (c.command == 'G' || c.command == 'M' || c.command == 'm') {
        const QVector<double> measured = measure();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lastMeasured = measured;
        return;
    }
    if (c.command != 'H')
        return;
    std::function<bool()> partner;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        partner = m_partnerLengthLight;
    }
    if (!partner)
        return;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const auto waitWhile = [&](bool on, std::chrono::milliseconds bound) {
        while (partner() == on && Clock::now() - start < bound)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    waitWhile(false, std::chrono::milliseconds(3000));
    waitWhile(true, std::chrono::milliseconds(6000));
    const int ticks = c.params.isEmpty() ? 3 : qBound(1, c.params.at(0), 50);
    std::this_thread::sleep_for(std::chrono::milliseconds(ticks * LengthTickMs));
}

bool MpoOpticsModel::setTiaPositions(const QVector<int> &fibers)
{
    if (fibers.size() != TiaInputs)
        return false;
    for (int i = 0; i < TiaInputs; ++i)
        if (fibers.at(i) < 1 || fibers.at(i) > Fibers || fibers.indexOf(fibers.at(i)) != i)
            return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tiaPositions = fibers;
    return true;
}

bool MpoOpticsModel::setLinkDetectorFiber(int fiber)
{
    if (fiber < 1 || fiber > Fibers)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_linkDetectorFiber = fiber;
    return true;
}

MpoOpticsModel::Board MpoOpticsModel::board() const
{
    MtvBoardState::Values shared;
    if (m_boardState.read(shared)) {
        Board b;
        b.ok = true;
        b.port = shared.port;
        b.power[0] = qBound(0, shared.power[0], 4095);
        b.power[1] = qBound(0, shared.power[1], 4095);
        b.threshold = shared.dac;
        return b;
    }
    const QString state = m_driver.control(QStringLiteral("mtv410_drv state"), 500);
    static const QRegularExpression portField(QStringLiteral("\\bport=(\\d+)"));
    static const QRegularExpression powField(QStringLiteral("\\bpow=(\\d+),(\\d+)"));
    static const QRegularExpression dacField(QStringLiteral("\\bdac=(\\d+)"));
    const QRegularExpressionMatch port = portField.match(state);
    const QRegularExpressionMatch pow = powField.match(state);
    const QRegularExpressionMatch dac = dacField.match(state);
    Board b;
    if (!port.hasMatch() || !pow.hasMatch() || !dac.hasMatch())
        return b;
    b.ok = true;
    b.port = port.captured(1).toInt();
    b.power[0] = qBound(0, pow.captured(1).toInt(), 4095);
    b.power[1] = qBound(0, pow.captured(2).toInt(), 4095);
    b.threshold = dac.captured(1).toInt();
    return b;
}

MpoOpticsModel::Light MpoOpticsModel::transmitted() const
{
    int fiber;
    int wavelength[2];
    double maxDbm;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        fiber = m_sourceFiber;
        if (m_crossedAdapter && (fiber == 5 || fiber == 9))
            fiber = 14 - fiber;
        wavelength[0] = m_wavelength[0];
        wavelength[1] = m_wavelength[1];
        maxDbm = m_maxDbm;
    }
    Light light;
    if (fiber < 1 || fiber > Fibers)
        return light;
    const Board b = board();
    if (!b.ok)
        return light;
    for (int s = 0; s < 2; ++s) {
        const int value = b.power[s];
        // Bits 0/1 switch the singlemode outputs, bits 2/3 the multimode outputs of the same sources.
        if (!(b.port & ((1 << s) | (4 << s))) || value == 0)
            continue;
        QVector<double> &powers = light[wavelength[s]];
        if (powers.isEmpty())
            powers.fill(Dark, Fibers);
        powers[fiber - 1] = toDbm(toMw(powers[fiber - 1]) + toMw(maxDbm + 10.0 * std::log10(value / 4095.0)));
    }
    return light;
}

QVector<double> MpoOpticsModel::arrivingMw() const
{
    Light far;
    std::function<Light()> input;
    bool crossed;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        far = m_far;
        input = m_linkInput;
        crossed = m_crossedAdapter;
    }
    QVector<double> mw(Fibers, 0.0);
    const auto add = [&mw](const Light &light) {
        for (const QVector<double> &powers : light)
            for (int i = 0; i < Fibers && i < powers.size(); ++i)
                mw[i] += toMw(powers.at(i));
    };
    add(far);
    if (input)
        add(input());
    // the adapter lies between the port and the photodiodes
    if (crossed)
        std::swap(mw[4], mw[8]);
    return mw;
}

QVector<double> MpoOpticsModel::receivedDbm() const
{
    double isolation;
    int reach;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        isolation = m_isolationDb;
        reach = m_reach;
    }
    const QVector<double> mw = arrivingMw();
    QVector<double> seen = mw;
    if (std::isfinite(isolation)) {
        const double factor = std::pow(10.0, -isolation / 10.0);
        for (int j = 0; j < Fibers; ++j)
            for (int i = 0; i < Fibers; ++i)
                if (i != j && std::abs(i - j) <= reach)
                    seen[i] += mw[j] * factor;
    }
    QVector<double> dbm(Fibers);
    for (int i = 0; i < Fibers; ++i)
        dbm[i] = toDbm(seen[i]);
    return dbm;
}

int MpoOpticsModel::tiaCounts(double mw)
{
    const double counts = TiaDarkCounts + TiaCountsPerMw * (std::isfinite(mw) && mw > 0.0 ? mw : 0.0);
    return counts >= TiaMaxCounts ? TiaMaxCounts : int(std::lround(counts));
}

QVector<int> MpoOpticsModel::tiaValues() const
{
    QVector<int> positions;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        positions = m_tiaPositions;
    }
    const QVector<double> mw = arrivingMw();
    QVector<int> values;
    for (int fiber : qAsConst(positions))
        values << tiaCounts(mw.at(fiber - 1));
    return values;
}

bool MpoOpticsModel::receivesFiberLink() const
{
    int detector, input;
    QVector<int> positions;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        detector = m_linkDetectorFiber;
        input = m_tiaInput;
        positions = m_tiaPositions;
    }
    const QVector<double> mw = arrivingMw();
    if (toDbm(mw.at(detector - 1)) >= LinkDetectorDbm)
        return true;
    if (input < 1 || input > TiaInputs)
        return false;
    const Board b = board();
    // a threshold at or below the dark value keeps the comparator switched: no signal gets through
    return b.ok && b.threshold > TiaDarkCounts && tiaCounts(mw.at(positions.at(input - 1) - 1)) > b.threshold;
}

void MpoOpticsModel::reading(double dbm, int &range, int &adc)
{
    range = 4;
    adc = 0;
    if (!std::isfinite(dbm))
        return;
    for (range = 4; range > 1; --range)
        if (dbm - rangeFactorDb(range) <= 10.0 * std::log10(double(AdcMax)))
            break;
    const double value = std::pow(10.0, (dbm - rangeFactorDb(range)) / 10.0);
    adc = value >= AdcMax ? AdcMax : int(std::lround(value));
}

int MpoOpticsModel::sourceFiber() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sourceFiber;
}

QVector<int> MpoOpticsModel::calibrationOffsets() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_offsets;
}

QVector<double> MpoOpticsModel::measure() const
{
    return receivedDbm();
}

bool MpoOpticsModel::respond(const QByteArray &line, QByteArray &answer)
{
    MpoMcuPeer::Command c;
    if (!MpoMcuPeer::parseCommand(line, c))
        return false;
    const char object = c.object;
    const char command = c.command;
    const int id = c.id;
    const QVector<int> &params = c.params;

    QVector<int> values;
    if (object == 'S' && command == 'E') {
        values = params;
    } else if (object == 'P' && (command == 'G' || command == 'M' || command == 'm')) {
        // Acknowledged at once: the reading is taken by work() while the MCU is busy (it asks
        // the driver nodes for the lasers, which must not hold up the acknowledgement).
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lastMeasured.clear();
    } else if (object == 'P' && command == 'V') {
        QVector<double> measured;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            measured = m_lastMeasured;
        }
        if (measured.size() != Fibers) {
            measured = measure();
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lastMeasured = measured;
        }
        for (double dbm : qAsConst(measured)) {
            int range, adc;
            reading(dbm, range, adc);
            values << range << adc << (std::isfinite(dbm) ? qBound(0, int(std::lround((dbm + 100.0) * 10.0)), 2000) : 0);
        }
    } else if (object == 'P' && command == 'K') {
    } else if (object == 'P' && command == 'k') {
        std::lock_guard<std::mutex> lock(m_mutex);
        values = m_offsets;
    } else if (object == 'P' && command == 'O') {
        if (id < 1 || id > Fibers || params.size() != 4)
            return false;
        std::lock_guard<std::mutex> lock(m_mutex);
        for (int r = 0; r < 4; ++r)
            m_offsets[4 * (id - 1) + r] = params.at(r);
    } else if ((object == 'P' && command == 'H') || (object == 'G' && command == 'T')) {
    } else if (object == 'G' && command == 'E') {
        if (params.size() != 1)
            return false;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lengthLight = params.at(0) != 0;
    } else if (object == 'G' && command == 't') {
        std::function<double()> link;
        double counts;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            link = m_linkLength;
            counts = 2.0 * m_index * m_lengthMetre / MetresPerCount;
        }
        if (link)
            counts = link();
        values << int(std::lround(counts));
    } else if (object == 'L' && command == 'A') {
        values = tiaValues();
    } else if (object == 'L' && command == 'X') {
        if (params.size() != 1)
            return false;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tiaInput = params.at(0);
    } else if (object == 'L' && command == 'C') {
        if (params.size() != 1)
            return false;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sourceFiber = params.at(0);
    } else {
        return false;
    }
    answer = MpoMcuPeer::answer(line, values);
    return true;
}

bool MpoOpticsModel::control(const QStringList &words, QString &answer)
{
    const QString command = words.value(0);
    const auto result = [&answer](bool ok, const QString &what) {
        answer = ok ? QStringLiteral("OK") : QStringLiteral("ERR ") + what;
        return true;
    };
    if (command == QLatin1String("far")) {
        if (words.size() == 2 && words.at(1) == QLatin1String("clear")) {
            clearFarEndPowers();
            return result(true, QString());
        }
        bool ok = false;
        const int nm = words.value(1).toInt(&ok);
        ok = ok && (words.size() == 2 || words.size() == 2 + Fibers);
        QVector<double> dbm;
        for (int i = 2; ok && i < words.size(); ++i)
            dbm << (words.at(i) == QLatin1String("-") ? std::numeric_limits<double>::quiet_NaN() : words.at(i).toDouble(&ok));
        return result(ok && setFarEndPowers(nm, dbm), QStringLiteral("far"));
    }
    if (command == QLatin1String("adapter") && words.size() == 2
        && (words.at(1) == QLatin1String("straight") || words.at(1) == QLatin1String("crossed59"))) {
        setCrossedAdapter(words.at(1) == QLatin1String("crossed59"));
        return result(true, QString());
    }
    if (command == QLatin1String("tia")) {
        if (words.size() == 1) {
            const QVector<int> values = tiaValues();
            std::lock_guard<std::mutex> lock(m_mutex);
            answer = QStringLiteral("OK values=%1,%2,%3 positions=%4,%5,%6 input=%7")
                         .arg(values.at(0)).arg(values.at(1)).arg(values.at(2))
                         .arg(m_tiaPositions.at(0)).arg(m_tiaPositions.at(1)).arg(m_tiaPositions.at(2))
                         .arg(m_tiaInput);
            return true;
        }
        QVector<int> fibers;
        bool ok = words.size() == 1 + TiaInputs;
        for (int i = 1; ok && i < words.size(); ++i)
            fibers << words.at(i).toInt(&ok);
        return result(ok && setTiaPositions(fibers), QStringLiteral("tia"));
    }
    if (command == QLatin1String("leak")) {
        if (words.size() == 2 && words.at(1) == QLatin1String("off"))
            return result(setLeakage(std::numeric_limits<double>::infinity()), QString());
        bool ok1 = false, ok2 = true;
        const double db = words.value(1).toDouble(&ok1);
        const int reach = words.size() > 2 ? words.at(2).toInt(&ok2) : 1;
        return result((words.size() == 2 || words.size() == 3) && ok1 && ok2 && std::isfinite(db) && setLeakage(db, reach),
                      QStringLiteral("leak"));
    }
    return false;
}
