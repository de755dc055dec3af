#include "dori1zeviewadapter.h"
#include "dori1zeviewadapter_p.h"

#include "cablemanagementmodel.h"
#include "cablemodel.h"
#include "dbusconnector.h"
#include "doublevalueformatter.h"
#include "enumvalue.h"
#include "mapdatamodelitem.h"
#include "remotecommandinterface.h"
#include "resultdoubleinterface.h"
#include "resultenuminterface.h"
#include "setuparrayiteminterface.h"
#include "setupboolinterface.h"
#include "setupdoubleinterface.h"
#include "setupenuminterface.h"
#include "setupmaplistinterface.h"
#include "setupmapmapiteminterface.h"
#include "setupstringinterface.h"
#include "stringvalue.h"
#include "testconfigurationmodel.h"
#include "viewlog_p.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QTimer>

#include <cmath>

namespace {
// The paths of the thirty results, in the order of Tier1ViewAdapter::Result.
QString resultPath(int n)
{
    static const char *const fixed[] = {"/FIB_LNGT", "/FIB_LNGT_THRS_EVAL", "/FIB_LNGT_MRGN"};
    if (n < 3)
        return QLatin1String(fixed[n]);
    if (n == Tier1ViewAdapter::TestRslt)
        return QStringLiteral("/TEST_RSLT");
    if (n > Tier1ViewAdapter::TestRslt)
        return QStringLiteral("/THRS_PASS_WLEN%1").arg(n - Tier1ViewAdapter::TestRslt);
    // four groups of four per direction: loss, evaluation, margin; fiber 1 and 2 at both wavelengths
    const int k = n - 3;
    const bool rl = k >= 12;
    const int group = (k % 12) / 4;
    const int fiber = (k % 4) / 2 + 1;
    const int wavelength = k % 2 + 1;
    const QString direction = QLatin1String(rl ? "RL" : "LR");
    if (group == 2)
        return QStringLiteral("/POW_THRS_EVAL_MRGN_%1_FIB%2_WLEN%3").arg(direction).arg(fiber).arg(wavelength);
    return QStringLiteral("/POW_DB_%1_FIB%2_WLEN%3%4")
        .arg(direction)
        .arg(fiber)
        .arg(wavelength)
        .arg(QLatin1String(group == 1 ? "_EVAL" : ""));
}

bool isEnumResult(int n)
{
    return n == Tier1ViewAdapter::FibLngtThrsEval || (n >= Tier1ViewAdapter::PowLrFib1Wlen1Eval && n <= Tier1ViewAdapter::PowLrFib2Wlen2Eval)
        || (n >= Tier1ViewAdapter::PowRlFib1Wlen1Eval && n <= Tier1ViewAdapter::PowRlFib2Wlen2Eval)
        || n == Tier1ViewAdapter::TestRslt;
}

} // namespace

