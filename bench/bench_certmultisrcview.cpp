// One result refresh of the MPO Tier 1 source side's view adapter (Revo1MfsViewAdapter::
// updateResults: the 13 result reads, the margin limit of every fiber of both loss lists, the
// limits of the worst fibers and the active configuration's entries) against the same number of
// bare bus calls, in one run (viewrefreshbench.h). The served process answers losses and margins
// of 1.5 dB on 12 fibers, verdicts "PASS" and the configuration text of 12 selected fibers.
//
//   dbus-run-session -- bench_certmultisrcview [Google Benchmark flags]
#include "revo1mfsviewadapter.h"
#include "viewrefreshbench.h"

#include <memory>

namespace {

const QString stamp = QStringLiteral("t");

QVariant answer(const QString &path, const QString &method)
{
    if (method == QLatin1String("getValueComp")) {
        if (path.startsWith(QLatin1String("/LOSS_"))) {
            const bool evaluation = path.startsWith(QLatin1String("/LOSS_EVAL"));
            QVariantList list{QStringLiteral("double"), 12};
            for (int i = 0; i < 12; ++i)
                list << (evaluation ? 0.0 : 1.5);
            for (int i = 0; i < 12; ++i)
                list << 1;
            return list << 1 << stamp;
        }
        if (path.endsWith(QLatin1String("EVAL")) || path == QLatin1String("/TEST_RSLT"))
            return QVariantList{0, QStringLiteral("PASS"), 1, stamp};
        if (path == QLatin1String("/FIB_POL"))
            return QVariantList{1, QStringLiteral("A"), 1, stamp};
        return QVariantList{1.5, 1, stamp};
    }
    if (method == QLatin1String("getUpperLimit"))
        return 10.0;
    if (method == QLatin1String("getLowerLimit"))
        return 0.0;
    if (path == QLatin1String("/TEST_CFG"))
        return QStringLiteral("TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE");
    if (path == QLatin1String("/LNGT_UNIT"))
        return QStringLiteral("m");
    return QStringLiteral("850");
}

std::unique_ptr<Revo1MfsViewAdapter> adapter;

// One refresh; answers how many fibers of both loss lists show the served loss.
int refresh()
{
    adapter->updateResults();
    int valid = 0;
    for (const QVariantList &list : {adapter->lossResultsWlen1(), adapter->lossResultsWlen2()})
        for (const QVariant &fiber : list)
            valid += fiber.toMap().value(QStringLiteral("loss")).toString() == QLatin1String("1.50") ? 1 : 0;
    return valid;
}

} // namespace

int main(int argc, char **argv)
{
    const QString service = QStringLiteral("com.norv.wyx.app.revo1mfs");
    return ViewRefreshBench::main(
        argc, argv, "bench_certmultisrcview", service, answer,
        [&service] { adapter.reset(new Revo1MfsViewAdapter(service)); }, refresh, 24,
        [] {
            return adapter->worstLossResultWlen1().value(QStringLiteral("margin")).toString() == QLatin1String("1.50")
                   && adapter->lengthResult().value(QStringLiteral("length")).toString() == QLatin1String("1.5")
                   && adapter->summaryTestResult() == QLatin1String("PASS");
        },
        [] { adapter.reset(); });
}
