#include "hwdriverinterfaceponextended.h"

#include "fpgainterface.h"
#include "setupcomponentmanager.h"
#include "setupdevdata.h"

#include <QDebug>

#include <cstring>

namespace {
const char *const nodePath = "/dev/kpv430_drv";
const char *const fpgaTty = "ttymxc1";

int devDataInt(const QString &path)
{
    auto *setup = qobject_cast<SetupDevData *>(SetupComponentManager::getInstance()->getSetupItemPtr(path));
    return setup ? setup->getValue().toInt() : 0;
}

} // namespace

HWDriverInterfacePonExtended::HWDriverInterfacePonExtended(QString name)
    : HWDriverInterface(name)
    , m_node(QString::fromLatin1(nodePath))
{
    m_setupFunctions.insert(QStringLiteral("/DVLP_APD_DAC_VAL"), &HWDriverInterfacePonExtended::setApdDacValue);
    m_setupFunctions.insert(QStringLiteral("/DVLP_FPGA_PWR_ENAB"), &HWDriverInterfacePonExtended::setFpgaPowerEnable);
    m_setupFunctions.insert(QStringLiteral("/DVLP_MODE_ENAB"), &HWDriverInterfacePonExtended::setDeveloperModeEnable);
    m_setupFunctions.insert(QStringLiteral("/DVLP_MUX_PATH_SEL"), &HWDriverInterfacePonExtended::setMuxPathSel);
    m_setupFunctions.insert(QStringLiteral("/FPGA_PEAK_DTCT_ENAB"),
                            &HWDriverInterfacePonExtended::setFpgaPeakDetectEnable);
    m_setupFunctions.insert(QStringLiteral("/RANG_AUTO"), &HWDriverInterfacePonExtended::setAutoRange);
    m_setupFunctions.insert(QStringLiteral("/RANG_VAL_WLEN1"), &HWDriverInterfacePonExtended::setRangeWlen1);
    m_setupFunctions.insert(QStringLiteral("/RANG_VAL_WLEN2"), &HWDriverInterfacePonExtended::setRangeWlen2);
    m_setupFunctions.insert(QStringLiteral("/RANG_VAL_WLEN3"), &HWDriverInterfacePonExtended::setRangeWlen3);
    m_setupFunctions.insert(QStringLiteral("/SENS_DATA_GPON_PCBD_CAPT_MSG_IDS"),
                            &HWDriverInterfacePonExtended::setPcbdCaptureMsgIds);
    if (!m_node.open())
        qCritical().noquote() << QStringLiteral("Error on opening Linux device driver ") + QString::fromLatin1(nodePath);
}

HWDriverInterfacePonExtended::~HWDriverInterfacePonExtended()
{
    request(KPV430_STOP);
    m_node.close();
    delete m_fpga;
    m_fpga = nullptr;
}

int HWDriverInterfacePonExtended::request(unsigned long code, void *arg)
{
    return m_node.ioctl(code, arg);
}

bool HWDriverInterfacePonExtended::updateSettings(QString updateString)
{
    splitUpdateString(updateString);
    const auto it = m_setupFunctions.constFind(m_updateSetupName);
    if (m_setupFunctions.isEmpty() || it == m_setupFunctions.constEnd())
        return true;
    return (this->*it.value())(m_updateSetupValue);
}

QList<QVariant> HWDriverInterfacePonExtended::getRawResult(QString resultName)
{
    const auto it = m_rawResultFunctions.constFind(resultName);
    return it == m_rawResultFunctions.constEnd() ? QList<QVariant>() : (this->*it.value())();
}

bool HWDriverInterfacePonExtended::sendInt(unsigned long code, const QString &value)
{
    bool ok = false;
    qint32 v = value.toInt(&ok, 10);
    if (!ok)
        return false;
    request(code, &v);
    return true;
}

bool HWDriverInterfacePonExtended::sendFlag(unsigned long code, const QString &value)
{
    quint8 flag = value == QLatin1String("0") ? 0 : 1;
    request(code, &flag);
    return true;
}

bool HWDriverInterfacePonExtended::setRange(int wavelength, const QString &value)
{
    bool ok = false;
    const int range = value.toInt(&ok, 10);
    if (!ok)
        return false;
    RangeValueRecord record{wavelength, range};
    request(KPV430_SET_RANGE, &record);
    return true;
}

bool HWDriverInterfacePonExtended::setApdDacValue(QString value) { return sendInt(KPV430_SET_APD_DAC_VALUE, value); }
bool HWDriverInterfacePonExtended::setFpgaPowerEnable(QString value) { return sendFlag(KPV430_SET_FPGA_POWER, value); }
bool HWDriverInterfacePonExtended::setDeveloperModeEnable(QString value) { return sendFlag(KPV430_SET_DEVELOPER, value); }
bool HWDriverInterfacePonExtended::setMuxPathSel(QString value) { return sendInt(KPV430_SET_MUX_PATH, value); }
bool HWDriverInterfacePonExtended::setAutoRange(QString value) { return sendFlag(KPV430_SET_RANGE_AUTO, value); }
bool HWDriverInterfacePonExtended::setRangeWlen1(QString value) { return setRange(1, value); }
bool HWDriverInterfacePonExtended::setRangeWlen2(QString value) { return setRange(2, value); }
bool HWDriverInterfacePonExtended::setRangeWlen3(QString value) { return setRange(3, value); }

