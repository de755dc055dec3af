#include "hwdriverinterfacepda12test.h"

#include "mpomcuinterface.h"

#include <QDebug>

#include <cstring>
#include <linux/ioctl.h>

namespace {
const char *const NodePath = "/dev/mtv410_drv";
constexpr unsigned long InitHardwareRequest = 0x6d01;
constexpr unsigned long SetActiveAppRequest = 0x40206d07;
static_assert(InitHardwareRequest == _IO('m', 1) && SetActiveAppRequest == _IOW('m', 7, char[32]),
              "requests of the MPO platform driver");
} // namespace

HWDriverInterfacePda12Test::HWDriverInterfacePda12Test(const QString &name)
    : HWDriverInterface(name)
    , m_node(QString::fromLatin1(NodePath))
{
    HWDriverSetupFunctions.insert(QStringLiteral("/RANG_AUTO"), [this](const QString &v) { return setAutoRange(v); });
    for (int fiber = 1; fiber <= 12; ++fiber)
        HWDriverSetupFunctions.insert(QStringLiteral("/RANG_VAL_FIB%1").arg(fiber),
                                      [this, fiber](const QString &v) { return setFiberRange(fiber, v); });
    qDebug() << "HWDriverInterfacePda12Test::HWDriverSetupFunctions contains " << HWDriverSetupFunctions.size()
             << " entries.";
    for (auto it = HWDriverSetupFunctions.constBegin(); it != HWDriverSetupFunctions.constEnd(); ++it)
        qDebug() << "    Setup: " << it.key();
    qDebug() << "HWDriverInterfacePda12Test::HWDriverResultFunctions contains " << HWDriverResultFunctions.size()
             << " entries.";
    if (!m_node.open())
        qDebug() << "---> Error on opening Linux device driver " << NodePath;
}

HWDriverInterfacePda12Test::~HWDriverInterfacePda12Test()
{
    delete m_mcuLink;
    m_node.close();
}

bool HWDriverInterfacePda12Test::updateSettings(QString updateString)
{
    splitUpdateString(updateString);
    const auto it = HWDriverSetupFunctions.constFind(m_updateSetupName);
    if (it == HWDriverSetupFunctions.constEnd()) {
        qDebug() << "HWDriverInterfacePda12Test::updateSettings(): No function entry for setup " << m_updateSetupName;
        return true;
    }
    return it.value()(m_updateSetupValue);
}

QList<QVariant> HWDriverInterfacePda12Test::getRawResult(QString resultName)
{
    const auto it = HWDriverResultFunctions.constFind(resultName);
    if (it == HWDriverResultFunctions.constEnd()) {
        qDebug() << "HWDriverInterfacePda12Test::getRawResult(): No function entry for result " << resultName;
        return {};
    }
    return it.value()();
}

void HWDriverInterfacePda12Test::initHardware()
{
    qDebug() << "HWDriverInterfacePda12Test::initHardware()";
    if (m_node.isOpen())
        m_node.ioctl(InitHardwareRequest);
    m_mcuLink = new MpoMcuInterface(QString::fromLatin1(NodePath), QStringLiteral("PDA12TEST"), MpoMcuInterface::MPO_MCU_RX);
    m_mcuLink->openMcuPort();
    connect(m_mcuLink, &MpoMcuInterface::atomicCommandFinished, this,
            &HWDriverInterfacePda12Test::evaluateAtomicCommandResponse);
    connect(m_mcuLink, &MpoMcuInterface::triggerCommandFinished, this,
            &HWDriverInterfacePda12Test::triggerCommandFinished);
}

void HWDriverInterfacePda12Test::setActiveApplication(const QString &name)
{
    qDebug() << "Set active Application: " << name;
    char field[32] = {};
    const QByteArray latin = name.toLatin1().left(31);
    std::memcpy(field, latin.constData(), size_t(latin.size()));
    if (m_node.isOpen())
        m_node.ioctl(SetActiveAppRequest, field);
}

bool HWDriverInterfacePda12Test::send(int command, uchar objectId, const QVector<int> &params)
{
    if (!m_mcuLink)
        return false;
    return m_mcuLink->sendCommand(MpoMcuInterface::mpoMcuCommand_t(command), params, objectId);
}

void HWDriverInterfacePda12Test::sendCalibrationData()
{
    send(MpoMcuInterface::MPO_P_T, 0, {int(m_calibrationBlock.adcMax), int(m_calibrationBlock.adcMin)});
    for (int fiber = 1; fiber <= 12; ++fiber) {
        const qint32 *o = m_calibrationBlock.offset[fiber - 1];
        send(MpoMcuInterface::MPO_P_O, uchar(fiber), {o[0], o[1], o[2], o[3]});
    }
    send(MpoMcuInterface::MPO_SYS_E, 1, {1});
}

bool HWDriverInterfacePda12Test::setAutoRange(const QString &value)
{
    m_autoRangeActive = value != QLatin1String("0");
    return send(MpoMcuInterface::MPO_P_A, 0, {m_autoRangeActive ? 1 : 0});
}

bool HWDriverInterfacePda12Test::setFiberRange(int fiber, const QString &value)
{
    if (m_autoRangeActive) {
        qDebug() << "Auto ranging is active, unable to set Range " << value << " for fiber " << fiber;
        return false;
    }
    bool ok = false;
    const int range = value.toInt(&ok, 10);
    if (!ok)
        return false;
    return send(MpoMcuInterface::MPO_P_R, uchar(fiber), {range});
}

void HWDriverInterfacePda12Test::startOffsetRangeMeasurement()
{
    send(MpoMcuInterface::MPO_P_K, 0);
}

void HWDriverInterfacePda12Test::requestOffsetRanges()
{
    send(MpoMcuInterface::MPO_P_k, 0);
}

void HWDriverInterfacePda12Test::startPdaTest()
{
    send(MpoMcuInterface::MPO_P_C, 0);
}

void HWDriverInterfacePda12Test::requestPdaTestResults()
{
    send(MpoMcuInterface::MPO_P_c, 0);
    send(MpoMcuInterface::MPO_P_L, 0);
    send(MpoMcuInterface::MPO_P_r, 0);
    send(MpoMcuInterface::MPO_SYS_E, 1, {3});
}

bool HWDriverInterfacePda12Test::resumeMcuLink()
{
    if (m_mcuLink)
        m_mcuLink->resumeFromStandby();
    return true;
}

void HWDriverInterfacePda12Test::evaluateAtomicCommandResponse(QString key)
{
    QList<QVariant> list;
    list << (m_mcuLink->m_ackReceived ? key : QStringLiteral("NACK"));
    for (int v : qAsConst(m_mcuLink->m_resultVector))
        list << v;
    emit atomicResultAvailable(list);
    m_mcuLink->processQueuedCommand();
}
