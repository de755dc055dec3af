#include "microscoperesultcontainer.h"

#include "dbusconnector.h"
#include "resultboolinterface.h"
#include "resultintinterface.h"

MicroScopeResultContainer::MicroScopeResultContainer(const QString &appId, SetupContainer *setup)
    : ResultContainer(setup)
{
    const QString service = QStringLiteral("com.norv.wyx.app.") + appId.toLower();
    const QDBusConnection bus = DBusConnector::getInstance()->getDBusConnection();
    const char *ints[] = {"/FQM_PERC", "/FQM_PERC_MAX", "/INSP_ZONE_NUMB"};
    for (int i = 0; i < 3; ++i)
        m_ints[i] = new ResultIntInterface(service, QString::fromLatin1(ints[i]), bus);
    const char *bools[] = {"/INSP_PASS", "/INSP_PASS_ZONE_A", "/INSP_PASS_ZONE_B", "/INSP_PASS_ZONE_C",
                           "/INSP_PASS_ZONE_D", "/INSP_PASS_ZONE_E", "/INSP_PASS_ZONE_F"};
    for (int i = 0; i < 7; ++i)
        m_bools[i] = new ResultBoolInterface(service, QString::fromLatin1(bools[i]), bus);
}

MicroScopeResultContainer::~MicroScopeResultContainer()
{
    for (ResultIntInterface *proxy : m_ints)
        delete proxy;
    for (ResultBoolInterface *proxy : m_bools)
        delete proxy;
}

int MicroScopeResultContainer::readInt(int which) const
{
    const QDBusReply<int> reply = m_ints[which]->getValue();
    return reply.isValid() ? reply.value() : 0;
}

bool MicroScopeResultContainer::readBool(int which) const
{
    const QDBusReply<bool> reply = m_bools[which]->getValue();
    return reply.isValid() && reply.value();
}

QString MicroScopeResultContainer::unjudgedZones() const
{
    // Composite answers: value, status (0 invalid), time stamp.
    auto valid = [](ResultScalarInterface *proxy) {
        const QList<QVariant> comp = proxy->getValueComp();
        return comp.size() >= 2 && comp.at(1).toInt() != 0;
    };
    if (!valid(m_bools[0]))
        return QString();
    QString letters;
    for (int i = 0; i < qBound(0, zonesNumber(), 6); ++i)
        if (!valid(m_bools[1 + i]))
            letters += QChar('A' + i);
    return letters;
}
