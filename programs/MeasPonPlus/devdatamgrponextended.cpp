#include "devdatamgrponextended.h"

#include "instrroot.h"

#include <QDebug>
#include <QFile>

namespace {
using P = DevDataMgrPonExtended::Parameter;
constexpr auto D = DevDataMgr::DOUBLE;
constexpr auto I = DevDataMgr::INT32;
constexpr auto U = DevDataMgr::UINT16;

constexpr P table[] = {
    {"acfW1", 8, D}, {"acfW2", 8, D}, {"acfW3", 8, D},
    {"adcMaxW1", 4, I}, {"adcMinW1", 4, I}, {"apdAdcCrtc", 4, I},
    {"adcR1MaxW2", 4, I}, {"adcR2MaxW2", 4, I}, {"adcR3MaxW2", 4, I},
    {"adcR1MinW2", 4, I}, {"adcR2MinW2", 4, I}, {"adcR3MinW2", 4, I},
    {"adcMaxW3", 4, I}, {"adcMinW3", 4, I},
    {"gr1W1", 8, D}, {"gr2W1", 8, D}, {"gr3W1", 8, D}, {"gr4W1", 8, D},
    {"gr1W2", 8, D}, {"gr2W2", 8, D}, {"gr3W2", 8, D}, {"gr4W2", 8, D},
    {"gr1W3", 8, D}, {"gr2W3", 8, D}, {"gr3W3", 8, D}, {"gr4W3", 8, D},
    {"or1W1", 4, I}, {"or2W1", 4, I}, {"or3W1", 4, I}, {"or4W1", 4, I},
    {"or1W2", 4, I}, {"or2W2", 4, I}, {"or3W2", 4, I}, {"or4W2", 4, I},
    {"or1W3", 4, I}, {"or2W3", 4, I}, {"or3W3", 4, I}, {"or4W3", 4, I},
    {"powValMaxW1", 8, D}, {"powValMinW1", 8, D}, {"powValMaxW2", 8, D},
    {"powValMinW2", 8, D}, {"powValMaxW3", 8, D}, {"powValMinW3", 8, D},
    {"wlNumb", 2, U}, {"vW1", 2, U}, {"vW2", 2, U}, {"vW3", 2, U},
    {"measUpdTime", 4, I}, {"dacOp1", 4, I}, {"dacOp2", 4, I},
    {"apdTempLSB", 8, D}, {"apdBiasVltgLSB", 8, D},
    {"spltIntCompW1", 8, D}, {"spltIntCompW2", 8, D}, {"spltIntCompW3", 8, D},
    {"dacOp2Max", 4, I}, {"apdCurrLsb", 8, D}, {"apdTempCoef", 8, D}, {"dacVltgLsb", 8, D},
    {"tcal", 8, D}, {"ucm", 8, D}, {"minValDataRxWlen2", 8, D},
    {"powLossValMaxWlen1Id", 8, D}, {"powLossValMinWlen1Id", 8, D},
    {"powLossValMaxWlen2Id", 8, D}, {"powLossValMinWlen2Id", 8, D},
    {"powLossValMaxWlen3Id", 8, D}, {"powLossValMinWlen3Id", 8, D},
    {"adcR4MaxW2", 4, I}, {"adcR4MinW2", 4, I},
    {"gainRang2CompValWlen2Id", 8, D}, {"gainRang2CompRefWlen2Id", 8, D},
    {"minTcalId", 8, D}, {"showWrmpScrnId", 4, I}, {"acfXgsWlen1Id", 8, D}, {"xgsWlen1Id", 2, U},
    {"levDiff23Id", 8, D}, {"levDiff32Id", 8, D}, {"or4NsnsW2", 4, I}, {"powValNsnsMinW2", 8, D},
    {"pdLcorP23", 8, D}, {"pdLcorCrv", 8, D}, {"pdLcorFctr", 8, D}, {"pdTcorCrv", 8, D}, {"pdTcorAmpl", 8, D},
};
constexpr int tableSize = int(sizeof(table) / sizeof(table[0]));
static_assert(tableSize == 86, "the head has 86 parameters");

constexpr quint32 tableBytes()
{
    quint32 sum = 0;
    for (const P &p : table)
        sum += p.size;
    return sum;
}
static_assert(DevDataMgrPonExtended::FirstOffset + tableBytes() == DevDataMgrPonExtended::FileSize,
              "the parameters end where the file ends");
} // namespace

DevDataMgrPonExtended::DevDataMgrPonExtended(QString fileName)
    : DevDataMgr(fileName)
{
    quint32 offset = FirstOffset;
    for (const Parameter &p : table) {
        addToParamTable(QString::fromLatin1(p.key), offset, p.size, p.type);
        offset += p.size;
    }
    QFile file(InstrumentRoot::path(fileName));
    if (file.open(QIODevice::ReadWrite)) {
        const qint64 size = file.size();
        if (size != FileSize) {
            qDebug().noquote() << QStringLiteral("PONEXTENDED: Resize file \"%1\" from %2 bytes to %3 bytes")
                                      .arg(fileName).arg(size).arg(FileSize);
            file.resize(FileSize);
        }
        file.close();
    }
}

DevDataMgrPonExtended::~DevDataMgrPonExtended() = default;

const DevDataMgrPonExtended::Parameter *DevDataMgrPonExtended::parameters()
{
    return table;
}

int DevDataMgrPonExtended::parameterCount()
{
    return tableSize;
}
