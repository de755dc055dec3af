#ifndef MPORESULTPRESENTER_H
#define MPORESULTPRESENTER_H

#include "viewadapter.h"

#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>

class DoubleValueFormatter;

// What both MPO Tier 1 GUIs show of a test: the processed result records of the process (length,
// polarity, per-fiber loss, margin and evaluation at both wavelengths, reference evaluation,
// summary) and the maps and lists built from them for the views. The receiver's and the
// source side's adapters own one each and differ only in their class name (the context of the
// log lines) and in whether a size mismatch of the second wavelength is logged.
class MpoResultPresenter
{
public:
    using ResultData = ViewAdapter::ResultData;
    using ResultArrayData = ViewAdapter::ResultArrayData;

    struct Records {
        ResultData length, lengthEvaluation, lengthMargin, polarity, polarityEvaluation;
        ResultArrayData evaluation[2], margin[2], loss[2];
        ResultData referenceEvaluation, summary;
    };
    // The limits the builders read from the process: the upper limit of a wavelength's margin
    // array and the lower limit of its loss array (wavelength 1 or 2), as texts.
    struct Limits {
        std::function<QString(int)> marginUpper;
        std::function<QString(int)> lossLower;
    };

    MpoResultPresenter(ViewAdapter *adapter, const QString &adapterClass, bool logSecondWavelengthMismatch);
    ~MpoResultPresenter();

    Records records;

    QVariantMap lengthResult() const { return m_lengthResult; }
    QVariantMap polarityResult() const { return m_polarityResult; }
    QVariantList lossResults(int wavelength) const { return m_lossResults[wavelength == 2 ? 1 : 0]; }
    QVariantList worstLossResults() const { return m_worstLossResults; }
    QVariantMap worstLossResult(int wavelength) const { return m_worstLossResult[wavelength == 2 ? 1 : 0]; }
    QString summaryTestResult() const { return records.summary.text; }

    // `unit` "m" or "ft"; `lengthLimit` the active configuration's limit in metres.
    void buildLengthResult(const QString &unit, double lengthLimit);
    void buildLossResults(int wavelength, const QList<bool> &selection, const Limits &limits);
    void buildPolarityResult(const QString &expectedPolarity);
    void buildWorstLossResults(const QList<bool> &selection);
    void buildWorstLossResult(int wavelength, const QList<bool> &selection, const Limits &limits,
                              const QString &wavelengthText);
    // Every builder in the order of a result update.
    void buildAll(const QString &unit, double lengthLimit, const QList<bool> &selection, const Limits &limits,
                  const QString &expectedPolarity, const QString &wavelength1, const QString &wavelength2);

    // The loss selection of a configuration ("TRUE,FALSE,...") as flags, fiber 1 first.
    static QList<bool> selectionFlags(const QString &lossEvalSelection);

private:
    static bool valid(ResultStatus status) { return status != RESULT_STATUS_INVALID; }
    QString twoDecimals(const QString &text) const;

    ViewAdapter *m_adapter;
    QString m_class;
    bool m_logSecondMismatch;
    std::unique_ptr<DoubleValueFormatter> m_lengthFormatter;
    std::unique_ptr<DoubleValueFormatter> m_lossFormatter;
    QVariantMap m_lengthResult;
    QVariantMap m_polarityResult;
    QVariantList m_lossResults[2];
    QVariantList m_worstLossResults;
    QVariantMap m_worstLossResult[2];
};

#endif