Tier1ViewAdapter::Tier1ViewAdapter(const QString &measAppService)
    : ViewAdapter(measAppService)
    , m_lengthFormatter(new DoubleValueFormatter(0, 1, false))
    , m_lossFormatter(new DoubleValueFormatter(0, 2, false))
{
    const QDBusConnection bus = DBusConnector::getInstance()->getDBusConnection();
    m_command = new RemoteCommandInterface(measAppService, QStringLiteral("/MEAS_APPL_OBJ"), bus, this);
    for (int n = 0; n < ResultCount; ++n) {
        if (isEnumResult(n))
            m_enumResults[n] = new ResultEnumInterface(measAppService, resultPath(n), bus, this);
        else
            m_doubleResults[n] = new ResultDoubleInterface(measAppService, resultPath(n), bus, this);
    }

    auto boolean = [&](const char *path, auto target) {
        auto *proxy = new SetupBoolInterface(measAppService, QLatin1String(path), bus, this);
        connect(proxy, &SetupBoolInterface::setupChanged, this, target);
        return proxy;
    };
    auto enumeration = [&](const char *path, auto target) {
        auto *proxy = new SetupEnumInterface(measAppService, QLatin1String(path), bus, this);
        connect(proxy, &SetupEnumInterface::setupChanged, this, target);
        return proxy;
    };
    using A = Tier1ViewAdapter;
    m_autoTestErrCode = enumeration("/AUTO_TEST_ERR_CODE", &A::TIER1_SETUP_SLOT(AutoTestErrCodeChanged));
    m_autoTestRsltAvlb = boolean("/AUTO_TEST_RSLT_AVLB", &A::TIER1_SETUP_SLOT(AutoTestRsltAvlbChanged));
    m_autoTestRsltSvd = boolean("/AUTO_TEST_RSLT_SVD", &A::isTestResultSavedChanged);
    m_autoTestStat = enumeration("/AUTO_TEST_STAT", &A::TIER1_SETUP_SLOT(AutoTestStatChanged));
    m_cblList = new SetupMapListInterface(measAppService, QStringLiteral("/CBL_LIST"), bus, this);
    m_devType = enumeration("/DEV_TYPE", &A::deviceTypeChanged);
    m_instCnct = boolean("/INST_CNCT", &A::TIER1_SETUP_SLOT(InstCnctChanged));
    m_instCnctSwap = boolean("/INST_CNCT_SWAP", &A::TIER1_SETUP_SLOT(InstCnctSwapChanged));
    m_instSync = boolean("/INST_SYNC", &A::TIER1_SETUP_SLOT(InstSyncChanged));
    m_instSyncErr = boolean("/INST_SYNC_ERR", &A::TIER1_SETUP_SLOT(InstSyncErrChanged));
    m_instSyncErrCode = enumeration("/INST_SYNC_ERR_CODE", &A::TIER1_SETUP_SLOT(InstSyncErrCodeChanged));
    m_lngtUnit = enumeration("/LNGT_UNIT", &A::TIER1_SETUP_SLOT(LngtUnitChanged));
    m_remCfgBusy = boolean("/REM_CFG_BUSY", &A::TIER1_SETUP_SLOT(RemCfgBusyChanged));
    m_remDconOutpSig = new SetupEnumInterface(measAppService, QStringLiteral("/REM_DCON_OUTP_SIG"), bus, this);
    m_remDconOutpSigAvlb = boolean("/REM_DCON_OUTP_SIG_AVLB", &A::isRemoteDisconnectSignalEnabledChanged);
    m_sensAbsToRefBusy = boolean("/SENS_ABS_TO_REF_BUSY", &A::TIER1_SETUP_SLOT(SensAbsToRefBusyChanged));
    m_sensRefInvl = boolean("/SENS_REF_INVL", &A::isTestReferenceInvalidChanged);
#ifdef TIER1_REVO1
    m_sensRefOld = boolean("/SENS_REF_OLD", &A::isTestReferenceOldChanged);
    m_trcLngt = new SetupDoubleInterface(measAppService, QStringLiteral("/TRC_LNGT"), bus, this);
    connect(m_trcLngt, &SetupDoubleInterface::setupChanged, this, &A::trcLengthChanged);
#endif
    m_sourOutpAvlbMm = boolean("/SOUR_OUTP_AVLB_MM", &A::hasMultiModeOutputChanged);
    m_sourOutpAvlbSm = boolean("/SOUR_OUTP_AVLB_SM", &A::hasSingleModeOutputChanged);
    m_sourWlen = new SetupArrayItemInterface(measAppService, QStringLiteral("/SOUR_WLEN"), bus, this);
    connect(m_sourWlen, &SetupArrayItemInterface::setupChanged, this, &A::TIER1_SETUP_SLOT(SourWlenChanged));
    m_testStpList = new SetupMapMapItemInterface(measAppService, QStringLiteral("/TEST_STP_LIST"), bus, this);
    connect(m_testStpList,
            QOverload<const QString &, const QString &, const QVariant &, bool>::of(&SetupMapMapItemInterface::setupChangedPart),
            this, &A::TIER1_SETUP_SLOT(TestStpListChangedPart));
    m_testStpName = new SetupStringInterface(measAppService, QStringLiteral("/TEST_STP_NAME"), bus, this);
    connect(m_testStpName, &SetupStringInterface::setupChanged, this, &A::TIER1_SETUP_SLOT(TestStpNameChanged));
    m_toneEnab = boolean("/TONE_ENAB", &A::soundEnabledChanged);
    m_settUi = new SetupMapMapItemInterface(measAppService, QStringLiteral("/SETT_UI"), bus, this);

    m_cableManagement = new CableManagementModel(m_cblList, this);
    m_activeTestConfiguration = new TestConfigurationModel(m_testStpList, this);
    m_selectedTestConfiguration = new TestConfigurationModel(m_testStpList, this);
    connect(m_selectedTestConfiguration->measType(), &EnumValue::valueChanged, this,
            &A::onSelectedTestConfigurationMeasTypeChanged);
    connect(m_selectedTestConfiguration->cableManufacturer(), &StringValue::valueChanged, this,
            &A::onSelectedTestConfigurationCableManufacturerChanged);
    connect(this, &A::selectedTestConfigurationNameChanged, this, &A::onSelectedTestConfigurationNameChanged);
    m_remoteDisconnectSignal = new EnumValue(m_remDconOutpSig, this);
}

