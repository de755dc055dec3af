// The test configuration that a workflow task gives the microscope (the system process's
// /TEST_CFG_LIST_PROJ entry of this application): the inspection profile and the probe tip.
#include "measrazedu.h"
#include "profilereader.h"
#include "setupstring.h"

int MeasRAzedu::profileFiberKind(const QString &profile) const
{
    const QString path = m_profileDict.value(profile);
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    ProfileReader reader(path.left(slash + 1));
    return !path.isEmpty() && reader.readProfile(path.mid(slash + 1)) ? reader.fiberKind() : -1;
}

// The tip is not looked at: the tips the probe offers are known only while it is connected.
QString MeasRAzedu::testConfigRefusal(QVariantMap config)
{
    const QString profile = config.value(QStringLiteral("profile")).toString();
    QString reason;
    if (!m_profileDict.contains(profile))
        reason = QStringLiteral("Profile not found");
    else if (profileFiberKind(profile) < 0)
        reason = QStringLiteral("Missing FiberKind in profile");
    for (auto it = config.constBegin(); it != config.constEnd(); ++it)
        logFlag(30, QStringLiteral("Test configuration: %1 = \"%2\"").arg(it.key(), it.value().toString().left(256)));
    logFlag(30, QStringLiteral("Test configuration: %1 -> %2")
                    .arg(reason.isEmpty() ? QStringLiteral("Tip Check is skipped") : reason,
                         reason.isEmpty() ? QStringLiteral("Valid") : QStringLiteral("Invalid")));
    return reason;
}

bool MeasRAzedu::validateTestConfig(QVariantMap config)
{
    const QString reason = testConfigRefusal(config);
    if (!reason.isEmpty())
        log(QStringLiteral("virtual bool MeasRAzedu::validateTestConfig(QVariantMap) : ") + reason + QStringLiteral(": \"")
            + config.value(QStringLiteral("profile")).toString().left(256) + QLatin1Char('"'));
    return reason.isEmpty();
}

// The profile and tip are set as any client sets them: the settings take only names they list.
// Taken over when the profile set afterwards is the one asked for.
bool MeasRAzedu::importTestConfig(QVariantMap config)
{
    const QString profile = config.value(QStringLiteral("profile")).toString();
    const QString tip = config.value(QStringLiteral("tip")).toString();
    if (!profile.isEmpty())
        m_inspPrfName->setValue(profile);
    if (!tip.isEmpty())
        m_inspTipName->setValue(tip);
    const bool taken = m_inspPrfName->getString() == profile;
    log(QStringLiteral("virtual bool MeasRAzedu::importTestConfig(QVariantMap) : profile \"%1\", tip \"%2\": %3")
            .arg(profile.left(256), tip.left(256), taken ? QStringLiteral("Success") : QStringLiteral("Failed")));
    return taken;
}
