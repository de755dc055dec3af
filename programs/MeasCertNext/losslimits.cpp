#include "losslimits.h"

#include <QDebug>

namespace {
double item(const QVariantMap &setup, const char *key)
{
    return setup.value(QLatin1String(key)).toString().toDouble();
}
} // namespace

bool LossLimits::referenceGrade(const QVariantMap &setup)
{
    const QVariant grade = setup.value(QStringLiteral("ReferenceConnectorGrade"));
    return !grade.isValid() || grade.toString() == QLatin1String("Reference");
}

double LossLimits::referenceConnectorAllowance(const QString &standard, const QString &measType, bool referenceGrade)
{
    if (!referenceGrade)
        return 0.75;
    if (standard == QLatin1String("TIA-568.3-D-1"))
        return 0.5;
    if (standard != QLatin1String("TIA-568.3-D"))
        return 0.75;
    if (measType.startsWith(QLatin1String("MM")))
        return 0.3;
    if (measType.startsWith(QLatin1String("SM")))
        return 0.5;
    return 0.75;
}

double LossLimits::baseAllowance(const QVariantMap &setup)
{
    const QString measType = setup.value(QStringLiteral("MeasType")).toString();
    const QString method = setup.value(QStringLiteral("RefMethod")).toString();
    const QString standard = setup.value(QStringLiteral("Standard")).toString();
    const bool mm = measType.startsWith(QLatin1String("MM"));
    const bool sm = measType.startsWith(QLatin1String("SM"));
    if (!mm && !sm)
        return 0;
    const bool iso = standard == QLatin1String("ISO 14763-3");
    const bool r = referenceGrade(setup);
    const double a = referenceConnectorAllowance(standard, measType, r);
    const double cs = item(setup, "ConnectorLoss") * item(setup, "ConnectorNumb")
        + item(setup, "SpliceLoss") * item(setup, "SpliceNumb");
    if (method == QLatin1String("1 Jumper"))
        return iso ? (r ? (mm ? 0.6 : 1.0) : 1.5) + cs : 2 * a + cs;
    if (method == QLatin1String("2 Jumper")) {
        if (iso) {
            qDebug() << "2 Jumper Reference not allowed for " << standard;
            return 0;
        }
        return a + cs;
    }
    if (method == QLatin1String("3 Jumper"))
        return iso ? (r ? (mm ? 0.4 : 0.6) : 0.0) + cs : cs;
    return 0;
}

QPair<double, double> LossLimits::calculate(const QVariantMap &setup, double lengthMetre)
{
    if (setup.value(QStringLiteral("Standard")).toString() == QLatin1String("Link Validation"))
        return qMakePair(item(setup, "UserLossLimitWlen1"), item(setup, "UserLossLimitWlen2"));
    const double base = baseAllowance(setup);
    const double km = lengthMetre / 1000.0;
    return qMakePair(base + km * item(setup, "CableLossWlen1"), base + km * item(setup, "CableLossWlen2"));
}