void Tier1ViewAdapter::registerQmlTypes()
{
    const char *const uri = TIER1_QML_MODULE;
    qmlRegisterUncreatableType<CableModel>(uri, 1, 0, "CableModel",
                                           QStringLiteral("CableModel cannot be instantiated in QML."));
    qmlRegisterUncreatableType<CableManagementModel>(uri, 1, 0, "CableManagementModel",
                                                     QStringLiteral("CableManagementModel cannot be instantiated in QML."));
    qmlRegisterUncreatableType<TestConfigurationModel>(uri, 1, 0, "TestConfigurationModel",
                                                       QStringLiteral("TestConfigurationModel cannot be instantiated in QML."));
}

Tier1ViewAdapter::~Tier1ViewAdapter()
{
    clearTestConfigurationList();
    delete m_lengthFormatter;
    delete m_lossFormatter;
}

QString Tier1ViewAdapter::activeTestConfigurationName() const
{
    const QDBusReply<QString> reply = m_testStpName->getString();
    return reply.isValid() ? reply.value() : QString();
}

void Tier1ViewAdapter::setActiveTestConfigurationName(const QString &name)
{
    m_testStpName->setValue(name);
}

bool Tier1ViewAdapter::canCommunicateWithPeer() const { return Tier1Read::boolean(m_instSync); }
QString Tier1ViewAdapter::deviceType() const { return Tier1Read::text(m_devType); }
void Tier1ViewAdapter::setDeviceType(const QString &type) { m_devType->setValue(type); }
bool Tier1ViewAdapter::hasConnectionToPeer() const { return Tier1Read::boolean(m_instCnct); }
bool Tier1ViewAdapter::hasMultiModeOutput() const { return Tier1Read::boolean(m_sourOutpAvlbMm); }
bool Tier1ViewAdapter::hasPairingError() const { return Tier1Read::boolean(m_instSyncErr); }
bool Tier1ViewAdapter::hasSingleModeOutput() const { return Tier1Read::boolean(m_sourOutpAvlbSm); }
bool Tier1ViewAdapter::hasTestResults() const { return Tier1Read::boolean(m_autoTestRsltAvlb); }
bool Tier1ViewAdapter::isReferencing() const { return Tier1Read::boolean(m_sensAbsToRefBusy); }
bool Tier1ViewAdapter::isRemoteDisconnectSignalEnabled() const { return Tier1Read::boolean(m_remDconOutpSigAvlb); }
bool Tier1ViewAdapter::isRemoteUnitBusy() const { return Tier1Read::boolean(m_remCfgBusy); }
bool Tier1ViewAdapter::isTestReferenceInvalid() const { return Tier1Read::boolean(m_sensRefInvl); }
#ifdef TIER1_REVO1
bool Tier1ViewAdapter::isTestReferenceOld() const { return Tier1Read::boolean(m_sensRefOld); }

double Tier1ViewAdapter::trcLength() const
{
    const QDBusReply<double> reply = m_trcLngt->getValue();
    return reply.isValid() ? reply.value() : 0.0;
}

void Tier1ViewAdapter::setTrcLength(double length)
{
    if (!std::isfinite(length)) {
        VIEW_WARNING() << "TrcLength: Input invalid!";
        return;
    }
    m_trcLngt->setValue(std::round(length * 10.0) / 10.0);
}
#endif

bool Tier1ViewAdapter::isTestResultSaved() const { return Tier1Read::boolean(m_autoTestRsltSvd); }
QString Tier1ViewAdapter::lengthUnit() const { return Tier1Read::text(m_lngtUnit); }
void Tier1ViewAdapter::setLengthUnit(const QString &unit) { m_lngtUnit->setValue(unit); }
QString Tier1ViewAdapter::pairingErrorCode() const { return Tier1Read::text(m_instSyncErrCode); }
bool Tier1ViewAdapter::soundEnabled() const { return Tier1Read::boolean(m_toneEnab); }
void Tier1ViewAdapter::setSoundEnabled(bool enabled) { m_toneEnab->setValue(enabled); }
bool Tier1ViewAdapter::hasConnectionWhileSwappingCables() const { return Tier1Read::boolean(m_instCnctSwap); }

