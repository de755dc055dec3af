#include "devdatamgrngpon2dwdm.h"

DevDataMgrNgpon2Dwdm::DevDataMgrNgpon2Dwdm(QString fileName)
    : DevDataMgrNgpon2(fileName, Ngpon2Dwdm, QStringLiteral("NGPON2DWDM"))
{
}

DevDataMgrNgpon2Dwdm::~DevDataMgrNgpon2Dwdm() = default;
