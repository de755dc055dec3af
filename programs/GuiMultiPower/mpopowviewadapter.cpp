#include "mpopowviewadapter.h"
#include "storedrecord.h"

#include "datetimeformatter.h"
#include "dbusconnector.h"
#include "doublevalue.h"
#include "doublevalueformatter.h"
#include "jsonformatter.h"
#include "mapdatalistmodel.h"
#include "mapdatamodelitem.h"
#include "modelitem.h"
#include "remotecommandinterface.h"
#include "resultvararrayinterface.h"
#include "setupboolinterface.h"
#include "setupenuminterface.h"
#include "setupintinterface.h"
#include "setupmapiteminterface.h"
#include "setupmapmapiteminterface.h"
#include "setupstringinterface.h"
#include "testconfigurationlist.h"
#include "testconfigurationmodel.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHash>

#include <cmath>

namespace {
const char *const updateContext = "virtual void MpoPowViewAdapter::updateStorageMapDataModel(QString, int, int, QStringList)";
const char *const liveContext = "void MpoPowViewAdapter::updatePowerResultsWlen1()";
const QString yScalingKey = QStringLiteral("relativeModeYScaling");
enum Mode { Absolute = 0, Relative = 1, PassFail = 2 };

// A power text as shown: a finite number with two decimals; "N/A" for a number that is not
// finite; any other text (a status text) unchanged.
QString powerText(const QString &text, DoubleValueFormatter *formatter)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        return text;
    return std::isfinite(value) ? formatter->format(value) : ViewAdapter::DATA_NOT_AVAILABLE_TEXT_STRING;
}

// A stored array in either form: the framework's (type, count, values, statuses, status, time
// stamp) or the meter's result file's (the values alone, an empty field for an invalid element).
bool isFrameworkArray(const QString &record)
{
    const QStringList fields = record.split(QLatin1Char(','));
    bool ok = false;
    const int n = fields.value(1).toInt(&ok, 10);
    return ok && n >= 0 && fields.size() == 2 * n + 4;
}

bool isOne(const QString &text)
{
    bool ok = false;
    return text.toInt(&ok, 10) == 1 && ok;
}

bool isZero(const QString &text)
{
    bool ok = false;
    return text.toInt(&ok, 10) == 0 && ok;
}
} // namespace

MpoPowViewAdapter::MpoPowViewAdapter(const QString &measAppService)
    : ViewAdapter(measAppService)
    , m_powerFormatter(new DoubleValueFormatter(0, 2, false))
{
    const QDBusConnection bus = DBusConnector::getInstance()->getDBusConnection();
    m_command = new RemoteCommandInterface(measAppService, QStringLiteral("/MEAS_APPL_OBJ"), bus, this);
    m_powDb = new ResultVarArrayInterface(measAppService, QStringLiteral("/POW_DB_WLEN1"), bus, this);
    m_powDbm = new ResultVarArrayInterface(measAppService, QStringLiteral("/POW_DBM_WLEN1"), bus, this);
    m_powDbmPeak = new ResultVarArrayInterface(measAppService, QStringLiteral("/POW_DBM_PEAK_WLEN1"), bus, this);
    m_powEval = new ResultVarArrayInterface(measAppService, QStringLiteral("/POW_EVAL_WLEN1"), bus, this);
    m_absToRefAvlb = new SetupBoolInterface(measAppService, QStringLiteral("/SENS_ABS_TO_REF_AVLB"), bus, this);
    connect(m_absToRefAvlb, &SetupBoolInterface::setupChanged, this, &MpoPowViewAdapter::canSetTestReferenceChanged);
    m_measMode = new SetupEnumInterface(measAppService, QStringLiteral("/SENS_MEAS_MODE"), bus, this);
    connect(m_measMode, &SetupEnumInterface::setupChanged, this, &MpoPowViewAdapter::measurementModeChanged);
    m_peakHold = new SetupBoolInterface(measAppService, QStringLiteral("/SENS_PEAK_HOLD"), bus, this);
    connect(m_peakHold, &SetupBoolInterface::setupChanged, this, &MpoPowViewAdapter::peakHoldEnabledChanged);
    m_refList = new SetupMapItemInterface(measAppService, QStringLiteral("/SENS_REF_LIST"), bus, this);
    connect(m_refList, &SetupMapItemInterface::setupChanged, this, &MpoPowViewAdapter::powerReferenceWavelengthChanged);
    m_wlenTbl = new SetupMapItemInterface(measAppService, QStringLiteral("/SENS_WLEN_TBL"), bus, this);
    connect(m_wlenTbl, &SetupMapItemInterface::setupChanged, this,
            &MpoPowViewAdapter::onSetupMultiPowerSensWlenTblCalChanged);
    m_wlenUser = new SetupIntInterface(measAppService, QStringLiteral("/SENS_WLEN_USER"), bus, this);
    connect(m_wlenUser, &SetupIntInterface::setupChanged, this, &MpoPowViewAdapter::wavelength1Changed);
    m_testCfgList = new SetupMapMapItemInterface(measAppService, QStringLiteral("/TEST_CFG_LIST"), bus, this);
    connect(m_testCfgList,
            QOverload<const QString &, const QString &, const QVariant &, bool>::of(
                &SetupMapMapItemInterface::setupChangedPart),
            this, &MpoPowViewAdapter::onSetupMultiPowerTestCfgListChangedPart);
    m_testCfgName = new SetupStringInterface(measAppService, QStringLiteral("/TEST_CFG_NAME"), bus, this);
    connect(m_testCfgName, &SetupStringInterface::setupChanged, this,
            &MpoPowViewAdapter::onSetupMultiPowerTestCfgNameChanged);
    m_settUi = new SetupMapMapItemInterface(measAppService, QStringLiteral("/SETT_UI"), bus, this);
    m_powerResults = new MapDataListModel(this);
    m_activeCfg = new TestConfigurationModel(m_testCfgList, this);
    m_selectedCfg = new TestConfigurationModel(m_testCfgList, this);
    connect(this, &MpoPowViewAdapter::selectedTestConfigurationNameChanged, this,
            &MpoPowViewAdapter::onSelectedTestConfigurationNameChanged);
}

