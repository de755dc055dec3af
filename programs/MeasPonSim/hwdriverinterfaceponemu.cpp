#include "hwdriverinterfaceponemu.h"

#include "fpgainterface.h"
#include "instrroot.h"
#include "ponemuioctl.h"

#include <QDebug>
#include <QFileInfo>

#include <cstring>

namespace {
const char *const NodePath = "/dev/ponemu_drv";
const quint32 OltEnableRegister = 280;
const quint32 PloamBufferRegister = 320;
const quint32 PloamSendRegister = 336;
const quint32 PloamCountRegister = 340;
const quint32 TxDisableRegister = 344;
const char *const PloamPrefix = "HWDriverInterfacePonEmu::writePcbdPloamDataToFpga(QString val): ";
} // namespace

HWDriverInterfacePonEmu::HWDriverInterfacePonEmu(const QString &name)
    : HWDriverInterface(name)
    , m_node(QString::fromLatin1(NodePath))
{
    HWDriverSetupFunctions.insert(QStringLiteral("/SOUR_GPON_GTC_PCBD_PLOAM_CNT"),
                                  [this](const QString &v) { return setPloamCount(v); });
    HWDriverSetupFunctions.insert(QStringLiteral("/SOUR_GPON_GTC_PCBD_PLOAM_DATA_MSG"),
                                  [this](const QString &v) { return writePcbdPloamDataToFpga(v); });
    HWDriverSetupFunctions.insert(QStringLiteral("/SOUR_OLT_ENAB"), [this](const QString &v) { return setOltEnable(v); });
    HWDriverSetupFunctions.insert(QStringLiteral("/SOUR_OLT_TX_ENAB"),
                                  [this](const QString &v) { return setOltTxEnable(v); });
    qDebug() << "HWDriverInterfacePonEmu::HWDriverSetupFunctions contains " << HWDriverSetupFunctions.size() << " entries.";
    for (auto it = HWDriverSetupFunctions.constBegin(); it != HWDriverSetupFunctions.constEnd(); ++it)
        qDebug() << "    Setup: " << it.key();
    qDebug() << "HWDriverInterfacePonEmu::HWDriverResultFunctions contains " << HWDriverResultFunctions.size()
             << " entries.";
    if (!m_node.open())
        qDebug() << "Error on opening Linux device driver " << NodePath;
}

HWDriverInterfacePonEmu::~HWDriverInterfacePonEmu()
{
    request(PONEMU_IOC_CLOSE);
    m_node.close();
    delete m_fpgaLink;
}

int HWDriverInterfacePonEmu::request(unsigned long code, void *arg)
{
    return m_node.isOpen() ? m_node.ioctl(code, arg) : -1;
}

bool HWDriverInterfacePonEmu::updateSettings(QString updateString)
{
    splitUpdateString(updateString);
    const auto it = HWDriverSetupFunctions.constFind(m_updateSetupName);
    if (it == HWDriverSetupFunctions.constEnd())
        return true;
    return it.value()(m_updateSetupValue);
}

QList<QVariant> HWDriverInterfacePonEmu::getRawResult(QString resultName)
{
    const auto it = HWDriverResultFunctions.constFind(resultName);
    return it == HWDriverResultFunctions.constEnd() ? QList<QVariant>() : it.value()();
}

void HWDriverInterfacePonEmu::setActiveApplication(const QString &name)
{
    char field[PonEmuHolderFieldSize] = {};
    const QByteArray latin = name.toLatin1().left(PonEmuHolderFieldSize - 1);
    std::memcpy(field, latin.constData(), size_t(latin.size()));
    request(PONEMU_IOC_SET_ACTIVE_APP, field);
}

bool HWDriverInterfacePonEmu::openFpgaLink()
{
    request(PONEMU_IOC_OPEN);
    if (!m_fpgaLink)
        m_fpgaLink = new FpgaInterface(QStringLiteral("ttymxc1"));
    return m_fpgaLink->open();
}

void HWDriverInterfacePonEmu::setFpgaEnable(quint8 on)
{
    request(PONEMU_IOC_FPGA_ENABLE, &on);
}

quint16 HWDriverInterfacePonEmu::readFpgaStatus()
{
    quint16 status = 0;
    request(PONEMU_IOC_FPGA_STATUS, &status);
    return status;
}

bool HWDriverInterfacePonEmu::isPlainImageName(const QString &fileName)
{
    if (fileName.isEmpty() || fileName.size() > 235 || fileName == QLatin1String(".") || fileName == QLatin1String("..")
        || fileName.startsWith(QLatin1Char('-')) || fileName.contains(QLatin1Char('/')))
        return false;
    for (const QChar c : fileName)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char('\\'))
            return false;
    return true;
}