void Tier1ViewAdapter::setSelectedTestConfigurationName(const QString &name)
{
    if (name == m_selectedTestConfigurationName)
        return;
    m_selectedTestConfigurationName = name;
    emit selectedTestConfigurationNameChanged();
}

// ----- commands

bool Tier1ViewAdapter::command(const QString &header, const QStringList &params)
{
    bool ok = false;
    m_command->executeCommand(header, params, &ok, nullptr);
    return ok;
}

void Tier1ViewAdapter::cancelTest() { command(QStringLiteral(":AUTO:TEST:CNCL"), {}); }
void Tier1ViewAdapter::proceedTest() { command(QStringLiteral(":AUTO:TEST:STEP"), {}); }
void Tier1ViewAdapter::setTestReference() { command(QStringLiteral(":SENS:ABS:TO:REF"), {}); }

bool Tier1ViewAdapter::addCable(QString cableManufacturer, QString cableName, QString fiberType)
{
    return command(QStringLiteral(":CBL:LIST:CREA"), {cableManufacturer, cableName, fiberType});
}

bool Tier1ViewAdapter::copyCable(QString sourceCableManufacturer, QString sourceCableName,
                                   QString destinationCableManufacturer, QString destinationCableName)
{
    return command(QStringLiteral(":CBL:LIST:COPY"),
                   {sourceCableManufacturer, sourceCableName, destinationCableManufacturer, destinationCableName});
}

bool Tier1ViewAdapter::removeCable(QString cableManufacturer, QString cableName)
{
    const QDBusReply<int> position = m_cblList->getKeyPosition(cableListKey(cableManufacturer, cableName));
    // a lookup lost on the bus is no position: removing "position 0" would take the first cable
    if (!position.isValid() || position.value() < 0)
        return false;
    const QDBusReply<bool> removed = m_cblList->removeItem(position.value());
    return removed.isValid() && removed.value();
}

QString Tier1ViewAdapter::createdOnText()
{
    return tr("Created on ") + currentFormattedDate();
}

bool Tier1ViewAdapter::addTestConfiguration(QString name)
{
    if (!command(QStringLiteral(":TEST:STP:CREA"), {name}))
        return false;
    m_testStpList->setValue(name, QStringLiteral("Description"), QVariant(createdOnText()));
    return true;
}

bool Tier1ViewAdapter::copyTestConfiguration(QString sourceName, QString destinationName)
{
    if (!command(QStringLiteral(":TEST:STP:COPY"), {sourceName, destinationName}))
        return false;
    const QString source = m_testStpList->getValue(sourceName, QStringLiteral("Description")).toString();
    const QString text = source.isEmpty()
        ? createdOnText()
        : tr("(Copied from ") + sourceName + QLatin1String(") ") + source;
    m_testStpList->setValue(destinationName, QStringLiteral("Description"), QVariant(text));
    return true;
}

bool Tier1ViewAdapter::removeTestConfiguration(QString name)
{
    const QDBusReply<int> removed = m_testStpList->removeItem(name);
    return removed.isValid() && removed.value() > 0;
}

// ----- test button, wavelengths, test setups

bool Tier1ViewAdapter::testButtonEnabledFor(bool testing, const QString &testState, const SetupReader &read)
{
    if (!read(QStringLiteral("/INST_CNCT")) || !read(QStringLiteral("/INST_SYNC")) || read(QStringLiteral("/REM_CFG_BUSY"))
        || read(QStringLiteral("/SENS_ABS_TO_REF_BUSY")) || testing)
        return false;
    if (testState == QLatin1String("WAITING_FOR_SWAP"))
        return read(QStringLiteral("/INST_CNCT_SWAP"));
    return true;
}

