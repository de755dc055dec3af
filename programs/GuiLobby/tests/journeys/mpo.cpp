// MPO Tier 1, the MPO power meter and the MPO source, walked from their tiles.
#include "journeysupport.h"

#include <QRegularExpression>
#include <QtMath>

namespace {

// The MPO power meter: the far end's light per fiber on the MPO MCU simulator, fiber 1 known.
MeterJob mpoMeter(double power)
{
    auto light = [=](InstrumentRun &run, bool dark) {
        QString line = QStringLiteral("far 850 %1").arg(dark ? -80.0 : power);
        for (int fiber = 2; fiber <= 12; ++fiber)
            line += QStringLiteral(" %1").arg(-20 - fiber);
        const QString answer = run.socketLine(QStringLiteral("mpomcusim.sock"), line);
        return answer.startsWith(QLatin1String("OK")) ? answer : QStringLiteral("ERR ") + answer;
    };
    return MeterJob{QStringLiteral("/POW_DBM_WLEN1"), light, power, true};
}

} // namespace

QList<Journey> mpoJourneys()
{
    return {
        {QStringLiteral("certmulti"), config("CONFIG_REVO1MFR", "mpomcu"), QStringLiteral("REVO1MFR"), 0, opensOnly},
        {QStringLiteral("multipower"), config("CONFIG_REVO1MFR", "mpomcu"), QStringLiteral("MPOPOW"), 1, mpoMeter(-17.37)},
        {QStringLiteral("certmultisrc"), config("CONFIG_REVO1MFS", "mpomcu"), QStringLiteral("REVO1MFS"), 0, opensOnly,
         QStringLiteral("the MPO source side stays initializing: its tile never becomes ready")},
        {QStringLiteral("multisource"), config("CONFIG_REVO1MFS", "mpomcu"), QStringLiteral("MPOSOURCE"), 1, opensOnly, QString(),
         QStringLiteral("GuiMultiSource shows its wavelength as a grey \"0 nm\"")},
    };
}