bool HWDriverInterfacePonEmu::loadFpgaDevice(const QString &fileName)
{
    if (fileName.isEmpty()) {
        qDebug() << "Error in loadFpgaDevice(const QString& fileName): fileName cannot be empty! fileName = " << fileName;
        return false;
    }
    // the flash tool gets a file of the image folder, never a path of the caller's choice
    if (!isPlainImageName(fileName)) {
        qWarning() << "FPGA image refused: not a plain file name: " << fileName;
        return false;
    }
    const QString image = imageDirectory() + fileName;
    const QFileInfo info(InstrumentRoot::path(image));
    if (!info.isFile() || info.isSymLink()) {
        qWarning() << "FPGA image not found in the image folder: " << fileName;
        return false;
    }
    bool loaded = false;
    qint32 status = -1;
    request(PONEMU_IOC_INIT_FPGA_LOAD, &status);
    if (status != 0) {
        qDebug() << "PONEMU_INIT_FPGA_LOAD error: " << status;
    } else {
        qDebug() << "PONEMU_INIT_FPGA_LOAD sucessfully done!";
        loaded = m_fpgaLink && m_fpgaLink->load(image);
        if (!loaded)
            qWarning() << "Loading the FPGA image failed: " << image;
    }
    status = -1;
    request(PONEMU_IOC_ENABLE_FPGA, &status);
    if (status != 0) {
        qDebug() << "PONEMU_ENABLE_FPGA error: " << status;
        return false;
    }
    qDebug() << "PONEMU_ENABLE_FPGA successfully done.";
    return loaded;
}

QString HWDriverInterfacePonEmu::getFpgaIdentification()
{
    const quint32 v = m_fpgaLink ? m_fpgaLink->read(64, 0xFFFF) : 0;
    const quint32 d = m_fpgaLink ? m_fpgaLink->read(0, 0xFFFFFFFF) : 0;
    auto hex = [](quint32 n) { return QString::number(n, 16); };
    return QStringLiteral("V") + hex((v >> 8) & 255) + QLatin1Char('.') + hex(v & 255) + QStringLiteral("  ")
        + hex(d >> 16) + QLatin1Char('/') + hex((d >> 8) & 255) + QLatin1Char('/') + hex(d & 255);
}

bool HWDriverInterfacePonEmu::writeRegister(quint32 address, quint32 value)
{
    return m_fpgaLink && m_fpgaLink->write(qint32(address), value);
}

bool HWDriverInterfacePonEmu::sendPloamMessage(quint32 value)
{
    return writeRegister(PloamSendRegister, value);
}

void HWDriverInterfacePonEmu::hwPrepareToStandby()
{
    request(PONEMU_IOC_STANDBY);
}

void HWDriverInterfacePonEmu::hwResumeFromStandby()
{
    request(PONEMU_IOC_RESUME);
}

bool HWDriverInterfacePonEmu::setPloamCount(const QString &value)
{
    bool ok = false;
    const int count = value.toInt(&ok, 10);
    if (!ok)
        return false;
    return writeRegister(PloamCountRegister, quint32(count));
}

bool HWDriverInterfacePonEmu::setOltEnable(const QString &value)
{
    return writeRegister(OltEnableRegister, value == QLatin1String("1") ? 1 : 0);
}

bool HWDriverInterfacePonEmu::setOltTxEnable(const QString &value)
{
    return writeRegister(TxDisableRegister, value == QLatin1String("1") ? 0 : 1);
}

bool HWDriverInterfacePonEmu::writePcbdPloamDataToFpga(const QString &value)
{
    const QStringList parts = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (parts.size() > 16) {
        qDebug() << (QString::fromLatin1(PloamPrefix) + QStringLiteral("Number of bytes to be written exceeds FPGA memory space."));
        return false;
    }
    // every byte is checked before the first register is written: a message is never sent half
    // old, half new
    quint8 bytes[16] = {};
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const int n = parts.at(i).trimmed().toInt(&ok, 10);
        if (!ok || n > 255) {
            qDebug() << (QString::fromLatin1(PloamPrefix) + QStringLiteral("Couldn't convert data."));
            return false;
        }
        bytes[i] = quint8(n & 0xFF);
    }
    for (int w = 0; w < 4; ++w) {
        const quint32 word = (quint32(bytes[4 * w]) << 24) | (quint32(bytes[4 * w + 1]) << 16)
            | (quint32(bytes[4 * w + 2]) << 8) | quint32(bytes[4 * w + 3]);
        if (!writeRegister(PloamBufferRegister + 4 * w, word))
            return false;
    }
    return true;
}
