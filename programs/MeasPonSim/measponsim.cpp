#include "measponsim.h"

#include "devdatamgrponemu.h"
#include "fpgainterface.h"
#include "hwdriverinterfaceponemu.h"
#include "measappcommands.h"
#include "poncommands.h"
#include "remotecommandparser.h"
#include "setuparrayitem.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupdevdata.h"
#include "setupint.h"
#include "setupstring.h"
#include "setupstringinterface.h"
#include "storageelemsmap.h"

#include <QDebug>

const char *const MeasPonSim::applicationId = "PONEMU";
const char *const MeasPonSim::fpgaImage = "fpga_ponemu.rbf";
MeasPonSim *MeasPonSim::s_instance = nullptr;

// The emulator's own rows, the storage rows whose names are checked against the storage root,
// then the framework's rows.
const remoteCommandEntry_t RemoteCommandSet[] = {
    {":APP:FACT:DEF", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasPonSim::ExecAppFactDef},
    {":CAL:DATA:ACT", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasPonSim::ExecCalDataAct},
    {":DVLP:FPGA:PRGM", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasPonSim::dvlpFpgaPrgm},
    {":DVLP:FPGA:RD?", {INT_DATA, INT_DATA, NO_PARAM, NO_PARAM}, MeasPonSim::ExecQDvlpFpgaRd},
    // the value is read by the handler, so that one that is not an unsigned number is an illegal
    // value (and values above 2^31 - 1 are written)
    {":DVLP:FPGA:WR", {INT_DATA, STRING_DATA, NO_PARAM, NO_PARAM}, MeasPonSim::ExecDvlpFpgaWr},
    {":SOUR:GPON:GTC:PCBD:PLOAM:SEND", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasPonSim::ExecSourGponGtcPcbdPloamSend},
    PON_STORAGE_COMMAND_ROWS
    MEASAPP_COMMAND_ROWS
    COMMON_COMMAND_ROWS
};

namespace {
// A setting the FPGA holds: a change the FPGA did not take (the line is gone, no answer) is
// refused, and the setting takes back the value it had, telling its clients again.
template <class Kind>
class FpgaSetting : public Kind
{
public:
    using Kind::Kind;
    bool updateHardware() override
    {
        const bool written = Kind::updateHardware();
        m_failed = m_failed || !written;
        return written;
    }
    // What the change drives besides the setting's own registers did not reach the FPGA.
    void notWritten() { m_failed = true; }

protected:
    template <class Change, class Undo>
    bool checked(Change change, Undo undo)
    {
        m_failed = false;
        const bool accepted = change();
        if (!accepted || !m_failed)
            return accepted;
        qWarning().noquote() << "(ERR) " + this->getName() + QStringLiteral(": not written to the FPGA, the value stays");
        undo();
        return false;
    }

private:
    bool m_failed = false;
};

class FpgaBool : public FpgaSetting<SetupBool>
{
public:
    using FpgaSetting<SetupBool>::FpgaSetting;
    bool setValue(bool value) override
    {
        const bool old = getValue();
        return checked([&] { return SetupBool::setValue(value); }, [&] { SetupBool::setValue(old); });
    }
};

class FpgaInt : public FpgaSetting<SetupInt>
{
public:
    using FpgaSetting<SetupInt>::FpgaSetting;
    bool forceSetValue(int value) override
    {
        const int old = getValue();
        return checked([&] { return SetupInt::forceSetValue(value); }, [&] { SetupInt::forceSetValue(old); });
    }
};

// A PLOAM message: twelve bytes, each 0..255.
class SetupPloamMessage : public FpgaSetting<SetupArrayItem>
{
public:
    SetupPloamMessage(const QString &name, QVector<QVariant> &defaults, bool changeable, bool saveable)
        : FpgaSetting<SetupArrayItem>(name, QVariant(0), 12, defaults, changeable, saveable)
    {
    }
    bool forceSetValue(QVariant value, int start, int end) override
    {
        const QList<QVariant> old = getValue();
        return isByte(value)
            && checked([&] { return SetupArrayItem::forceSetValue(value, start, end); },
                       [&] { SetupArrayItem::overrideValues(old); });
    }
    bool overrideValues(QList<QVariant> list) override
    {
        for (const QVariant &v : qAsConst(list))
            if (!isByte(v))
                return false;
        const QList<QVariant> old = getValue();
        return checked([&] { return SetupArrayItem::overrideValues(list); },
                       [&] { SetupArrayItem::overrideValues(old); });
    }

private:
    static bool isByte(const QVariant &v)
    {
        bool ok = false;
        const int n = v.toInt(&ok);
        return v.userType() == QMetaType::Int && ok && n >= 0 && n <= 255;
    }
};

QVector<QVariant> bytes(std::initializer_list<int> values)
{
    QVector<QVariant> out;
    for (int v : values)
        out << QVariant(v);
    return out;
}

// An unsigned decimal or "0x" number of a command parameter.
bool unsignedParameter(int n, quint32 &value)
{
    const QString text = MeasApp::appInstance->getParser()->GetParameter(n).toString().trimmed();
    bool ok = false;
    const qulonglong v = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toULongLong(&ok, 16)
                                                                                     : text.toULongLong(&ok, 10);
    if (!ok || v > 0xFFFFFFFFull)
        return false;
    value = quint32(v);
    return true;
}
} // namespace

