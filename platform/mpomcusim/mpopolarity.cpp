#include "mpopolarity.h"

#include "mpomcupeer.h"

#include <cmath>

namespace {

const int PolaritySource1Wavelength = 850;

} // namespace

MpoPolarityModel::MpoPolarityModel(MpoOpticsModel &optics) : m_optics(optics), m_seen(MpoOpticsModel::Fibers)
{
    m_clock.start();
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
    if (!m_partner)
        return;
    const MpoOpticsModel::Light sent = m_partner->m_optics.transmitted();
    const double hertz = m_partner->modulation(sent.contains(PolaritySource1Wavelength) ? 1 : 2);
    const QVector<double> arriving = m_optics.receivedDbm();
    std::lock_guard<std::mutex> lock(m_mutex);
    const qint64 now = m_clock.elapsed();
    for (int i = 0; i < arriving.size() && i < m_seen.size(); ++i) {
        if (std::isfinite(arriving.at(i)) && arriving.at(i) >= LitDbm)
            m_seen[i] = {now, arriving.at(i), hertz};
    }
}

void MpoPolarityModel::sourceChanged()
{
    if (m_partner)
        m_partner->sample();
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

    if (object == 'L' && command == 'S') {
        if ((id != 1 && id != 2) || params.size() != 1)
            return false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_modulation[id - 1] = unsigned(params.first()) / 10.0;
        }
        sourceChanged();
        answer = MpoMcuPeer::answer(line, {});
        return true;
    }
    if (object == 'L' && command == 'C') {
        // the optics model selects the fiber; the partner then sees the new one
        const bool handled = m_optics.respond(line, answer);
        sourceChanged();
        return handled;
    }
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
    const qint64 now = m_clock.elapsed();
    QVector<int> values;
    int lit = 0;
    for (const Seen &s : qAsConst(m_seen)) {
        const bool recent = s.atMs >= 0 && now - s.atMs <= WindowMs;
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