MpoPowViewAdapter::~MpoPowViewAdapter()
{
    qDeleteAll(m_cfgList);
    qDeleteAll(m_wavelengths);
    delete m_powerFormatter;
}

QString MpoPowViewAdapter::activeTestConfigurationName() const
{
    return m_testCfgName->getString().value();
}

void MpoPowViewAdapter::setActiveTestConfigurationName(const QString &name)
{
    m_testCfgName->setValue(name);
}

bool MpoPowViewAdapter::canSetTestReference() const
{
    return m_absToRefAvlb->getValue().value();
}

QString MpoPowViewAdapter::measurementMode() const
{
    return m_measMode->getString().value();
}

void MpoPowViewAdapter::setMeasurementMode(const QString &mode)
{
    m_measMode->setValue(mode);
}

bool MpoPowViewAdapter::peakHoldEnabled() const
{
    return m_peakHold->getValue().value();
}

void MpoPowViewAdapter::setPeakHoldEnabled(bool enabled)
{
    m_peakHold->setValue(enabled);
}

QString MpoPowViewAdapter::powerReferenceWavelength() const
{
    return m_refList->getValue(QStringLiteral("wavelength")).toString();
}

void MpoPowViewAdapter::setSelectedTestConfigurationName(const QString &name)
{
    if (name == m_selectedName)
        return;
    m_selectedName = name;
    emit selectedTestConfigurationNameChanged();
}

QString MpoPowViewAdapter::wavelength1() const
{
    const QDBusReply<QString> reply = m_wlenUser->getString();
    if (!reply.isValid()) {
        qDebug().noquote() << "SetupIntInterface::getString() Error! " + QLatin1Char('"') + reply.error().message()
                                  + QLatin1Char('"');
        return QString();
    }
    return reply.value();
}

void MpoPowViewAdapter::setWavelength1(const QString &wavelength)
{
    m_wlenUser->setValue(wavelength.toInt(nullptr, 10));
}

QString MpoPowViewAdapter::configurationNameError(const QString &name)
{
    return TestConfigurationList::nameError(name);
}

int MpoPowViewAdapter::limitNumber(const QString &wavelength)
{
    static const QStringList wavelengths{QStringLiteral("850"), QStringLiteral("1300"), QStringLiteral("1310"),
                                         QStringLiteral("1550")};
    return wavelengths.indexOf(wavelength) + 1;
}

QString MpoPowViewAdapter::powerLimitText(QString wavelength) const
{
    DoubleValue *limit = m_activeCfg->powerLimit(limitNumber(wavelength));
    if (!limit)
        return QString();
    const double value = limit->value();
    return std::isfinite(value) ? QString::number(value, 'f', 1) : DATA_NOT_AVAILABLE_TEXT_STRING;
}

