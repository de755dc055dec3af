#include "mporesultpresenter.h"

#include "doublevalueformatter.h"

#include <QDebug>

namespace {
const double FeetPerMetre = 3.28084;
}

MpoResultPresenter::MpoResultPresenter(ViewAdapter *adapter, const QString &adapterClass, bool logSecondWavelengthMismatch)
    : m_adapter(adapter)
    , m_class(adapterClass)
    , m_logSecondMismatch(logSecondWavelengthMismatch)
    , m_lengthFormatter(new DoubleValueFormatter(0, 1, false))
    , m_lossFormatter(new DoubleValueFormatter(0, 2, false))
{
}

MpoResultPresenter::~MpoResultPresenter() = default;

QList<bool> MpoResultPresenter::selectionFlags(const QString &lossEvalSelection)
{
    QList<bool> flags;
    for (const QString &part : lossEvalSelection.split(QLatin1Char(','), Qt::SkipEmptyParts))
        flags << (part.trimmed() == QLatin1String("TRUE"));
    return flags;
}

namespace {
// A loss that rounds to zero is no loss: "-0.00" reads "0.00".
QString withoutMinusZero(QString text)
{
    bool ok = false;
    if (text.startsWith(QLatin1Char('-')) && text.mid(1).toDouble(&ok) == 0.0 && ok)
        text.remove(0, 1);
    return text;
}
} // namespace

QString MpoResultPresenter::twoDecimals(const QString &text) const
{
    return withoutMinusZero(m_lossFormatter->format(QVariant(text)));
}

void MpoResultPresenter::buildLengthResult(const QString &unit, double lengthLimit)
{
    const bool feet = unit == QLatin1String("ft");
    bool ok = false;
    double length = records.length.text.toDouble(&ok);
    QString lengthText = records.length.text;
    if (ok)
        lengthText = m_lengthFormatter->format(QVariant(feet ? length * FeetPerMetre : length));
    double margin = records.lengthMargin.text.toDouble(&ok);
    QString marginText = records.lengthMargin.text;
    if (ok)
        marginText = QString::number(feet ? margin * FeetPerMetre : margin, 'g', 6);
    // The limit stands where the margin is over range: in the unit of the length shown.
    const QString limit = QString::number(feet ? lengthLimit * FeetPerMetre : lengthLimit, 'g', 6);
    m_lengthResult.insert(QStringLiteral("margin"),
                          m_adapter->formatMarginResult(marginText, QStringLiteral("0"), limit, m_lengthFormatter.get()));
    m_lengthResult.insert(QStringLiteral("isFail"), records.lengthEvaluation.text == m_adapter->resultFail());
    m_lengthResult.insert(QStringLiteral("isPass"), records.lengthEvaluation.text == m_adapter->resultPass());
    m_lengthResult.insert(QStringLiteral("isValid"),
                          valid(records.length.status) && valid(records.lengthEvaluation.status));
    m_lengthResult.insert(QStringLiteral("length"), lengthText);
    m_lengthResult.insert(QStringLiteral("unit"), unit);
}

void MpoResultPresenter::buildPolarityResult(const QString &expectedPolarity)
{
    m_polarityResult.insert(QStringLiteral("expectedPolarity"), expectedPolarity);
    m_polarityResult.insert(QStringLiteral("isFail"), records.polarityEvaluation.text == m_adapter->resultFail());
    m_polarityResult.insert(QStringLiteral("isPass"), records.polarityEvaluation.text == m_adapter->resultPass());
    m_polarityResult.insert(QStringLiteral("isValid"),
                            valid(records.polarity.status) && valid(records.polarityEvaluation.status));
    m_polarityResult.insert(QStringLiteral("polarity"), valid(records.polarity.status) ? records.polarity.text : QString());
}

void MpoResultPresenter::buildLossResults(int wavelength, const QList<bool> &selection, const Limits &limits)
{
    const int w = wavelength == 2 ? 1 : 0;
    const ResultArrayData &evaluation = records.evaluation[w];
    const ResultArrayData &margin = records.margin[w];
    const ResultArrayData &loss = records.loss[w];
    if (evaluation.texts.size() != margin.texts.size() || margin.texts.size() != loss.texts.size() ||
        loss.statuses.size() != loss.texts.size() || evaluation.statuses.size() != evaluation.texts.size()) {
        if (w == 0 || m_logSecondMismatch)
            qWarning().noquote() << QStringLiteral("void %1::updateLossResultsWlen%2():").arg(m_class).arg(w + 1)
                                 << "Array size mismatch. Returning old data.";
        return;
    }
    QVariantList list;
    for (int i = 0; i < loss.texts.size(); ++i) {
        const QString upper = limits.marginUpper ? limits.marginUpper(w + 1) : QString();
        const bool evaluated = selection.value(i, false);
        const int e = evaluation.texts.at(i).toInt(nullptr, 10);
        QVariantMap fiber;
        fiber.insert(QStringLiteral("fiberNumber"), i + 1);
        fiber.insert(QStringLiteral("isEvaluationEnabled"), evaluated);
        fiber.insert(QStringLiteral("isFail"), e == 1);
        fiber.insert(QStringLiteral("isPass"), e == 0);
        fiber.insert(QStringLiteral("isValid"),
                     valid(loss.statuses.at(i)) && (!evaluated || valid(evaluation.statuses.at(i))));
        fiber.insert(QStringLiteral("loss"), loss.statuses.at(i) == RESULT_STATUS_VALID ? twoDecimals(loss.texts.at(i))
                                                                                        : loss.texts.at(i));
        fiber.insert(QStringLiteral("margin"), m_adapter->formatMarginResult(margin.texts.at(i), QStringLiteral("0"), upper,
                                                                            m_lossFormatter.get()));
        list << fiber;
    }
    m_lossResults[w] = list;
}