bool HWDriverInterfacePonExtended::setFpgaPeakDetectEnable(QString value)
{
    bool ok = false;
    const uint v = value.toUInt(&ok, 10);
    if (!ok)
        return false;
    if (m_fpga)
        m_fpga->write(0x204, v);
    return true;
}

bool HWDriverInterfacePonExtended::setPcbdCaptureMsgIds(QString value)
{
    // A bus client may send any text: ids that are no numbers are skipped, missing ones are 0.
    const QStringList parts = value.split(QLatin1Char(','));
    QVector<quint32> ids;
    bool lastOk = false;
    for (const QString &part : parts) {
        const int id = part.trimmed().toInt(&lastOk, 10);
        if (lastOk)
            ids << (quint32(id) & 0xFF);
    }
    ids.resize(8);
    if (m_fpga) {
        m_fpga->write(0x100, ids[0] << 24 | ids[1] << 16 | ids[2] << 8 | ids[3]);
        m_fpga->write(0x104, ids[4] << 24 | ids[5] << 16 | ids[6] << 8 | ids[7]);
    }
    return lastOk;
}

void HWDriverInterfacePonExtended::setDeviceData()
{
    qDebug().noquote() << "Perform setDeviceData()";
    ApdDacRecord apd{devDataInt(QStringLiteral("/DEV_DATA_APD_DAC_VAL_OP1")),
                     devDataInt(QStringLiteral("/DEV_DATA_APD_DAC_VAL_OP2")),
                     devDataInt(QStringLiteral("/DEV_DATA_APD_ADC_CRTC")),
                     devDataInt(QStringLiteral("/DEV_DATA_MEAS_UPD_TIME"))};
    request(KPV430_SET_APD_DAC, &apd);

    RangeCalibrationRecord record;
    std::memset(&record, 0, sizeof(record));
    for (int w = 0; w < 3; ++w)
        for (int r = 0; r < 4; ++r)
            record.wlen[w].offset[r] = devDataInt(QStringLiteral("/DEV_DATA_OR%1_WLEN%2").arg(r + 1).arg(w + 1));
    const int count = devDataInt(QStringLiteral("/DEV_DATA_SENS_WLEN_NUMB"));
    const int min1 = devDataInt(QStringLiteral("/DEV_DATA_ADC_MIN_WLEN1"));
    const int min3 = devDataInt(QStringLiteral("/DEV_DATA_ADC_MIN_WLEN3"));
    const int max1 = devDataInt(QStringLiteral("/DEV_DATA_ADC_MAX_WLEN1"));
    const int max3 = devDataInt(QStringLiteral("/DEV_DATA_ADC_MAX_WLEN3"));
    for (int r = 0; r < 4; ++r) {
        record.wlen[0].adcMin[r] = min1;
        record.wlen[0].adcMax[r] = max1;
        if (r < 3) {
            record.wlen[2].adcMin[r] = min3;
            record.wlen[2].adcMax[r] = max3;
        }
    }
    for (int r = 0; r < 4; ++r)
        record.wlen[1].adcMin[r] = devDataInt(QStringLiteral("/DEV_DATA_ADC_MIN_R%1_WLEN2").arg(r + 1));
    for (int r = 0; r < 4; ++r)
        record.wlen[1].adcMax[r] = devDataInt(QStringLiteral("/DEV_DATA_ADC_MAX_R%1_WLEN2").arg(r + 1));
    record.wlen[0].rangeCount = record.wlen[1].rangeCount = 4;
    record.wlen[2].rangeCount = 3;
    record.wlen[0].present = record.wlen[1].present = 1;
    record.wlen[2].present = count > 2 ? 1 : 0;
    request(KPV430_SET_DEV_DATA, &record);
}

bool HWDriverInterfacePonExtended::loadFpgaDevice(const QString &fileName)
{
    if (fileName.isEmpty()) {
        qDebug().noquote() << "Error in loadFpgaDevice(const QString& fileName): fileName cannot be empty! fileName = \""
                                  + fileName + "\"";
        return false;
    }
    qint32 status = 0;
    bool loaded = false;
    if (request(KPV430_INIT_FPGA_LOAD, &status) != 0 && status == 0)
        status = -1; // a refused request reports no status: it is no success
    if (status != 0) {
        qDebug().noquote() << "KPV430_INIT_FPGA_LOAD error: " + QString::number(status);
    } else {
        qDebug().noquote() << "KPV430_INIT_FPGA_LOAD sucessfully done!";
        loaded = m_fpga && m_fpga->load(fileName);
    }
    status = 0;
    if (request(KPV430_ENABLE_FPGA, &status) != 0 && status == 0)
        status = -1;
    if (status != 0) {
        qDebug().noquote() << "KPV430_ENABLE_FPGA error: " + QString::number(status);
        return false;
    }
    qDebug().noquote() << "KPV430_ENABLE_FPGA successfully done.";
    return loaded;
}