bool MpoPowViewAdapter::sendCommand(const QString &header, const QStringList &params)
{
    bool ok = false;
    m_command->executeCommand(header, params, &ok);
    return ok;
}

bool MpoPowViewAdapter::addTestConfiguration(QString name)
{
    return TestConfigurationList::runAndDescribe(m_command, m_testCfgList, QStringLiteral(":TEST:CFG:CREA"), {name},
                                                 name, [this] { return tr("Created on ") + currentFormattedDate(); },
                                                 Q_FUNC_INFO, "created");
}

bool MpoPowViewAdapter::copyTestConfiguration(QString source, QString destination)
{
    auto description = [this, &source] {
        const QString text = m_testCfgList->getStringValue(source, QStringLiteral("description"));
        return text.isEmpty() ? tr("Created on ") + currentFormattedDate()
                              : tr("(Copied from ") + source + QStringLiteral(") ") + text;
    };
    return TestConfigurationList::runAndDescribe(m_command, m_testCfgList, QStringLiteral(":TEST:CFG:COPY"),
                                                 {source, destination}, destination, description, Q_FUNC_INFO,
                                                 "copied");
}

bool MpoPowViewAdapter::removeTestConfiguration(QString name)
{
    return TestConfigurationList::remove(m_testCfgList, name);
}

void MpoPowViewAdapter::resetPeakValues()
{
    sendCommand(QStringLiteral(":CLR:PEAK:RSLT"), {});
}

void MpoPowViewAdapter::setTestReference()
{
    sendCommand(QStringLiteral(":SENS:ABS:TO:REF"), {});
}

void MpoPowViewAdapter::updateResults()
{
    updatePowerResultsWlen1();
}

void MpoPowViewAdapter::onSetupMultiPowerTestCfgNameChanged()
{
    m_activeCfg->setTestConfigurationName(activeTestConfigurationName());
    rebuildTestConfigurationList();
    emit activeTestConfigurationNameChanged();
}

void MpoPowViewAdapter::onSetupMultiPowerTestCfgListChangedPart(QString primaryKey, QString secondaryKey,
                                                                QVariant newValue, bool deleted)
{
    Q_UNUSED(newValue)
    if (secondaryKey.isEmpty()) {
        if (!primaryKey.isEmpty() && deleted && primaryKey == m_selectedName)
            setSelectedTestConfigurationName(activeTestConfigurationName());
        rebuildTestConfigurationList();
    } else if (secondaryKey == QLatin1String("description") || secondaryKey == QLatin1String("name")) {
        rebuildTestConfigurationList();
    }
}

void MpoPowViewAdapter::onSetupMultiPowerSensWlenTblCalChanged()
{
    rebuildWavelengthList();
}

void MpoPowViewAdapter::onSelectedTestConfigurationNameChanged()
{
    m_selectedCfg->setTestConfigurationName(m_selectedName);
}

void MpoPowViewAdapter::initGuiPreferences()
{
    m_settUi->setDefaultMap(QMap<QString, QVariantMap>{{SETT_UI_GUI_PREFERENCES, QVariantMap{{yScalingKey, 0.1}}}});
    if (!m_settUi->getValue(SETT_UI_GUI_PREFERENCES).contains(yScalingKey))
        m_settUi->setValue(SETT_UI_GUI_PREFERENCES, yScalingKey, QVariant(0.1));
}

void MpoPowViewAdapter::initializeMeasAppData()
{
    m_activeCfg->setTestConfigurationName(activeTestConfigurationName());
    rebuildTestConfigurationList();
    rebuildWavelengthList();
    updatePowerResultsWlen1();
}

void MpoPowViewAdapter::rebuildTestConfigurationList()
{
    qDeleteAll(m_cfgList);
    m_cfgList.clear();
    m_cfgList = TestConfigurationList::rows(m_testCfgList, activeTestConfigurationName(), this);
    emit testConfigurationListModelChanged();
}

void MpoPowViewAdapter::rebuildWavelengthList()
{
    qDeleteAll(m_wavelengths);
    m_wavelengths.clear();
    const QStringList keys = m_wlenTbl->getAllKeys().value();
    for (const QString &key : keys) {
        auto *item = new ModelItem(this);
        item->setIconFile(QStringLiteral("icon_circle_26x26.png"));
        item->setIconText(tr("W"));
        item->setText(key);
        item->setValue(key);
        m_wavelengths.append(item);
    }
    emit wavelengthListModelChanged();
}

