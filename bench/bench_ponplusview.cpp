// One refresh of the PON extended meter's main view (the result reads of its update, through the
// GUI's result container) against the same number of bare bus calls, in one run
// (viewrefreshbench.h). The served process answers evaluations and enumerations "PASS", numbers
// 1.5 and the byte arrays seven values.
//
//   dbus-run-session -- bench_ponplusview [Google Benchmark flags]
#include "ponextendedactioncontainer.h"
#include "ponextendedresultcontainer.h"
#include "ponextendedsetupcontainer.h"
#include "viewrefreshbench.h"

#include <memory>

namespace {

QVariant answer(const QString &path, const QString &method)
{
    const bool array = path.endsWith(QLatin1String("PON_ID")) || path.endsWith(QLatin1String("SER_NUMB"));
    if (method == QLatin1String("getValueComp")) {
        const bool text = path.contains(QLatin1String("EVAL")) || path.contains(QLatin1String("TYPE"))
                          || path.contains(QLatin1String("STAT"));
        return text ? QVariantList{0, QStringLiteral("PASS"), 1, QStringLiteral("t")}
                    : QVariantList{1.5, 1, QStringLiteral("t")};
    }
    if (method == QLatin1String("getValues") && array)
        return QVariantList{78, 79, 82, 86, 48, 48, 49};
    if (method == QLatin1String("size"))
        return 7;
    if (method == QLatin1String("getResultStatus"))
        return 1;
    if (method == QLatin1String("getString"))
        return path.contains(QLatin1String("SER_NUMB")) ? QStringLiteral("8H") : QStringLiteral("7H");
    if (method == QLatin1String("getValue"))
        return false;
    if (method == QLatin1String("getAllKeys") || method == QLatin1String("getValues"))
        return QStringList();
    return QString();
}

std::unique_ptr<PONExtendedActionContainer> actions;
std::unique_ptr<PONExtendedSetupContainer> setup;
std::unique_ptr<PONExtendedResultContainer> results;

// The result reads of one update of the main view.
int refresh()
{
    int valid = 0;
    for (const char *p : {"dataGponSigLow", "powDbmWlen2", "dataGponPcbdPonId", "dataGponOltType", "dataGponOltTypeEval",
                          "dataGponOnuActnType", "dataGponOnuStat", "dataGponOnuStatEval", "dataGponPcbdOnuSerNumb",
                          "powDbmWlen1", "powEvalWlen1", "powEvalWlen2", "powDbmWlen3", "powEvalWlen3", "ilWlen2",
                          "ilEvalWlen2", "powThrsEval"}) {
        const QString text = results->property(p).toString();
        valid += text.isEmpty() || text == QLatin1String("N/A") ? 0 : 1;
        benchmark::DoNotOptimize(text.constData());
    }
    return valid;
}

} // namespace

int main(int argc, char **argv)
{
    return ViewRefreshBench::main(
        argc, argv, "bench_ponplusview", QStringLiteral("com.norv.wyx.app.ponextended"), answer,
        [] {
            actions.reset(new PONExtendedActionContainer);
            setup.reset(new PONExtendedSetupContainer(actions.get()));
            results.reset(new PONExtendedResultContainer(setup.get()));
        },
        refresh, 17,
        [] { return results->property("dataGponPcbdPonId").toString() == QLatin1String("4E 4F  52 56  30 30  31"); },
        [] {
            results.reset();
            setup.reset();
            actions.reset();
        });
}
