#include "mpolink.h"

#include <QStringList>

#include <cmath>
#include <limits>

namespace {
constexpr int Fibers = MpoOpticsModel::Fibers;
constexpr double CountMetres = 0.0299792458;

int crossed59(int fiber)
{
    return fiber == 5 ? 9 : fiber == 9 ? 5 : fiber;
}
} // namespace

MpoLink::MpoLink(MpoOpticsModel &a, MpoOpticsModel &b)
    : m_model{&a, &b}
{
    for (int i = 1; i <= Fibers; ++i)
        m_map << i;
    a.setLinkInput([this] { return arriving(A); });
    b.setLinkInput([this] { return arriving(B); });
    a.setLinkLength([this] { return roundTripCounts(); });
    b.setLinkLength([this] { return roundTripCounts(); });
    a.setPartnerLengthLight([&b] { return b.lengthLightOn(); });
    b.setPartnerLengthLight([&a] { return a.lengthLightOn(); });
}

MpoLink::~MpoLink()
{
    for (MpoOpticsModel *model : m_model) {
        model->setLinkInput({});
        model->setLinkLength({});
        model->setPartnerLengthLight({});
    }
}

bool MpoLink::setFiberMap(const QVector<int> &map)
{
    if (map.size() != Fibers)
        return false;
    QVector<bool> used(Fibers + 1, false);
    for (int f : map) {
        if (f < 0 || f > Fibers || (f > 0 && used[f]))
            return false;
        used[f] = true;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_map = map;
    return true;
}

bool MpoLink::setPolarity(const QString &type)
{
    QVector<int> map;
    for (int i = 1; i <= Fibers; ++i) {
        if (type == QLatin1String("A"))
            map << i;
        else if (type == QLatin1String("B"))
            map << Fibers + 1 - i;
        else if (type == QLatin1String("C"))
            map << (i % 2 ? i + 1 : i - 1);
        else
            return false;
    }
    return setFiberMap(map);
}

void MpoLink::setCrossed59(bool crossed)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_crossed = crossed;
}

void MpoLink::setCut(bool cut)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cut = cut;
}

bool MpoLink::setLossDb(int fiber, int wavelength, double db)
{
    if (fiber < 1 || fiber > Fibers || wavelength < 600 || wavelength > 1700 || !std::isfinite(db) || db < 0.0)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_loss.insert(qMakePair(fiber, wavelength), db);
    return true;
}

bool MpoLink::setLengthMetre(double metres)
{
    if (!std::isfinite(metres) || metres < 0.0 || metres > 100000.0)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lengthMetre = metres;
    return true;
}

bool MpoLink::setRefractionIndex(double index)
{
    if (!std::isfinite(index) || index < 1.0 || index > 2.0)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_index = index;
    return true;
}

double MpoLink::roundTripCounts() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return 2.0 * m_index * m_lengthMetre / CountMetres;
}

int MpoLink::farFiber(Side from, int fiber) const
{
    if (fiber < 1 || fiber > Fibers)
        return 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_cut)
        return 0;
    if (from == A) {
        const int b = m_map.at(fiber - 1);
        return b > 0 && m_crossed ? crossed59(b) : b;
    }
    const int atB = m_crossed ? crossed59(fiber) : fiber;
    return m_map.indexOf(atB) + 1;
}

bool MpoLink::setLinkFiber(int fiber)
{
    if (!m_model[A]->setLinkDetectorFiber(fiber) || !m_model[B]->setLinkDetectorFiber(fiber))
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_linkFiber = fiber;
    return true;
}

bool MpoLink::carriesFiberLink(Side from) const
{
    return m_model[from == A ? B : A]->receivesFiberLink();
}

MpoOpticsModel::Light MpoLink::arriving(Side at) const
{
    const Side from = at == A ? B : A;
    const MpoOpticsModel::Light sent = m_model[from]->transmitted();
    MpoOpticsModel::Light light;
    for (auto it = sent.cbegin(); it != sent.cend(); ++it) {
        QVector<double> powers(Fibers, -std::numeric_limits<double>::infinity());
        for (int f = 1; f <= Fibers && f <= it.value().size(); ++f) {
            const int to = farFiber(from, f);
            if (to == 0)
                continue;
            const int fiberAtA = from == A ? f : to;
            double loss;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                loss = m_loss.value(qMakePair(fiberAtA, it.key()), 0.0);
            }
            powers[to - 1] = it.value().at(f - 1) - loss;
        }
        light.insert(it.key(), powers);
    }
    return light;
}

QString MpoLink::status() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QStringList map;
    for (int f : m_map)
        map << QString::number(f);
    return QStringLiteral("map=%1 crossed=%2 length=%3 index=%4 linkfiber=%5 cut=%6")
        .arg(map.join(QLatin1Char(',')))
        .arg(int(m_crossed))
        .arg(m_lengthMetre)
        .arg(m_index)
        .arg(m_linkFiber)
        .arg(int(m_cut));
}

bool MpoLink::control(const QStringList &words, QString &answer)
{
    const QString command = words.value(0);
    const auto result = [&answer](bool ok, const QString &what) {
        answer = ok ? QStringLiteral("OK") : QStringLiteral("ERR ") + what;
        return true;
    };
    bool ok1 = false, ok2 = false, ok3 = false;
    if (command == QLatin1String("map")) {
        QVector<int> map;
        bool ok = words.size() == Fibers + 1;
        for (int i = 1; ok && i < words.size(); ++i)
            map << words.at(i).toInt(&ok);
        return result(ok && setFiberMap(map), QStringLiteral("map"));
    }
    if (command == QLatin1String("polarity"))
        return result(words.size() == 2 && setPolarity(words.at(1)), QStringLiteral("polarity"));
    if (command == QLatin1String("crossed")) {
        const bool ok = words.size() == 2 && (words.at(1) == QLatin1String("on") || words.at(1) == QLatin1String("off"));
        if (ok)
            setCrossed59(words.at(1) == QLatin1String("on"));
        return result(ok, QStringLiteral("crossed"));
    }
    if (command == QLatin1String("cut")) {
        const bool ok = words.size() == 2 && (words.at(1) == QLatin1String("on") || words.at(1) == QLatin1String("off"));
        if (ok)
            setCut(words.at(1) == QLatin1String("on"));
        return result(ok, QStringLiteral("cut"));
    }
    if (command == QLatin1String("loss")) {
        const int fiber = words.value(1).toInt(&ok1);
        const int nm = words.value(2).toInt(&ok2);
        const double db = words.value(3).toDouble(&ok3);
        return result(words.size() == 4 && ok1 && ok2 && ok3 && setLossDb(fiber, nm, db), QStringLiteral("loss"));
    }
    if (command == QLatin1String("length")) {
        const double metres = words.value(1).toDouble(&ok1);
        return result(words.size() == 2 && ok1 && setLengthMetre(metres), QStringLiteral("length"));
    }
    if (command == QLatin1String("index")) {
        const double index = words.value(1).toDouble(&ok1);
        return result(words.size() == 2 && ok1 && setRefractionIndex(index), QStringLiteral("index"));
    }
    if (command == QLatin1String("linkfiber")) {
        const int fiber = words.value(1).toInt(&ok1);
        return result(words.size() == 2 && ok1 && setLinkFiber(fiber), QStringLiteral("linkfiber"));
    }
    if (command == QLatin1String("status") && words.size() == 1) {
        answer = QStringLiteral("OK ") + status();
        return true;
    }
    return false;
}