void MpoPowViewAdapter::updatePowerResultsWlen1()
{
    const int mode = m_measMode->getValue().value();
    ResultVarArrayInterface *array = nullptr;
    if (mode == Absolute || mode == PassFail)
        array = peakHoldEnabled() ? m_powDbmPeak : m_powDbm;
    else if (mode == Relative)
        array = m_powDb;
    const QString context = QLatin1String(liveContext);
    const ResultArrayData power = array ? processVarArrayResult(array->getValueComp(), context, nullptr)
                                        : ResultArrayData();
    const ResultArrayData evaluation = processVarArrayResult(m_powEval->getValueComp(), context, nullptr);
    const QVariantList selection = m_activeCfg->evalSelection();
    const int n = power.texts.size();

    if (m_powerResults->rowCount() != n) {
        m_powerResults->reset();
        for (int i = 0; i < n; ++i)
            m_powerResults->insertItem(i, QVariantMap{{QStringLiteral("fiberNumber"), i + 1},
                                                      {QStringLiteral("isEvaluationEnabled"), false},
                                                      {QStringLiteral("isFail"), false},
                                                      {QStringLiteral("isInRange"), false},
                                                      {QStringLiteral("isOver"), false},
                                                      {QStringLiteral("isPass"), false},
                                                      {QStringLiteral("isUnder"), false},
                                                      {QStringLiteral("isValid"), false},
                                                      {QStringLiteral("power"), QString()}});
        return;
    }
    for (int i = 0; i < n; ++i) {
        const ResultStatus status = power.statuses.at(i);
        const QString evalText = evaluation.texts.value(i);
        const bool enabled = selection.value(i).toBool();
        const QString text = powerText(power.texts.at(i), m_powerFormatter);
        bool valid = status != RESULT_STATUS_INVALID && text != DATA_NOT_AVAILABLE_TEXT_STRING;
        if (valid && mode == PassFail && enabled)
            valid = i < evaluation.statuses.size() && evaluation.statuses.at(i) != RESULT_STATUS_INVALID;
        m_powerResults->beginSetItemValues(i);
        m_powerResults->setItemValue(i, QStringLiteral("isEvaluationEnabled"), enabled);
        m_powerResults->setItemValue(i, QStringLiteral("isFail"), isOne(evalText));
        m_powerResults->setItemValue(i, QStringLiteral("isInRange"), status == RESULT_STATUS_VALID);
        m_powerResults->setItemValue(i, QStringLiteral("isOver"), status == RESULT_STATUS_OVER_RANGE);
        m_powerResults->setItemValue(i, QStringLiteral("isPass"), isZero(evalText));
        m_powerResults->setItemValue(i, QStringLiteral("isUnder"), status == RESULT_STATUS_UNDER_RANGE);
        m_powerResults->setItemValue(i, QStringLiteral("isValid"), valid);
        m_powerResults->setItemValue(i, QStringLiteral("power"), text);
        m_powerResults->endSetItemValues();
    }
}

void MpoPowViewAdapter::updateStorageMapDataModel(QString action, int index, int count, QStringList elemList)
{
    applyStorageAction(action, index, count, elemList, QLatin1String(updateContext),
                       [this](const QString &name, QVariantMap *entry) { return storedEntry(name, entry); });
}

ViewAdapter::ResultArrayData MpoPowViewAdapter::storedArray(const QString &key, const QString &record)
{
    if (record.isEmpty() || isFrameworkArray(record))
        return processVarArrayResultStorageData(key, record);
    ResultArrayData data;
    for (const QString &field : record.split(QLatin1Char(','))) {
        const bool valid = !field.trimmed().isEmpty();
        data.texts << (valid ? field : RESULT_INVALID_TEXT_STRING);
        data.statuses << (valid ? RESULT_STATUS_VALID : RESULT_STATUS_INVALID);
    }
    return data;
}