MeasPonSim::MeasPonSim(const QString &appId)
    : MeasApp(appId)
{
    theSoftwareVersion = QStringLiteral("01.00");
    storSuffix = QStringLiteral(".pem");
    useAppDataFolder(QStringLiteral("/external/PONEMU"));
    m_devData = new DevDataMgrPonEmu(QStringLiteral("/norv/calibfs/ConfigFile_") + appId + QStringLiteral(".dat"));
    m_devData->setConfigVersionNumber(1);
    registerDevDataManager(m_devData);
}

MeasPonSim::~MeasPonSim()
{
    if (s_instance == this)
        s_instance = nullptr;
    delete m_driver;
    m_driver = nullptr;
    // the registered device data outlives the base, whose device-data settings read it
}

QString MeasPonSim::getGeneralInfo()
{
    return QStringLiteral("MeasPonSim / Version: ") + QStringLiteral("01.00");
}

void MeasPonSim::verifyDeviceDriver()
{
    checkDeviceDriver(QFileInfo(QStringLiteral("/dev/ponemu_drv")));
}

void MeasPonSim::loadFpga()
{
    m_driver->setFpgaEnable(1);
    if (!m_driver->loadFpgaDevice(QString::fromLatin1(fpgaImage))) {
        qCritical() << "Unable to load FPGA!";
        m_driver->setFpgaEnable(0);
    }
}

void MeasPonSim::initApp()
{
    m_driver = new HWDriverInterfacePonEmu(QStringLiteral("HWDriverInterface.") + m_appId);
    verifyDeviceDriver();
    registerDriver(m_driver);
    m_driver->setActiveApplication(m_appId);
    m_driver->openFpgaLink();
    // An FPGA reached again may have started afresh: it is told the settings again.
    connect(m_driver->fpgaLink(), &FpgaInterface::lineRestored, this, &MeasPonSim::fpgaLinkRestored,
            Qt::QueuedConnection);
    loadFpga();

    createComponents(QStringLiteral(".pem"), 0, false);
    m_driver->setDeviceData();
    restoreAppSetups(QStringLiteral("/external/PONEMU"));

    followCurrentProject(QStringLiteral("default"));
    createDBusIfcConnections();

    s_instance = this;
    m_driver->setAppInitDone();
    m_status = QStringLiteral("Running");
}

void MeasPonSim::measInit()
{
    qDebug() << "PONEMU measurement interval: " << m_measInterval << " ms";
    setMeasTimerInterval(m_measInterval);
    startMeasTimer();
}

void MeasPonSim::createStorageHideComponents()
{
    for (const char *name : {"/STOR_HIDE_DB", "/STOR_HIDE_DBM", "/STOR_HIDE_REF", "/STOR_HIDE_THRS_EVAL",
                             "/STOR_HIDE_THRS_CLAS", "/STOR_HIDE_THRS_LCTN", "/STOR_HIDE_THRS_LLMT",
                             "/STOR_HIDE_THRS_ULMT", "/STOR_HIDE_TIME", "/STOR_HIDE_WATT", "/STOR_HIDE_WLEN"})
        new SetupBool(QString::fromLatin1(name), false, true, true);
}

