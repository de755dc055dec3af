#include "photodiodearray.h"

#include "mpomcupeer.h"

PhotodiodeArrayModel::PhotodiodeArrayModel()
{
    for (int j = 1; j <= Fibers; ++j)
        for (int k = 1; k <= 4; ++k)
            m_offsets << 1000 * k + 10 * j;
    m_positions << Fibers;
    for (int j = 1; j <= Fibers; ++j)
        m_positions << j;
    for (int j = 1; j <= Fibers; ++j)
        m_testValues << 3 << 40 << 400 << 40;
}

void PhotodiodeArrayModel::setOffsets(const QVector<int> &offsets)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_offsets = offsets;
}

void PhotodiodeArrayModel::setStatus(int status)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_status = status;
}

void PhotodiodeArrayModel::setPositions(const QVector<int> &values)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_positions = values;
}

void PhotodiodeArrayModel::setTestValues(const QVector<int> &values)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_testValues = values;
}

void PhotodiodeArrayModel::setSilent(char command, bool silent)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_silent.replace(command, "");
    if (silent)
        m_silent.append(command);
}

void PhotodiodeArrayModel::setNack(char command, bool nack)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nack.replace(command, "");
    if (nack)
        m_nack.append(command);
}

QMap<int, QVector<int>> PhotodiodeArrayModel::receivedCalibration() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calibration;
}

bool PhotodiodeArrayModel::respond(const QByteArray &line, QByteArray &answer)
{
    MpoMcuPeer::Command c;
    if (!MpoMcuPeer::parseCommand(line, c))
        return false;
    const char object = c.object;
    const char command = c.command;
    const int id = c.id;
    const QVector<int> &params = c.params;

    std::lock_guard<std::mutex> lock(m_mutex);
    QVector<int> values;
    if (object == 'S' && command == 'E') {
        values = params;
    } else if (object == 'P' && (command == 'K' || command == 'C')) {
        values = {};
    } else if (object == 'P' && command == 'k') {
        values = m_offsets;
    } else if (object == 'P' && command == 'c') {
        values = {m_status};
    } else if (object == 'P' && command == 'L') {
        values = m_positions;
    } else if (object == 'P' && command == 'r') {
        values = m_testValues;
    } else if (object == 'P' && command == 'O') {
        m_calibration.insert(id, params);
    } else if (object == 'P' && command == 'T') {
        m_calibration.insert(0, params);
    } else {
        return false;
    }
    if (m_silent.contains(command)) {
        answer.clear();
        return true;
    }
    answer = MpoMcuPeer::answer(line, values, m_nack.contains(command));
    return true;
}