bool MpoPowViewAdapter::storedEntry(const QString &name, QVariantMap *entry)
{
    QString label;
    QString id;
    const QString reply = readStoredRecord(name, QLatin1String(updateContext), &label, &id);
    if (reply.isEmpty())
        return false;
    QHash<QString, QString> records;
    for (const QString &part : StoredRecord::recordTexts(reply)) {
        const int comma = part.indexOf(QLatin1Char(','));
        if (comma < 0)
            records.insert(part, part);
        else
            records.insert(part.left(comma), part.mid(comma + 1));
    }
    auto record = [&records](const char *key) { return records.value(QLatin1String(key)); };

    entry->insert(QStringLiteral("labelName"), label);
    entry->insert(QStringLiteral("internalId"), id);
    const QString stamp = records.contains(QStringLiteral("TIMESTAMP")) ? record("TIMESTAMP")
                                                                        : DATA_NOT_AVAILABLE_TEXT_STRING;
    entry->insert(QStringLiteral("dateTime"),
                  DateTimeFormatter::formatDateTime(stamp, systemDateFormat(), systemTimeFormat() == QLatin1String("24H")));
    entry->insert(QStringLiteral("testResult"),
                  processEnumResultStorageData(QStringLiteral("/TEST_RSLT"), record("/TEST_RSLT")).text);
    const QStringList identity = record("/LOC_IDN_INFO").split(QLatin1Char(','));
    if (identity.size() > 3) {
        entry->insert(QStringLiteral("localIdnInstrumentName"), identity.at(0));
        entry->insert(QStringLiteral("localIdnInstrumentNumber"), identity.at(1));
        entry->insert(QStringLiteral("localIdnSerialNumber"), identity.at(2));
        entry->insert(QStringLiteral("localIdnSoftwareVersion"), identity.at(3));
    }
    const QString mode = record("/SENS_MEAS_MODE");
    entry->insert(QStringLiteral("measurementMode"), mode);
    const QString wavelength = records.contains(QStringLiteral("/SENS_WLEN_USER")) ? record("/SENS_WLEN_USER")
                                                                                   : DATA_NOT_AVAILABLE_TEXT_STRING;
    entry->insert(QStringLiteral("wavelength1"), wavelength);

    const ResultArrayData evaluation = storedArray(QStringLiteral("/POW_EVAL_WLEN1"), record("/POW_EVAL_WLEN1"));
    const QVariantMap configuration = JsonFormatter::getSettingsMap(record("/TEST_CFG_LIST_JSON"));
    const QStringList selection = configuration.value(QStringLiteral("evalSelection")).toString().split(QLatin1Char(','));

    // The minimum power the stored configuration required at the stored wavelength.
    const int limit = limitNumber(wavelength);
    bool limitOk = false;
    const double minPower = limit > 0 ? configuration.value(QStringLiteral("powLimit%1").arg(limit)).toString().toDouble(&limitOk)
                                      : 0.0;
    entry->insert(QStringLiteral("powerLimit"), limitOk && std::isfinite(minPower) ? m_powerFormatter->format(minPower)
                                                                                  : DATA_NOT_AVAILABLE_TEXT_STRING);

    const char *powerKey = nullptr;
    if (mode == m_measMode->getStringRepresentation(Absolute).value()
        || mode == m_measMode->getStringRepresentation(PassFail).value())
        powerKey = record("/SENS_PEAK_HOLD") == QLatin1String("TRUE") ? "/POW_DBM_PEAK_WLEN1" : "/POW_DBM_WLEN1";
    else if (mode == m_measMode->getStringRepresentation(Relative).value())
        powerKey = "/POW_DB_WLEN1";
    const ResultArrayData power = powerKey ? storedArray(QLatin1String(powerKey), record(powerKey)) : ResultArrayData();

    QVariantList fibers;
    const int n = power.texts.size();
    if (n > 0 && n == selection.size() && n == evaluation.texts.size()) {
        for (int i = 0; i < n; ++i) {
            const QString text = powerText(power.texts.at(i), m_powerFormatter);
            fibers << QVariantMap{{QStringLiteral("fiberNumber"), i + 1},
                                  {QStringLiteral("isEvaluationEnabled"), selection.at(i) == QLatin1String("TRUE")},
                                  {QStringLiteral("isFail"), isOne(evaluation.texts.at(i))},
                                  {QStringLiteral("isPass"), isZero(evaluation.texts.at(i))},
                                  {QStringLiteral("isValid"), evaluation.statuses.at(i) != RESULT_STATUS_INVALID
                                                                  && power.statuses.at(i) != RESULT_STATUS_INVALID
                                                                  && text != DATA_NOT_AVAILABLE_TEXT_STRING},
                                  {QStringLiteral("power"), text}};
        }
    }
    entry->insert(QStringLiteral("powerResultsWlen1"), fibers);
    return true;
}
