#include "hwdriverinterfacerazedu.h"

#include "cfilterqdebug.h"
#include "instrroot.h"

#include <QDebug>
#include <QFile>

HWDriverInterfaceRAzedu::HWDriverInterfaceRAzedu(QString name)
    : HWDriverInterface(name)
{
    if (CFilterQDebug::flag(30)) {
        qDebug().noquote() << QStringLiteral("----------------------------------------");
        qDebug().noquote() << QStringLiteral("%1 setup functions: %2").arg(HWDriverSetupFunctions.size())
                           << QStringList(HWDriverSetupFunctions.keys()).join(QLatin1Char(' '));
        qDebug().noquote() << QStringLiteral("%1 result functions: %2").arg(HWDriverResultFunctions.size())
                           << QStringList(HWDriverResultFunctions.keys()).join(QLatin1Char(' '));
        qDebug().noquote() << QStringLiteral("----------------------------------------");
    }
}

HWDriverInterfaceRAzedu::~HWDriverInterfaceRAzedu() = default;

bool HWDriverInterfaceRAzedu::updateSettings(QString update)
{
    splitUpdateString(update);
    const auto it = HWDriverSetupFunctions.constFind(updateSetupName());
    if (it != HWDriverSetupFunctions.constEnd())
        return (this->*it.value())(updateSetupValue());
    return true;
}

QVariantList HWDriverInterfaceRAzedu::getRawResult(QString name)
{
    const auto it = HWDriverResultFunctions.constFind(name);
    if (it != HWDriverResultFunctions.constEnd())
        return (this->*it.value())();
    return QVariantList();
}

void HWDriverInterfaceRAzedu::setDeviceData() {}

DevDataMgrRAzedu::DevDataMgrRAzedu(QString fileName)
    : DevDataMgr(fileName)
{
    addToParamTable(QStringLiteral("measUpdTime"), MeasUpdTimeOffset, 4, INT32);
    QFile file(InstrumentRoot::path(fileName));
    if (file.open(QIODevice::ReadWrite)) {
        const qint64 size = file.size();
        if (size != FileSize) {
            if (CFilterQDebug::flag(30))
                qDebug().noquote() << QStringLiteral("Device data \"%1\": %2 bytes resized to %3 bytes")
                                          .arg(fileName).arg(size).arg(FileSize);
            file.resize(FileSize);
        }
        file.close();
    }
}

DevDataMgrRAzedu::~DevDataMgrRAzedu() = default;
