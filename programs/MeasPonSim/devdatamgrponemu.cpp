#include "devdatamgrponemu.h"

DevDataMgrPonEmu::DevDataMgrPonEmu(const QString &fileName)
    : DevDataMgr(fileName)
{
    addToParamTable(QStringLiteral("measUpdTime"), 348, 4, INT32);
}
