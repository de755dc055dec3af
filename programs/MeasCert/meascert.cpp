#include "meascert.h"

#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupenum.h"
#include "setuplength.h"
#include "setupmapitem.h"
#include "setupstring.h"
#include "testsetupconfigmapmap.h"
#include "systemclock.h"

#include <QDateTime>
#include <QDebug>
#include <QTimer>

#include <cmath>

const char *const MeasCert::applicationId = "REVO1";

MeasCert::MeasCert(const QString &appId)
    : Tier1Process(appId, QStringLiteral(".t1ktv"), false)
{
}

MeasCert::~MeasCert() = default;

QString MeasCert::getGeneralInfo()
{
    return QStringLiteral("MeasCert / Version: ") + QStringLiteral("01.00");
}

void MeasCert::afterRestoreSetups()
{
    if (m_outputSignalOption && m_devTypeSetup->getValue() == 1)
        m_remDconOutpSig->setValue(1);
    m_testSetups->refreshCableRanges();
}

void MeasCert::afterInitApp()
{
    checkReferenceAge();
    // a change on either unit reaches the partner (sent only on the variant, while synchronised)
    connect(m_remDconOutpSig, &SetupEnum::setupChanged, this, &Tier1Process::syncRemDconOutpSig);
}

// The Local unit's link comes up on the partner's acknowledgement of its configuration; it
// then sends its data count and the checksum of its test-result information, and its results
// when it has them. The Remote unit sends its data count and checksum, then its disconnect-signal
// setting. Whoever finds the partner's checksum different from its copy asks for the whole.
void MeasCert::syncOnLinkUp()
{
    if (m_devTypeSetup->getValue() == 0) {
        if (currentMeasType().endsWith(QLatin1String("Remote"))) {
            qDebug() << "FIBCOM_CFG_DONE_ACK received. Now sending Test Result Info to Remote";
            syncDataCount();
            syncTestResultInfoMd5Sum();
        }
        if (m_autoTestRsltAvlbSetup->getValue())
            sendAllResultsToRemote();
        return;
    }
    syncDataCount();
    syncTestResultInfoMd5Sum();
    QTimer::singleShot(DisconnectSignalSyncDelayMs, this, &Tier1Process::syncRemDconOutpSig);
}

void MeasCert::checkReferenceAge()
{
    if (m_devTypeSetup->getValue() != 0)
        return;
    const QString fiber = currentMeasType().startsWith(QLatin1String("SM")) ? QStringLiteral("SM") : QStringLiteral("MM");
    const QDate date = QDate::fromString(m_refList->getValue(QStringLiteral("Ref-") + fiber + QStringLiteral("-Date")).toString(),
                                         Qt::ISODate);
    const QTime time = QTime::fromString(m_refList->getValue(QStringLiteral("Ref-") + fiber + QStringLiteral("-Time")).toString());
    if (!date.isValid() || !time.isValid())
        return;
    QDateTime now = SystemClock::now();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    if (QDateTime(date, time).secsTo(now) > 86400)
        m_refOld->forceSetValue(true);
}

void MeasCert::deviceTypeChanged(int type, QString text)
{
    m_trcLength->setChangable(type != 1);
    Tier1Process::deviceTypeChanged(type, text);
}

void MeasCert::invalidateReference()
{
    qDebug() << "Make Reference invalid";
    if (auto *invalid = dynamic_cast<SetupBoolMeasStat *>(
            SetupComponentManager::getInstance()->getSetupItemPtr(QStringLiteral("/SENS_REF_INVL"))))
        invalid->forceSetValue(true);
}

// The trace length travels as the last field of the configuration.
QStringList MeasCert::programConfigFields()
{
    return {m_trcLength->getString()};
}

void MeasCert::applyProgramConfigFields(const QStringList &fields)
{
    bool ok = false;
    const double length = fields.value(0).toDouble(&ok);
    if (ok && std::isfinite(length))
        m_trcLength->forceSetValue(length);
    else
        qWarning() << "Trace length of the partner is no number: " << fields.value(0);
}

// The limit in metres: "LengthLimit" is held in the current unit (feet on a first start).
bool MeasCert::lengthWithinLimit(double metres)
{
    const double limit =
        m_testSetups->getValue(m_testSetupName->getValue(), QStringLiteral("LengthLimitMeter")).toDouble();
    return metres >= 0 && metres <= limit;
}

// The readings without their largest and smallest one, averaged, in ns: the older head's
// counter counts 66.5 a microsecond; the newer head's MCU reads in 0.1 ns (the driver's unit
// there), which the counter's factor would make some 150 times too long.
double MeasCert::delayFromCollectedReadings()
{
    if (m_delayCount < 1)
        return 0.0;
    if (m_delayCount > 2) {
        m_delaySum -= m_delayMax + m_delayMin;
        m_delayCount -= 2;
    }
    const double average = m_delaySum / m_delayCount;
    QStringList readings;
    for (int r : qAsConst(m_delayReadings))
        readings << QString::number(r);
    qDebug() << "Delay Values: " << ("(" + readings.join(QStringLiteral(", ")) + ")") << " / average: " << average;
    return m_hwVersion == HW4820_7003 ? average * 0.1 : average / 66.5 * 1000.0;
}

double MeasCert::getLengthCorrection()
{
    const double correction = Tier1Process::getLengthCorrection();
    qDebug() << "Temperature length correction: " << correction;
    return correction;
}

// The reference cords: one jumper is taken off the measured length, three add one.
double MeasCert::jumperLength()
{
    const QString method = m_testSetups->getStringValue(m_testSetupName->getValue(), QStringLiteral("RefMethod"));
    const double cord = m_trcLength->getValueMeter();
    if (method == QLatin1String("1 Jumper"))
        return -cord;
    if (method == QLatin1String("3 Jumper"))
        return cord;
    if (method != QLatin1String("2 Jumper"))
        qDebug() << "Unknownn reference method: " << method;
    return 0.0;
}

// A test setup from the partner passes the checks of an imported test configuration: its items
// in the configuration's spelling, the wavelengths of its fiber type and the limit in metres.
bool MeasCert::acceptReceivedTestSetup(const QVariantMap &items)
{
    QVariantMap configuration;
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        configuration.insert(it.key().left(1).toLower() + it.key().mid(1), it.value());
    const bool singleMode = items.value(QStringLiteral("MeasType")).toString().startsWith(QLatin1String("SM"));
    configuration.insert(QStringLiteral("wavelength1"), singleMode ? 1310 : 850);
    configuration.insert(QStringLiteral("wavelength2"), singleMode ? 1550 : 1300);
    configuration.insert(QStringLiteral("lengthLimit"), items.value(QStringLiteral("LengthLimitMeter")));
    configuration.insert(QStringLiteral("lengthUnit"), QStringLiteral("m"));
    return m_testSetups->validateTestSetup(configuration);
}
