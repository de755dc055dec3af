#include "mpotier1viewshared.h"

#include "jsonformatter.h"
#include "resultdoubleinterface.h"
#include "resultenuminterface.h"
#include "resultvararrayinterface.h"
#include "setupmapiteminterface.h"
#include "viewadapter.h"

namespace MpoTier1View {

QString testStateFor(const QString &s, bool pairingError, const QString &configurationError, bool hasResults,
                     const QString &summary)
{
    if (s == QLatin1String("InitialState"))
        return QStringLiteral("DISCONNECTED");
    if ((s == QLatin1String("ConfigInstrument") || s == QLatin1String("SyncInstrument")) && !pairingError)
        return QStringLiteral("CONNECTED");
    if (s == QLatin1String("ErrorState") && pairingError)
        return QStringLiteral("PAIRING_ERROR");
    if (s == QLatin1String("MeasIdle")) {
        if (configurationError != QLatin1String("NO_ERROR"))
            return QStringLiteral("SETUP_ERROR");
        if (!hasResults)
            return QStringLiteral("START");
        if (summary == QLatin1String("FAIL") || summary == QLatin1String("PASS"))
            return summary;
        return QString();
    }
    if (s == QLatin1String("LossMeasurement") || s == QLatin1String("LengthMeasurement")
        || s == QLatin1String("ResultTransfer"))
        return QStringLiteral("TESTING");
    return QString();
}

bool testButtonEnabled(const QString &machineState, const std::function<bool()> &pairingError,
                       const std::function<bool()> &configurationError)
{
    return machineState == QLatin1String("MeasIdle") && !pairingError() && !configurationError();
}

QString configurationErrorText(int value)
{
    switch (value) {
    case 0: return QStringLiteral("NO_ERROR");
    case 1: return QStringLiteral("FIBER_TYPE_MISMATCH");
    case 2: return QStringLiteral("TEST_LIMIT_CABLE_GRADE_MISMATCH");
    default: return QStringLiteral("UNHANDLED_ERROR_CODE");
    }
}

QVariantMap referenceInfo(SetupMapItemInterface *refInfo)
{
    QVariantMap info;
    info.insert(QStringLiteral("fiberStatusMfr"),
                JsonFormatter::getList(refInfo->getValue(QStringLiteral("fiberStatusMfr")).toString()));
    info.insert(QStringLiteral("fiberStatusMfs"),
                JsonFormatter::getList(refInfo->getValue(QStringLiteral("fiberStatusMfs")).toString()));
    info.insert(QStringLiteral("polarity"), refInfo->getValue(QStringLiteral("polarity")).toString());
    return info;
}

ResultComponents::ResultComponents(const QString &service, const QDBusConnection &bus, QObject *parent)
{
    auto path = [](const char *p) { return QLatin1String(p); };
    m_length = new ResultDoubleInterface(service, path("/FIB_LNGT"), bus, parent);
    m_lengthEval = new ResultEnumInterface(service, path("/FIB_LNGT_EVAL"), bus, parent);
    m_lengthMargin = new ResultDoubleInterface(service, path("/FIB_LNGT_MRGN"), bus, parent);
    m_polarity = new ResultEnumInterface(service, path("/FIB_POL"), bus, parent);
    m_polarityEval = new ResultEnumInterface(service, path("/FIB_POL_EVAL"), bus, parent);
    for (int w = 0; w < 2; ++w) {
        const QString n = QString::number(w + 1);
        m_lossEval[w] = new ResultVarArrayInterface(service, QStringLiteral("/LOSS_EVAL_WLEN") + n, bus, parent);
        m_lossMargin[w] = new ResultVarArrayInterface(service, QStringLiteral("/LOSS_MRGN_UPP_WLEN") + n, bus, parent);
        m_loss[w] = new ResultVarArrayInterface(service, QStringLiteral("/LOSS_WLEN") + n, bus, parent);
    }
    m_refEval = new ResultEnumInterface(service, path("/REF_EVAL"), bus, parent);
    m_summary = new ResultEnumInterface(service, path("/TEST_RSLT"), bus, parent);
}

void ResultComponents::read(ViewAdapter *adapter, MpoResultPresenter::Records &r, const QString &context) const
{
    r.length = adapter->processDoubleResult(m_length->getValueComp(), context, nullptr);
    r.lengthEvaluation = adapter->processEnumResult(m_lengthEval->getValueComp(), context);
    r.lengthMargin = adapter->processDoubleResult(m_lengthMargin->getValueComp(), context, nullptr);
    r.polarity = adapter->processEnumResult(m_polarity->getValueComp(), context);
    r.polarityEvaluation = adapter->processEnumResult(m_polarityEval->getValueComp(), context);
    for (int w = 0; w < 2; ++w) {
        r.evaluation[w] = adapter->processVarArrayResult(m_lossEval[w]->getValueComp(), context, nullptr);
        r.margin[w] = adapter->processVarArrayResult(m_lossMargin[w]->getValueComp(), context, nullptr);
        r.loss[w] = adapter->processVarArrayResult(m_loss[w]->getValueComp(), context, nullptr);
    }
    r.referenceEvaluation = adapter->processEnumResult(m_refEval->getValueComp(), context);
    r.summary = adapter->processEnumResult(m_summary->getValueComp(), context);
}

MpoResultPresenter::Limits ResultComponents::limits() const
{
    MpoResultPresenter::Limits l;
    ResultVarArrayInterface *const *margin = m_lossMargin;
    ResultVarArrayInterface *const *loss = m_loss;
    l.marginUpper = [margin](int w) { return margin[w == 2 ? 1 : 0]->getUpperLimit().toString(); };
    l.lossLower = [loss](int w) { return loss[w == 2 ? 1 : 0]->getLowerLimit().toString(); };
    return l;
}

} // namespace MpoTier1View
