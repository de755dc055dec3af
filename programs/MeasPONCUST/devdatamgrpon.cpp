#include "devdatamgrpon.h"

#include "instrroot.h"

#include <QDebug>
#include <QFile>

namespace {
struct PonParam
{
    const char *key;
    quint32 size;
    DevDataMgr::devDataType type;
};

// In file order from byte 348; each parameter follows the one before it.
const PonParam ponParams[] = {
    {"acfW1", 8, DevDataMgr::DOUBLE},       {"acfW2", 8, DevDataMgr::DOUBLE},
    {"acfW3", 8, DevDataMgr::DOUBLE},       {"adcMaxW1", 4, DevDataMgr::INT32},
    {"adcMinW1", 4, DevDataMgr::INT32},     {"adcMaxW2", 4, DevDataMgr::INT32},
    {"adcMinW2", 4, DevDataMgr::INT32},     {"adcMaxW3", 4, DevDataMgr::INT32},
    {"adcMinW3", 4, DevDataMgr::INT32},     {"gr1W1", 8, DevDataMgr::DOUBLE},
    {"gr2W1", 8, DevDataMgr::DOUBLE},       {"gr3W1", 8, DevDataMgr::DOUBLE},
    {"gr4W1", 8, DevDataMgr::DOUBLE},       {"gr1W2", 8, DevDataMgr::DOUBLE},
    {"gr2W2", 8, DevDataMgr::DOUBLE},       {"gr3W2", 8, DevDataMgr::DOUBLE},
    {"gr4W2", 8, DevDataMgr::DOUBLE},       {"gr1W3", 8, DevDataMgr::DOUBLE},
    {"gr2W3", 8, DevDataMgr::DOUBLE},       {"gr3W3", 8, DevDataMgr::DOUBLE},
    {"gr4W3", 8, DevDataMgr::DOUBLE},       {"or1W1", 4, DevDataMgr::INT32},
    {"or2W1", 4, DevDataMgr::INT32},        {"or3W1", 4, DevDataMgr::INT32},
    {"or4W1", 4, DevDataMgr::INT32},        {"or1W2", 4, DevDataMgr::INT32},
    {"or2W2", 4, DevDataMgr::INT32},        {"or3W2", 4, DevDataMgr::INT32},
    {"or4W2", 4, DevDataMgr::INT32},        {"or1W3", 4, DevDataMgr::INT32},
    {"or2W3", 4, DevDataMgr::INT32},        {"or3W3", 4, DevDataMgr::INT32},
    {"or4W3", 4, DevDataMgr::INT32},        {"powValMaxW1", 8, DevDataMgr::DOUBLE},
    {"powValMinW1", 8, DevDataMgr::DOUBLE}, {"powValMaxW2", 8, DevDataMgr::DOUBLE},
    {"powValMinW2", 8, DevDataMgr::DOUBLE}, {"powValMaxW3", 8, DevDataMgr::DOUBLE},
    {"powValMinW3", 8, DevDataMgr::DOUBLE}, {"wlNumb", 2, DevDataMgr::UINT16},
    {"vW1", 2, DevDataMgr::UINT16},         {"vW2", 2, DevDataMgr::UINT16},
    {"vW3", 2, DevDataMgr::UINT16},         {"spltIntCompW1", 8, DevDataMgr::DOUBLE},
    {"spltIntCompW2", 8, DevDataMgr::DOUBLE}, {"spltIntCompW3", 8, DevDataMgr::DOUBLE},
    {"measUpdTime", 4, DevDataMgr::INT32},
};
const int ponParamCount = int(sizeof(ponParams) / sizeof(ponParams[0]));

const char *const *keyTable()
{
    static const char *table[sizeof(ponParams) / sizeof(ponParams[0])];
    for (int i = 0; i < ponParamCount; ++i)
        table[i] = ponParams[i].key;
    return table;
}
} // namespace

DevDataMgrPon::DevDataMgrPon(QString fileName)
    : DevDataMgr(fileName)
{
    quint32 offset = FirstOffset;
    for (const PonParam &p : ponParams) {
        addToParamTable(QString::fromLatin1(p.key), offset, p.size, p.type);
        offset += p.size;
    }
    QFile file(InstrumentRoot::path(fileName));
    if (file.open(QIODevice::ReadWrite)) {
        const qint64 size = file.size();
        if (size != FileSize) {
            qDebug().noquote() << QStringLiteral("PON: Resize file \"%1\" from %2 bytes to %3 bytes")
                                      .arg(fileName).arg(size).arg(FileSize);
            file.resize(FileSize);
        }
        file.close();
    }
}

DevDataMgrPon::~DevDataMgrPon() = default;

const char *const *DevDataMgrPon::keys()
{
    return keyTable();
}

int DevDataMgrPon::keyCount()
{
    return ponParamCount;
}
