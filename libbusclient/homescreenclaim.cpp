#include "homescreenclaim.h"

#include "setupboolinterface.h"
#include "setupmapiteminterface.h"
#include "setupstringinterface.h"

#include <QDebug>

HomeScreenClaim::HomeScreenClaim(const QString &group, const QString &appId)
    : m_group(group)
    , m_appId(appId.toLower())
{
}

bool HomeScreenClaim::yieldToShownScreen(SetupMapItemInterface &shared, SetupStringInterface &visible, bool named)
{
    const bool pending = m_pending;
    m_pending = false;
    if (!pending || !named)
        return false;
    const QDBusReply<QString> reply = visible.getValue();
    const QString shown = reply.isValid() ? reply.value() : QString();
    if (shown.isEmpty() || shown == QLatin1String("SYSTEM") || shown.toLower() == m_appId)
        return false;
    // Only a program that shares the optics asked for them: one outside the group (the
    // microscope) leaves the group to this program, as does one that is not on the bus (yet).
    SetupBoolInterface shares(QStringLiteral("com.norv.wyx.app.") + shown.toLower(), QStringLiteral("/MEAS_APP_SHARED"),
                              visible.connection());
    shares.setTimeout(SharedQueryTimeoutMs);
    const QDBusReply<bool> sharing = shares.getValue();
    if (!sharing.isValid() || !sharing.value()) {
        qDebug().noquote() << "(DEV)" << m_appId << "asked for" << m_group << "for the home screen;" << shown
                           << "is shown now, which shares no optics: the group stays with" << m_appId;
        return false;
    }
    qWarning().noquote() << "(WRN)" << m_appId << "asked for" << m_group << "for the home screen, but" << shown
                         << "is shown now: the group goes to it.";
    shared.setValue(m_group, shown.toLower());
    return true;
}