void MpoResultPresenter::buildWorstLossResults(const QList<bool> &selection)
{
    const int n = records.loss[0].texts.size();
    for (const ResultArrayData *a : {&records.evaluation[0], &records.margin[0], &records.loss[0], &records.evaluation[1],
                                     &records.margin[1], &records.loss[1]}) {
        if (a->texts.size() != n || a->statuses.size() != n)
            return;
    }
    QVariantList list;
    for (int i = 0; i < n; ++i) {
        const bool evaluated = selection.value(i, false);
        const QString e1 = records.evaluation[0].texts.at(i), e2 = records.evaluation[1].texts.at(i);
        const double m1 = records.margin[0].texts.at(i).toDouble(), m2 = records.margin[1].texts.at(i).toDouble();
        const int worse = m1 < m2 ? 0 : 1;
        bool isValid = valid(records.loss[0].statuses.at(i));
        if (evaluated)
            isValid = isValid && valid(records.evaluation[0].statuses.at(i)) && valid(records.loss[1].statuses.at(i)) &&
                      valid(records.evaluation[1].statuses.at(i));
        else
            isValid = isValid && valid(records.loss[1].statuses.at(i));
        QVariantMap fiber;
        fiber.insert(QStringLiteral("fiberNumber"), i + 1);
        fiber.insert(QStringLiteral("isEvaluationEnabled"), evaluated);
        fiber.insert(QStringLiteral("isFail"), e1 == QLatin1String("1") || e2 == QLatin1String("1"));
        fiber.insert(QStringLiteral("isPass"), e1 == QLatin1String("0") && e2 == QLatin1String("0"));
        fiber.insert(QStringLiteral("isValid"), isValid);
        fiber.insert(QStringLiteral("loss"), withoutMinusZero(m_lossFormatter->format(QVariant(records.loss[worse].texts.at(i).toDouble()))));
        fiber.insert(QStringLiteral("margin"), m_lossFormatter->format(QVariant(worse == 0 ? m1 : m2)));
        list << fiber;
    }
    m_worstLossResults = list;
}

void MpoResultPresenter::buildWorstLossResult(int wavelength, const QList<bool> &selection, const Limits &limits,
                                              const QString &wavelengthText)
{
    const int w = wavelength == 2 ? 1 : 0;
    const ResultArrayData &loss = records.loss[w];
    const ResultArrayData &evaluation = records.evaluation[w];
    const ResultArrayData &margin = records.margin[w];
    const bool noneSelected = !selection.contains(true);
    auto counts = [&](int i) { return noneSelected || selection.value(i, false); };
    QString worstText = QStringLiteral("-1000.0");
    int worst = -1;
    int firstUnder = -1;
    for (int i = 0; i < loss.texts.size(); ++i) {
        QString t = loss.texts.at(i);
        if (t == m_adapter->resultUnderRange() && counts(i)) {
            t = limits.lossLower ? limits.lossLower(w + 1) : QString();
            if (firstUnder < 0)
                firstUnder = i;
        }
        if (t == m_adapter->resultOverRange() && counts(i)) {
            worst = i;
            worstText = t;
            break;
        }
        if (t.toDouble() > worstText.toDouble() && counts(i)) {
            worstText = t;
            worst = i;
        }
    }
    if (!noneSelected && firstUnder >= 0 && evaluation.texts.value(worst) == QLatin1String("0"))
        worst = firstUnder;
    // No fiber qualified (no array, or every fiber left out): the map keeps the previous test's
    // fiber rather than one that does not exist.
    if (worst < 0 || worst >= loss.texts.size() || worst >= loss.statuses.size())
        return;
    QVariantMap &map = m_worstLossResult[w];
    const QString e = evaluation.texts.value(worst);
    map.insert(QStringLiteral("isEvaluationEnabled"), selection.value(worst, false));
    map.insert(QStringLiteral("isFail"), e == QLatin1String("1"));
    map.insert(QStringLiteral("isPass"), e == QLatin1String("0"));
    map.insert(QStringLiteral("isValid"),
               valid(loss.statuses.at(worst)) && valid(evaluation.statuses.value(worst, RESULT_STATUS_INVALID)));
    map.insert(QStringLiteral("loss"), loss.statuses.at(worst) == RESULT_STATUS_VALID ? twoDecimals(loss.texts.at(worst))
                                                                                      : loss.texts.at(worst));
    const QString upper = limits.marginUpper ? limits.marginUpper(w + 1) : QString();
    map.insert(QStringLiteral("margin"), m_adapter->formatMarginResult(margin.texts.value(worst), QStringLiteral("0"),
                                                                      upper, m_lossFormatter.get()));
    map.insert(QStringLiteral("testReferenceEvaluation"), records.referenceEvaluation.text);
    map.insert(QStringLiteral("wavelength"), wavelengthText);
}

void MpoResultPresenter::buildAll(const QString &unit, double lengthLimit, const QList<bool> &selection,
                                  const Limits &limits, const QString &expectedPolarity, const QString &wavelength1,
                                  const QString &wavelength2)
{
    buildLengthResult(unit, lengthLimit);
    buildLossResults(1, selection, limits);
    buildLossResults(2, selection, limits);
    buildPolarityResult(expectedPolarity);
    buildWorstLossResults(selection);
    buildWorstLossResult(1, selection, limits, wavelength1);
    buildWorstLossResult(2, selection, limits, wavelength2);
}
