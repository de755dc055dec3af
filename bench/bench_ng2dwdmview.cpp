// One 500 ms refresh of the NG-PON2 DWDM meter's main view (the five powers, the five verdicts
// and the threshold-set text, read through Ngpon2KestovaViewAdapter) against the same number of
// bare bus calls, in one run (viewrefreshbench.h). The served process answers powers of
// -12.5 dBm, verdicts "PASS" and the set text "2.1".
//
//   dbus-run-session -- bench_ng2dwdmview [Google Benchmark flags]
#include "ngpon2kestovaviewadapter.h"
#include "viewrefreshbench.h"

#include <memory>

namespace {

QVariant answer(const QString &path, const QString &method)
{
    if (method == QLatin1String("getValueComp"))
        return path.contains(QLatin1String("EVAL")) ? QVariantList{1, QStringLiteral("PASS"), 1, QStringLiteral("t")}
                                                   : QVariantList{-12.5, 1, QStringLiteral("t")};
    return QStringLiteral("2.1");
}

std::unique_ptr<Ngpon2KestovaViewAdapter> adapter;

// The reads of one refresh of the main page: verdict and power of each input, the set's text.
int refresh()
{
    int valid = 0;
    for (const char *p : {"powerEvalWlen1", "powerLevelWlen1", "powerEvalWlen2", "powerLevelWlen2", "powerEvalWlen3",
                          "powerLevelWlen3", "powerEvalWlen4", "powerLevelWlen4", "powerEvalWlen5", "powerLevelWlen5",
                          "thrsInfo"}) {
        const QString text = adapter->property(p).toString();
        valid += text.isEmpty() || text == QLatin1String("N/A") ? 0 : 1;
        benchmark::DoNotOptimize(text.constData());
    }
    return valid;
}

} // namespace

int main(int argc, char **argv)
{
    const QString service = QStringLiteral("com.norv.wyx.app.ngpon2dwdm");
    return ViewRefreshBench::main(
        argc, argv, "bench_ng2dwdmview", service, answer,
        [&service] { adapter.reset(new Ngpon2KestovaViewAdapter(service)); }, refresh, 11,
        [] {
            return adapter->property("powerLevelWlen3").toString() == QLatin1String("-12.50")
                   && adapter->property("powerEvalWlen5").toString() == QLatin1String("PASS");
        },
        [] { adapter.reset(); });
}