bool HWDriverInterfacePonExtended::initFpgaInterface()
{
    request(KPV430_START);
    if (!m_fpga)
        m_fpga = new FpgaInterface(QString::fromLatin1(fpgaTty));
    return m_fpga->open();
}

void HWDriverInterfacePonExtended::closeFpgaInterface()
{
    request(KPV430_STOP);
    if (m_fpga)
        m_fpga->close();
    delete m_fpga;
    m_fpga = nullptr;
}

void HWDriverInterfacePonExtended::enableFpgaPower(bool on)
{
    quint8 flag = on ? 1 : 0;
    request(KPV430_SET_FPGA_POWER, &flag);
}

HwStatusRecord HWDriverInterfacePonExtended::getHwStatus()
{
    HwStatusRecord record;
    std::memset(&record, 0, sizeof(record));
    if (request(KPV430_GET_HW_STATUS, &record) != 0)
        std::memset(&record, 0, sizeof(record)); // not valid
    return record;
}

void HWDriverInterfacePonExtended::prepareHwForStandby() { request(KPV430_STANDBY); }
void HWDriverInterfacePonExtended::resumeHwFromStandby() { request(KPV430_RESUME); }
void HWDriverInterfacePonExtended::requestMeasData() { request(KPV430_REQ_MEAS_DATA); }
void HWDriverInterfacePonExtended::resetBurstIntegrator() { request(KPV430_RESET_BURST_INTEGRATOR); }

bool HWDriverInterfacePonExtended::getMeasData(MeasDataRecord &record)
{
    std::memset(&record, 0, sizeof(record));
    if (request(KPV430_GET_MEAS_DATA, &record) == 0)
        return true;
    std::memset(&record, 0, sizeof(record));
    return false;
}

qint32 HWDriverInterfacePonExtended::getAdcValue()
{
    qint32 value = 0;
    if (request(KPV430_GET_ADC_VALUE, &value) != 0)
        value = 0;
    return value;
}

void HWDriverInterfacePonExtended::setOffsetValues(const WlenOffsetRecord &record)
{
    WlenOffsetRecord copy = record;
    request(KPV430_SET_OFFSETS, &copy);
}

void HWDriverInterfacePonExtended::updateApdDac(qint32 op2, qint32 op2Limit)
{
    const qint32 op1 = devDataInt(QStringLiteral("/DEV_DATA_APD_DAC_VAL_OP1"));
    const qint32 correction = devDataInt(QStringLiteral("/DEV_DATA_APD_ADC_CRTC"));
    const qint32 updateTime = devDataInt(QStringLiteral("/DEV_DATA_MEAS_UPD_TIME"));
    if (op1 < op2Limit) {
        ApdDacRecord record{op1, op2, correction, updateTime};
        request(KPV430_SET_APD_DAC, &record);
        request(KPV430_UPDATE_APD_DAC);
    } else {
        qDebug() << "OP1 value : " << op1 << " is greater than OP2 max: " << op2Limit << " . DAC not updated!";
    }
}

void HWDriverInterfacePonExtended::setHolderName(const QString &name)
{
    char field[KPV430_HOLDER_SIZE];
    std::memset(field, 0, sizeof(field));
    const QByteArray latin = name.toLatin1().left(int(KPV430_HOLDER_SIZE) - 1);
    std::memcpy(field, latin.constData(), size_t(latin.size()));
    request(KPV430_SET_HOLDER, field);
}

QString HWDriverInterfacePonExtended::getHolderName()
{
    char field[KPV430_HOLDER_SIZE];
    std::memset(field, 0, sizeof(field));
    if (request(KPV430_GET_HOLDER, field) != 0)
        return QString();
    field[KPV430_HOLDER_SIZE - 1] = '\0';
    return QString::fromLatin1(field);
}

QString HWDriverInterfacePonExtended::getFpgaIdentification()
{
    const quint32 version = m_fpga ? m_fpga->read(0x40, 0xFFFF) : 0;
    const quint32 id = m_fpga ? m_fpga->read(0x0, 0xFFFFFFFF) : 0;
    return QStringLiteral("V%1.%2  %3/%4/%5")
        .arg((version >> 8) & 0xFF, 0, 16).arg(version & 0xFF, 0, 16)
        .arg(id >> 16, 0, 16).arg((id >> 8) & 0xFF, 0, 16).arg(id & 0xFF, 0, 16);
}

qint32 HWDriverInterfacePonExtended::getPcbdBipCount()
{
    return m_fpga ? qint32(m_fpga->read(0x4, 0xFFFF)) : 0;
}

bool HWDriverInterfacePonExtended::isPcbdSynced()
{
    return m_fpga && m_fpga->read(0x10, 3) == 1;
}