void Tier1ViewAdapter::updateEnableTestButton()
{
    const QHash<QString, SetupBoolInterface *> setups{{QStringLiteral("/INST_CNCT"), m_instCnct},
                                                     {QStringLiteral("/INST_SYNC"), m_instSync},
                                                     {QStringLiteral("/REM_CFG_BUSY"), m_remCfgBusy},
                                                     {QStringLiteral("/SENS_ABS_TO_REF_BUSY"), m_sensAbsToRefBusy},
                                                     {QStringLiteral("/INST_CNCT_SWAP"), m_instCnctSwap}};
    const bool enable = testButtonEnabledFor(m_isTesting, m_testState, [&setups](const QString &path) {
        return Tier1Read::boolean(setups.value(path));
    });
    if (enable == m_enableTestButton)
        return;
    m_enableTestButton = enable;
    emit enableTestButtonChanged();
}

void Tier1ViewAdapter::clearTestConfigurationList()
{
    qDeleteAll(m_testConfigurationList);
    m_testConfigurationList.clear();
}

void Tier1ViewAdapter::updateTestConfigurationListModel()
{
    clearTestConfigurationList();
    const QString active = activeTestConfigurationName();
    const QDBusReply<QStringList> names = m_testStpList->getAllKeys();
    if (names.isValid()) {
        for (const QString &name : names.value()) {
            const QVariantMap row{{QStringLiteral("isActive"), name == active},
                                  {QStringLiteral("name"), name},
                                  {QStringLiteral("description"),
                                   m_testStpList->getStringValue(name, QStringLiteral("Description"))}};
            m_testConfigurationList.append(new MapDataModelItem(row, this));
        }
    }
    emit testConfigurationListModelChanged();
}

void Tier1ViewAdapter::TIER1_SETUP_SLOT(SourWlenChanged)()
{
    QVariantList values;
    const QDBusReply<int> size = m_sourWlen->size();
    if (size.isValid() && size.value() > 0)
        values = m_sourWlen->getValue(0, size.value() - 1);
    m_wavelength1 = values.isEmpty() ? 0 : values.at(0).toInt();
    m_wavelength2 = values.size() < 2 ? 0 : values.at(1).toInt();
    emit wavelength1Changed();
    emit wavelength2Changed();
}

void Tier1ViewAdapter::TIER1_SETUP_SLOT(InstCnctSwapChanged)()
{
    updateEnableTestButton();
    emit hasConnectionWhileSwappingCablesChanged();
}

void Tier1ViewAdapter::TIER1_SETUP_SLOT(RemCfgBusyChanged)()
{
    updateEnableTestButton();
    emit isRemoteUnitBusyChanged();
}

void Tier1ViewAdapter::TIER1_SETUP_SLOT(SensAbsToRefBusyChanged)()
{
    updateEnableTestButton();
    emit isReferencingChanged();
}

void Tier1ViewAdapter::TIER1_SETUP_SLOT(LngtUnitChanged)()
{
    emit lengthUnitChanged();
    emit activeTestConfigurationChanged();
    // one refresh per change, after the process has converted its values
    QTimer::singleShot(200, this, &Tier1ViewAdapter::onLngtUnitChangedDelayTimerTriggered);
}

void Tier1ViewAdapter::TIER1_SETUP_SLOT(TestStpNameChanged)()
{
    m_activeTestConfiguration->setTestConfigurationName(activeTestConfigurationName());
    updateTestConfigurationListModel();
    emit activeTestConfigurationNameChanged();
}

void Tier1ViewAdapter::TIER1_SETUP_SLOT(TestStpListChangedPart)(QString primaryKey, QString secondaryKey,
                                                                QVariant newValue, bool deleted)
{
    Q_UNUSED(primaryKey)
    Q_UNUSED(newValue)
    Q_UNUSED(deleted)
    if (secondaryKey.isEmpty() || secondaryKey == QLatin1String("Description"))
        updateTestConfigurationListModel();
}

void Tier1ViewAdapter::onSelectedTestConfigurationNameChanged()
{
    m_selectedTestConfiguration->setTestConfigurationName(m_selectedTestConfigurationName);
}

void Tier1ViewAdapter::onSelectedTestConfigurationMeasTypeChanged()
{
    const QString type = m_selectedTestConfiguration->measType()->value();
    QString filter;
    if (type.startsWith(QLatin1String("SM")))
        filter = QStringLiteral("SMF");
    else if (type.startsWith(QLatin1String("MM")))
        filter = QStringLiteral("MMF");
    m_cableManagement->setFiberTypeFilter(filter);
}

void Tier1ViewAdapter::onSelectedTestConfigurationCableManufacturerChanged()
{
    m_cableManagement->setCableManufacturerFilter(m_selectedTestConfiguration->cableManufacturer()->value());
}
