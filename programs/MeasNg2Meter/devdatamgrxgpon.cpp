#include "devdatamgrxgpon.h"

DevDataMgrXgpon::DevDataMgrXgpon(QString fileName)
    : DevDataMgrNgpon2(fileName, Xgpon, QStringLiteral("XGPON"))
{
}

DevDataMgrXgpon::~DevDataMgrXgpon() = default;
