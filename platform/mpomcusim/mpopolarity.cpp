#include "mpopolarity.h"

#include "mpomcupeer.h"

#include <cmath>
#include <utility>

namespace {

const int PolaritySource1Wavelength = 850;

} // namespace

MpoPolarityModel::MpoPolarityModel(MpoOpticsModel &optics)
    : m_optics(optics), m_seen(MpoOpticsModel::Fibers), m_arriving(MpoOpticsModel::Fibers)
{
    m_clock.start();
}

void MpoPolarityModel::setClock(std::function<qint64()> clock)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_testClock = std::move(clock);
}

qint64 MpoPolarityModel::now() const
{
    return m_testClock ? m_testClock() : m_clock.elapsed();
}

void MpoPolarityModel::join(MpoPolarityModel &a, MpoPolarityModel &b)
{
    a.m_partner = &b;
    b.m_partner = &a;
}

double MpoPolarityModel::modulation(int source) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return source == 1 || source == 2 ? m_modulation[source - 1] : 0.0;
}

void MpoPolarityModel::sample()
{
    std::lock_guard<std::mutex> look(m_lookMutex);
    sampleLooking(SourceEvent::None);
}

void MpoPolarityModel::sampleLooking(SourceEvent event)
{
    if (!m_partner)
        return;
    const MpoOpticsModel::Light sent = m_partner->m_optics.transmitted();
    const double hertz = m_partner->modulation(sent.contains(PolaritySource1Wavelength) ? 1 : 2);
    const QVector<double> arriving = m_optics.receivedDbm();
    std::lock_guard<std::mutex> lock(m_mutex);
    const qint64 t = now();
    for (int i = 0; i < arriving.size() && i < m_seen.size(); ++i) {
        Arriving &a = m_arriving[i];
        const bool lit = std::isfinite(arriving.at(i)) && arriving.at(i) >= LitDbm;
        if (a.lit && a.switching && lit && event == SourceEvent::SwitchModulated) {
            // the fiber the switch lit has its own modulation, counted from the switch
            a.switching = false;
            a.hertz = hertz;
            a.dbm = arriving.at(i);
            continue;
        }
        if (a.lit && !a.switching) {
            // the modulation carried up to now: measured once it has lasted the gate time
            const qint64 held = t - a.sinceMs;
            if (held >= GateMs)
                m_seen[i] = {t, a.dbm, a.hertz};
            bool counted = false;
            for (QPair<double, qint64> &m : a.spell)
                if (m.first == a.hertz) {
                    m.second = qMax(m.second, held);
                    counted = true;
                }
            if (!counted)
                a.spell.append({a.hertz, held});
        }
        if (a.lit && !lit && m_seen.at(i).atMs != t) {
            // a spell too short for the gate: its longest modulation
            const QPair<double, qint64> *longest = nullptr;
            for (const QPair<double, qint64> &m : qAsConst(a.spell))
                if (!longest || m.second > longest->second)
                    longest = &m;
            if (longest)
                m_seen[i] = {t, a.dbm, longest->first};
        }
        if (!lit) {
            a = Arriving();
        } else if (!a.lit || a.hertz != hertz) {
            if (!a.lit) {
                a.spell.clear();
                a.switching = event == SourceEvent::FiberSwitched;
            }
            a.lit = true;
            a.hertz = hertz;
            a.sinceMs = t;
        }
        if (lit)
            a.dbm = arriving.at(i);
    }
}

void MpoPolarityModel::endSwitch()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Arriving &a : m_arriving)
        a.switching = false;
}

void MpoPolarityModel::sourceChanged(SourceEvent event)
{
    if (m_partner)
        m_partner->sampleLooking(event);
}

bool MpoPolarityModel::respond(const QByteArray &line, QByteArray &answer)
{
    MpoMcuPeer::Command c;
    if (!MpoMcuPeer::parseCommand(line, c))
        return false;
    const char object = c.object;
    const char command = c.command;
    const int id = c.id;
    const QVector<int> &params = c.params;

    // What this unit's source does and what the partner's receiver makes of it is one step to
    // that receiver: it does not look in between (it would find the new fiber lit without the
    // switch that lit it, or a modulation that no sample has noted yet).
    std::unique_lock<std::mutex> partnerLooks;
    if (m_partner)
        partnerLooks = std::unique_lock<std::mutex>(m_partner->m_lookMutex);
    bool switched = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::swap(switched, m_switchPending);
    }
    const bool modulation = object == 'L' && command == 'S' && (id == 1 || id == 2) && params.size() == 1;
    if (switched && !modulation && m_partner)
        m_partner->endSwitch();

    if (modulation) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_modulation[id - 1] = unsigned(params.first()) / 10.0;
        }
        sourceChanged(switched ? SourceEvent::SwitchModulated : SourceEvent::None);
        answer = MpoMcuPeer::answer(line, {});
        return true;
    }
    if (object == 'L' && command == 'S')
        return false;
    if (object == 'L' && command == 'C') {
        // the optics model selects the fiber; the partner then sees the new one
        const bool handled = m_optics.respond(line, answer);
        sourceChanged(handled ? SourceEvent::FiberSwitched : SourceEvent::None);
        if (handled) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_switchPending = true;
        }
        return handled;
    }
    if (partnerLooks.owns_lock())
        partnerLooks.unlock();
    if (object != 'P')
        return false;
    if (command == 'Q') {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_polarityMode = true;
        }
        sample();
        answer = MpoMcuPeer::answer(line, {});
        return true;
    }
    if (command == 'G' || command == 'M' || command == 'm' || command == 'K' || command == 'C' || command == 'H' ||
        command == 'F') {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_polarityMode = false;
        return false;
    }
    if (command != 'q' && command != 'V')
        return false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_polarityMode)
            return false;
    }
    sample();
    std::lock_guard<std::mutex> lock(m_mutex);
    const qint64 t = now();
    QVector<int> values;
    int lit = 0;
    for (const Seen &s : qAsConst(m_seen)) {
        const bool recent = s.atMs >= 0 && t - s.atMs <= WindowMs;
        lit += recent ? 1 : 0;
        if (command == 'V')
            values << (recent ? 1 : 0) << (recent ? qBound(0, int(std::lround((s.dbm + 100.0) * 10.0)), 2000) : 0)
                   << (recent ? int(std::lround(s.hertz)) : 0);
    }
    if (command == 'q')
        values << (lit > 0 ? 1 : 2);
    answer = MpoMcuPeer::answer(line, values);
    return true;
}
