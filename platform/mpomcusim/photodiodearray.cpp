#include "photodiodearray.h"

#include "mpomcupeer.h"

#include <QStringList>

namespace {
// The command letters whose answer can be dropped or refused.
const char *const FaultLetters = "EKCkcLr";
// Longest list a line may set (the answers carry at most 4095 values).
const int MaxValues = 4095;

bool integers(const QStringList &words, int from, QVector<int> &out)
{
    out.clear();
    for (int i = from; i < words.size(); ++i) {
        bool ok = false;
        const int v = words.at(i).toInt(&ok, 10);
        if (!ok)
            return false;
        out << v;
    }
    return !out.isEmpty() && out.size() <= MaxValues;
}

QString joined(const QVector<int> &values)
{
    QStringList texts;
    for (int v : values)
        texts << QString::number(v);
    return texts.join(QLatin1Char(','));
}
} // namespace

PhotodiodeArrayModel::PhotodiodeArrayModel()
{
    reset();
}

void PhotodiodeArrayModel::reset()
{
    m_offsets.clear();
    for (int j = 1; j <= Fibers; ++j)
        for (int k = 1; k <= 4; ++k)
            m_offsets << 1000 * k + 10 * j;
    m_status = 0;
    m_positions = {Fibers};
    for (int j = 1; j <= Fibers; ++j)
        m_positions << j;
    m_testValues.clear();
    for (int j = 1; j <= Fibers; ++j)
        m_testValues << 3 << 40 << 400 << 40;
    m_silent.clear();
    m_nack.clear();
}

bool PhotodiodeArrayModel::control(const QStringList &words, QString &answer)
{
    if (words.value(0) != QLatin1String("pda"))
        return false;
    const QString command = words.value(1);
    const auto result = [&answer](bool ok, const QString &what) {
        answer = ok ? QStringLiteral("OK") : QStringLiteral("ERR ") + what;
        return true;
    };
    QVector<int> values;
    if (command == QLatin1String("status") && words.size() == 3 && integers(words, 2, values)) {
        setStatus(values.first());
        return result(true, QString());
    }
    if (command == QLatin1String("positions"))
        return result(integers(words, 2, values) && (setPositions(values), true), QStringLiteral("positions: numbers"));
    if (command == QLatin1String("values"))
        return result(integers(words, 2, values) && (setTestValues(values), true), QStringLiteral("values: numbers"));
    if (command == QLatin1String("offsets"))
        return result(words.size() == 2 + 4 * Fibers && integers(words, 2, values) && (setOffsets(values), true),
                      QStringLiteral("offsets: 48 numbers"));
    if ((command == QLatin1String("silent") || command == QLatin1String("nack")) && words.size() == 4) {
        const QString letter = words.at(2);
        const QString state = words.at(3);
        const bool known = letter.size() == 1 && letter.at(0).unicode() < 128
            && QByteArray(FaultLetters).contains(char(letter.at(0).unicode()));
        if (!known || (state != QLatin1String("on") && state != QLatin1String("off")))
            return result(false, command + QStringLiteral(": one of E K C k c L r, then on or off"));
        const char c = char(letter.at(0).unicode());
        if (command == QLatin1String("silent"))
            setSilent(c, state == QLatin1String("on"));
        else
            setNack(c, state == QLatin1String("on"));
        return result(true, QString());
    }
    if (command == QLatin1String("reset") && words.size() == 2) {
        std::lock_guard<std::mutex> lock(m_mutex);
        reset();
        return result(true, QString());
    }
    if (command == QLatin1String("state") && words.size() == 2) {
        std::lock_guard<std::mutex> lock(m_mutex);
        answer = QStringLiteral("OK status=%1 positions=%2 values=%3 silent=%4 nack=%5")
                     .arg(m_status)
                     .arg(joined(m_positions), joined(m_testValues), QString::fromLatin1(m_silent),
                          QString::fromLatin1(m_nack));
        return true;
    }
    return result(false, QStringLiteral("pda: status, positions, values, offsets, silent, nack, reset or state"));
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