void MeasPonSim::createSetupComponents()
{
    m_measInterval = (new SetupDevData(QStringLiteral("/DEV_DATA_MEAS_UPD_TIME"), "measUpdTime"))->getValue().toInt();
    if (m_measInterval < 450 || m_measInterval > 2500) {
        qDebug() << "Measurement cycle time out of range: " << m_measInterval;
        m_measInterval = 750;
    }
    m_fpgaIdn = new SetupString(QStringLiteral("/FPGA_IDN"), m_driver->getFpgaIdentification(), false, false);
    m_fpgaIdn->setInhibitDefault(true);

    QVector<QVariant> zeros(12, QVariant(0));
    m_ploamMessage = new SetupPloamMessage(QStringLiteral("/SOUR_GPON_GTC_PCBD_PLOAM_DATA_MSG"), zeros, true, true);
    QVector<QVariant> msg03 = bytes({255, 3, 123, 78, 79, 82, 86, 18, 52, 86, 120, 0});
    m_templates[0] = new SetupArrayItem(QStringLiteral("/SOUR_GPON_GTC_PCBD_PLOAM_DATA_MSG_03"), QVariant(0), 12, msg03,
                                        false, false);
    QVector<QVariant> msg06 = bytes({255, 6, 255, 0, 0, 0, 0, 0, 0, 0, 1, 0});
    m_templates[1] = new SetupArrayItem(QStringLiteral("/SOUR_GPON_GTC_PCBD_PLOAM_DATA_MSG_06"), QVariant(0), 12, msg06,
                                        false, false);
    QVector<QVariant> msg21 = bytes({255, 21, 64, 18, 52, 86, 120, 154, 188, 222, 1, 144});
    m_templates[2] = new SetupArrayItem(QStringLiteral("/SOUR_GPON_GTC_PCBD_PLOAM_DATA_MSG_21"), QVariant(0), 12, msg21,
                                        false, false);
    SetupInt *count = new FpgaInt(QStringLiteral("/SOUR_GPON_GTC_PCBD_PLOAM_CNT"), 0, 0, 2147483647, 0, true, true);
    // (a template that does not reach the FPGA refuses the selection)
    m_ploamSelect = new FpgaInt(QStringLiteral("/SOUR_GPON_GTC_PCBD_PLOAM_SEL"), 0, 0, 255, 0, true, true);
    connect(m_ploamSelect, SIGNAL(setupChanged(int)), this, SLOT(onSourGponGtcPcbdPloamSelChanged(int)));
    SetupBool *olt = new FpgaBool(QStringLiteral("/SOUR_OLT_ENAB"), false, true, false);
    SetupBool *tx = new FpgaBool(QStringLiteral("/SOUR_OLT_TX_ENAB"), false, true, false);
    new SetupString(QStringLiteral("/WIN_ID"), QStringLiteral("0"), true, true);
    new SetupBoolMeasStat(QStringLiteral("/MEAS_ACT"), true);
    m_fpgaSetups = {m_ploamMessage, count, olt, tx};
}

void MeasPonSim::onSourGponGtcPcbdPloamSelChanged(int id)
{
    const int index = id == 3 ? 0 : id == 6 ? 1 : id == 21 ? 2 : -1;
    if (index < 0) {
        qDebug() << "MeasPonSim::onSourGponGtcPcbdPloamSelChanged(int id): " << " Message id " << id
                 << "is not currently supported.";
        return;
    }
    if (!m_ploamMessage->overrideValues(m_templates[index]->getValue())) {
        qWarning() << "MeasPonSim::onSourGponGtcPcbdPloamSelChanged(int id): (ERR) template" << id
                   << "not written to the FPGA";
        static_cast<FpgaInt *>(m_ploamSelect)->notWritten();
    }
}

void MeasPonSim::fpgaLinkRestored()
{
    qWarning() << "MeasPonSim::fpgaLinkRestored(): the FPGA answers again; its identification is read"
                  " and the OLT switches, the message and its count are written to it again";
    m_fpgaIdn->forceSetValue(m_driver->getFpgaIdentification());
    restoreHardwareSettings(m_fpgaSetups);
}

