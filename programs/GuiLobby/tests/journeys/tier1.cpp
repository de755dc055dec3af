// Tier 1 with its partner unit on the bench, walked from the tiles.
#include "journeysupport.h"

#include <QRegularExpression>
#include <QtMath>

QList<Journey> tier1Journeys()
{
    return {
        {QStringLiteral("certnext"), config("CONFIG_DORI1ZE_RETURNLOSS", "bench"), QStringLiteral("DORI1ZE"), 0, opensOnly},
        {QStringLiteral("cert"), config("CONFIG_REVO1", "bench"), QStringLiteral("REVO1"), 0, opensOnly,
         QStringLiteral("the bench runs no first-generation Tier 1 pair: GuiCert's tile never becomes ready")},
    };
}
