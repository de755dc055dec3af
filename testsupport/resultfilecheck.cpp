#include "resultfilecheck.h"

namespace ResultFileCheck {

QString verdictMismatch(const QStringList &lines, const QString &evaluationKey, const QStringList &passing)
{
    const int evaluationAt = lines.indexOf(evaluationKey);
    const int verdictAt = lines.indexOf(QStringLiteral("/TEST_RSLT"));
    if (evaluationAt < 0 || verdictAt < 0)
        return QStringLiteral("no %1 or no /TEST_RSLT").arg(evaluationKey);
    const QStringList evaluation = lines.value(evaluationAt + 1).split(QLatin1Char(','));
    const QStringList verdict = lines.value(verdictAt + 1).split(QLatin1Char(','));
    const bool passes = passing.contains(evaluation.value(1));
    const QString status = evaluation.value(2) == QLatin1String("0") ? QStringLiteral("0") : QStringLiteral("1");
    const QStringList expected{passes ? QStringLiteral("0") : QStringLiteral("1"),
                               passes ? QStringLiteral("PASS") : QStringLiteral("FAIL"), status};
    // The header writes the time to the second, the evaluation's record to the millisecond.
    if (evaluation.size() >= 4 && verdict.size() == 4 && verdict.mid(0, 3) == expected
        && verdict.at(3) == evaluation.at(3).left(19))
        return QString();
    return QStringLiteral("/TEST_RSLT %1 for %2 %3").arg(verdict.join(QLatin1Char(',')), evaluationKey,
                                                          evaluation.join(QLatin1Char(',')));
}

} // namespace ResultFileCheck