// ---------------------------------------------------------------------------------------------
// Standby

void MeasPonSim::prepareToStandby()
{
    qDebug() << "prepareToStandby()";
    stopMeasTimer();
    storeSetups(m_setupFilePath);
    m_driver->hwPrepareToStandby();
    m_status = QStringLiteral("ReadyForStandby");
}

void MeasPonSim::resumeFromStandby()
{
    qDebug() << "resumeFromStandby()";
    m_driver->hwResumeFromStandby();
    loadFpga();
    // the reloaded FPGA starts blank: the OLT switches, the message and its count go to it again
    restoreHardwareSettings(m_fpgaSetups);
    startMeasTimer();
    m_status = QStringLiteral("Running");
}

// ---------------------------------------------------------------------------------------------
// Remote commands

void MeasPonSim::ExecAppFactDef()
{
    SetupComponentManager::getInstance()->setToDefault();
    appInstance->getParser()->reply = QString();
}

void MeasPonSim::ExecCalDataAct()
{
    MeasApp::syncData();
    appInstance->getParser()->reply = QString();
}

void MeasPonSim::dvlpFpgaPrgm()
{
    QString reply;
    const QString fileName = appInstance->getParser()->GetParameter(0).toString();
    qDebug() << "MeasPonSim::dvlpFpgaPrgm() fileName = " << fileName;
    MeasPonSim *app = s_instance;
    const bool powered = app && (app->m_driver->readFpgaStatus() >> 8) != 0;
    qDebug() << "MeasPonSim::dvlpFpgaPrgm() amiPowerOn = " << (powered ? "true" : "false");
    if (!powered || !app->m_driver->loadFpgaDevice(fileName))
        createCommandError(reply);
    appInstance->getParser()->reply = reply;
}

void MeasPonSim::ExecQDvlpFpgaRd()
{
    QString reply;
    quint32 address = 0;
    quint32 count = 0;
    FpgaInterface *link = s_instance ? s_instance->m_driver->fpgaLink() : nullptr;
    if (!unsignedParameter(0, address) || !unsignedParameter(1, count) || address > 65535
        || quint64(address) + count >= 65536) {
        createParameterError(reply);
    } else if (address <= HWDriverInterfacePonEmu::LastControlRegister && (address % 4 != 0 || count != 1)) {
        createSettingsConflictError(reply);
    } else if (!link) {
        createCommandError(reply);
    } else if (address <= HWDriverInterfacePonEmu::LastControlRegister) {
        const quint32 value = link->read(qint32(address), 0xFFFFFFFF);
        // a read the FPGA did not answer is no register value
        if (link->lastError() != 0)
            createCommandError(reply);
        else
            reply = QString::number(value, 16);
    } else if (count > 0) {
        // one exchange for the whole block: a long block read word by word would hold the
        // process for minutes
        QVector<unsigned int> words;
        if (link->readBlock(qint32(address), count, 0xFFFF, words) != int(count)) {
            createCommandError(reply);
        } else {
            QStringList values;
            for (unsigned int w : qAsConst(words))
                values << QString::number(w, 16);
            reply = values.join(QLatin1Char(','));
        }
    }
    appInstance->getParser()->reply = reply;
}

void MeasPonSim::ExecDvlpFpgaWr()
{
    QString reply;
    quint32 address = 0;
    quint32 value = 0;
    FpgaInterface *link = s_instance ? s_instance->m_driver->fpgaLink() : nullptr;
    if (appInstance->getParser()->GetParameter(1).toString().isEmpty()) {
        reply = QStringLiteral("Parser Error: -109"); // the value is missing, as the parser says it
    } else if (!unsignedParameter(0, address) || !unsignedParameter(1, value) || address > 65535
               || (address <= HWDriverInterfacePonEmu::LastControlRegister && address % 4 != 0)) {
        createIllegalParamValueError(reply);
    } else if (!link || !link->write(qint32(address), value)) {
        createCommandError(reply);
    }
    appInstance->getParser()->reply = reply;
}

void MeasPonSim::ExecSourGponGtcPcbdPloamSend()
{
    QString reply;
    if (!s_instance || !s_instance->m_driver->sendPloamMessage(1))
        createCommandError(reply);
    appInstance->getParser()->reply = reply;
}
