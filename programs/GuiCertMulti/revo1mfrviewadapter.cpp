#include "revo1mfrviewadapter.h"
#include "storedrecord.h"

#include "cablemanagementmodel.h"
#include "datetimeformatter.h"
#include "dbusconnector.h"
#include "doublevalueformatter.h"
#include "jsonformatter.h"
#include "mapdatamodelitem.h"
#include "remotecommandinterface.h"
#include "setupboolinterface.h"
#include "setupdevdatainterface.h"
#include "setupdoubleinterface.h"
#include "setupenuminterface.h"
#include "setupintinterface.h"
#include "setupmapiteminterface.h"
#include "setupmapmapiteminterface.h"
#include "setupstringinterface.h"
#include "testconfigurationlist.h"
#include "testconfigurationmodel.h"

#include <QDebug>
#include <QHash>

#include <cmath>

namespace {
const char *const resultsContext = "void Revo1MfrViewAdapter::updateResults()";
const char *const storageContext = "virtual void Revo1MfrViewAdapter::updateStorageMapDataModel(QString, int, int, QStringList)";
const char *const itemContext = "QVariantMap Revo1MfrViewAdapter::storageMapDataModelItem(int)";
const double feetPerMetre = 3.28084;
enum RefLimit { PassMmf = 0, MarginMmf, PassSmf, MarginSmf };

// The ";"-separated "key,value" fields of a stored record.
QHash<QString, QString> recordFields(const QString &reply)
{
    QHash<QString, QString> fields;
    for (const QString &part : StoredRecord::recordTexts(reply)) {
        const int comma = part.indexOf(QLatin1Char(','));
        if (comma < 0)
            fields.insert(part, part);
        else
            fields.insert(part.left(comma), part.mid(comma + 1));
    }
    return fields;
}

bool readsAs(const QString &text, int value)
{
    bool ok = false;
    return text.toInt(&ok, 10) == value && ok;
}

QString referenceVerdict(double power, double pass, double margin)
{
    if (power >= pass)
        return QStringLiteral("PASS");
    if (power >= margin)
        return QStringLiteral("MARGIN");
    return QStringLiteral("FAIL");
}
} // namespace

Revo1MfrViewAdapter::Revo1MfrViewAdapter(const QString &service)
    : MpoTier1ViewAdapter(service, QStringLiteral("Revo1MfrViewAdapter"), true)
{
    const QDBusConnection bus = DBusConnector::getInstance()->getDBusConnection();
    auto path = [](const char *p) { return QLatin1String(p); };
    const char *limitPaths[4] = {"/DEV_DATA_REF_POW_LMT_PASS_MMF", "/DEV_DATA_REF_POW_LMT_MRGN_MMF",
                                 "/DEV_DATA_REF_POW_LMT_PASS_SMF", "/DEV_DATA_REF_POW_LMT_MRGN_SMF"};
    for (int i = 0; i < 4; ++i)
        m_refLimits[i] = new SetupDevDataInterface(service, path(limitPaths[i]), bus, this);
    connect(m_autoTestErrCode, &SetupEnumInterface::setupChanged, this,
            &Revo1MfrViewAdapter::onSetupCertMultiAutoTestErrCodeChanged);
    connect(m_resultsAvailable, &SetupBoolInterface::setupChanged, this,
            &Revo1MfrViewAdapter::onSetupCertMultiAutoTestRsltAvlbChanged);
    m_cableList = new SetupMapMapItemInterface(service, path("/CBL_LIST"), bus, this);
    connect(m_instSync, &SetupBoolInterface::setupChanged, this, &Revo1MfrViewAdapter::hasConnectionToPeerChanged);
    connect(m_instSyncErr, &SetupBoolInterface::setupChanged, this,
            &Revo1MfrViewAdapter::onSetupCertMultiInstSyncErrChanged);
    connect(m_instSyncErrCode, &SetupEnumInterface::setupChanged, this,
            &Revo1MfrViewAdapter::onSetupCertMultiInstSyncErrCodeChanged);
    connect(m_lengthUnit, &SetupEnumInterface::setupChanged, this,
            &Revo1MfrViewAdapter::onSetupCertMultiLngtUnitChanged);
    m_remFiberType = new SetupStringInterface(service, path("/REM_FIB_TYPE"), bus, this);
    connect(m_remFiberType, &SetupStringInterface::setupChanged, this,
            &Revo1MfrViewAdapter::lightSourceFiberTypeChanged);
    m_remIdentification = new SetupStringInterface(service, path("/REM_IDN_INFO"), bus, this);
    connect(m_remIdentification, &SetupStringInterface::setupChanged, this,
            &Revo1MfrViewAdapter::checkedPolarityChanged);
    connect(m_refInfo, &SetupMapItemInterface::setupChanged, this,
            &Revo1MfrViewAdapter::onSetupCertMultiSensRefInfoChanged);
    m_refOld = new SetupBoolInterface(service, path("/SENS_REF_OLD"), bus, this);
    connect(m_refOld, &SetupBoolInterface::setupChanged, this, &Revo1MfrViewAdapter::isTestReferenceOldChanged);
    m_refPowEval = new SetupEnumInterface(service, path("/SENS_REF_POW_EVAL"), bus, this);
    connect(m_refPowEval, &SetupEnumInterface::setupChanged, this, &Revo1MfrViewAdapter::refPowEvalChanged);
    m_wavelength[0] = new SetupIntInterface(service, path("/SENS_WLEN1"), bus, this);
    connect(m_wavelength[0], &SetupIntInterface::setupChanged, this, &Revo1MfrViewAdapter::wavelength1Changed);
    m_wavelength[1] = new SetupIntInterface(service, path("/SENS_WLEN2"), bus, this);
    connect(m_wavelength[1], &SetupIntInterface::setupChanged, this, &Revo1MfrViewAdapter::wavelength2Changed);
    connect(m_stateMachine, &SetupStringInterface::setupChanged, this,
            &Revo1MfrViewAdapter::onSetupCertMultiStatMachInfoChanged);
    connect(m_testCfgErr, &SetupEnumInterface::setupChanged, this,
            &Revo1MfrViewAdapter::onSetupCertMultiTestCfgErrChanged);
    m_testCfgList = new SetupMapMapItemInterface(service, path("/TEST_CFG_LIST"), bus, this);
    connect(m_testCfgList,
            QOverload<const QString &, const QString &, const QVariant &, bool>::of(
                &SetupMapMapItemInterface::setupChangedPart),
            this, &Revo1MfrViewAdapter::onSetupRevo1MfrTestCfgListChangedPart);
    connect(m_testCfgName, &SetupStringInterface::setupChanged, this,
            &Revo1MfrViewAdapter::onSetupCertMultiTestCfgNameChanged);
    m_refList = new SetupMapItemInterface(service, path("/SENS_REF_LIST"), bus, this);
    connect(m_refList, &SetupMapItemInterface::setupChanged, this, &Revo1MfrViewAdapter::sensRefListModelChanged);

    m_cableModel = new CableManagementModel(m_cableList, this);
    m_activeCfg = new TestConfigurationModel(m_testCfgList, this);
    m_selectedCfg = new TestConfigurationModel(m_testCfgList, this);
    connect(m_selectedCfg, &TestConfigurationModel::cableFiberTypeChanged, this,
            &Revo1MfrViewAdapter::onSelectedTestConfigurationCableFiberTypeChanged);
    connect(m_selectedCfg, &TestConfigurationModel::cableManufacturerChanged, this,
            &Revo1MfrViewAdapter::onSelectedTestConfigurationCableManufacturerChanged);
    connect(this, &Revo1MfrViewAdapter::selectedTestConfigurationNameChanged, this,
            &Revo1MfrViewAdapter::onSelectedTestConfigurationNameChanged);
}

Revo1MfrViewAdapter::~Revo1MfrViewAdapter()
{
    qDeleteAll(m_cfgList);
    qDeleteAll(m_refItems);
    qDeleteAll(m_previousRefItems);
}

// ----- plain bindings

void Revo1MfrViewAdapter::setActiveTestConfigurationName(const QString &name)
{
    m_testCfgName->setValue(name);
}

QString Revo1MfrViewAdapter::checkedPolarity() const
{
    return polarityFromIdentification(m_remIdentification->getString().value());
}

QString Revo1MfrViewAdapter::polarityFromIdentification(const QString &identification)
{
    const QStringList parts = identification.split(QLatin1Char(','));
    const int at = parts.indexOf(QStringLiteral("POLARITY"));
    return at < 0 ? QString() : parts.value(at + 1);
}

bool Revo1MfrViewAdapter::isTestReferenceOld() const
{
    return m_refOld->getValue().value();
}

void Revo1MfrViewAdapter::setLengthUnit(const QString &unit)
{
    m_lengthUnit->setValue(unit);
}

QString Revo1MfrViewAdapter::lightSourceFiberType() const
{
    return m_remFiberType->getString().value();
}

void Revo1MfrViewAdapter::setSelectedTestConfigurationName(const QString &name)
{
    if (name == m_selectedName)
        return;
    m_selectedName = name;
    emit selectedTestConfigurationNameChanged();
}

QString Revo1MfrViewAdapter::wavelength1() const
{
    return m_wavelength[0]->getString().value();
}

QString Revo1MfrViewAdapter::wavelength2() const
{
    return m_wavelength[1]->getString().value();
}

void Revo1MfrViewAdapter::setTrcLength(double metres)
{
    if (!std::isfinite(metres))
        return;
    m_trcLength->setValue(metres);
}

QString Revo1MfrViewAdapter::refPowEval() const
{
    return m_refPowEval->getString().value();
}

// ----- reference power list

QList<QObject *> Revo1MfrViewAdapter::sensRefListModel()
{
    qDebug().noquote() << "(DBG)" << Q_FUNC_INFO;
    const QString fiberType = lightSourceFiberType();
    const QVariantList l1 = JsonFormatter::getList(m_refList->getValue(fiberType + QStringLiteral("-Ref-Wlen1")).toString());
    const QVariantList l2 = JsonFormatter::getList(m_refList->getValue(fiberType + QStringLiteral("-Ref-Wlen2")).toString());
    if (!m_refLimitsRead) {
        for (int i = 0; i < 4; ++i)
            m_refLimitValues[i] = m_refLimits[i]->getValue().toDouble();
        m_refLimitsRead = true;
    }
    const QList<QVariantMap> rows = referencePowerRows(l1, l2, fiberType, m_activeCfg->referenceMethod(),
                                                       m_refLimitValues);
    // A view may still show the items of the previous read: they go with the read after this one.
    qDeleteAll(m_previousRefItems);
    m_previousRefItems = m_refItems;
    m_refItems.clear();
    for (const QVariantMap &row : rows)
        m_refItems.append(new MapDataModelItem(row, this));
    return m_refItems;
}

QList<QVariantMap> Revo1MfrViewAdapter::referencePowerRows(const QVariantList &l1, const QVariantList &l2,
                                                           const QString &fiberType, const QString &method,
                                                           const double limits[4])
{
    DoubleValueFormatter formatter(0, 2, false);
    const bool smf = fiberType == QLatin1String("SMF");
    double offset = 0.0;
    if (method == QLatin1String("2-cord"))
        offset = smf ? 0.5 : double(0.3f);
    else if (method != QLatin1String("1-cord"))
        offset = smf ? 1.0 : double(0.6f);
    const double pass = limits[smf ? PassSmf : PassMmf] - offset;
    const double margin = limits[smf ? MarginSmf : MarginMmf] - offset;
    QList<QVariantMap> rows;
    for (int i = 0; i < l1.size(); ++i) {
        const double p1 = l1.at(i).toDouble();
        const bool hasSecond = i < l2.size();
        const double p2 = hasSecond ? l2.at(i).toDouble() : 0.0;
        rows << QVariantMap{{QStringLiteral("fiberNumber"), QString::number(i + 1)},
                            {QStringLiteral("isEnabled"), true},
                            {QStringLiteral("isValid"), true},
                            {QStringLiteral("powerWlen1"), formatter.format(p1)},
                            {QStringLiteral("powerWlen2"), hasSecond ? formatter.format(p2)
                                                                     : QStringLiteral("no value in list!")},
                            {QStringLiteral("powerEvalWlen1"), referenceVerdict(p1, pass, margin)},
                            // a fiber the second list lacks has no verdict there
                            {QStringLiteral("powerEvalWlen2"), hasSecond ? referenceVerdict(p2, pass, margin) : QString()},
                            {QStringLiteral("isEvaluationEnabled"), true}};
    }
    return rows;
}

void Revo1MfrViewAdapter::onSetupCertMultiAutoTestRsltAvlbChanged(bool value)
{
    handleResultsAvailableChange(value);
}

void Revo1MfrViewAdapter::onSetupCertMultiAutoTestErrCodeChanged()
{
    handleAutoTestErrorCodeChange();
}

void Revo1MfrViewAdapter::onSetupCertMultiInstSyncErrChanged(bool)
{
    handlePairingErrorChange();
}

void Revo1MfrViewAdapter::onSetupCertMultiInstSyncErrCodeChanged(int, QString)
{
    handlePairingErrorCodeChange();
}

void Revo1MfrViewAdapter::onSetupCertMultiLngtUnitChanged()
{
    handleLengthUnitChange();
}

void Revo1MfrViewAdapter::onSetupCertMultiSensRefInfoChanged()
{
    updateTestReferenceInfo();
}

void Revo1MfrViewAdapter::onSetupCertMultiStatMachInfoChanged(QString)
{
    handleMachineStateChange();
}

void Revo1MfrViewAdapter::onSetupCertMultiTestCfgErrChanged()
{
    handleConfigurationErrorChange();
}

void Revo1MfrViewAdapter::initGuiPreferences()
{
    const QVariantMap defaults{{QStringLiteral("showHighLossDeviationWarning"), QStringLiteral("true")},
                               {QStringLiteral("showNegativeLossWarning"), QStringLiteral("false")},
                               {QStringLiteral("showUnsavedResultWarning"), QStringLiteral("true")},
                               {QStringLiteral("showReferenceLevelWarning"), QStringLiteral("true")},
                               {QStringLiteral("showReferenceOldWarning"), QStringLiteral("true")}};
    setGuiPreferenceDefaults(defaults);
}

void Revo1MfrViewAdapter::initializeMeasAppData()
{
    m_activeCfg->setTestConfigurationName(activeTestConfigurationName());
    m_cableModel->updateAll();
    updateEnableTestButton();
    updateResults();
    updateTestConfigurationListModel();
    updateTestReferenceInfo();
    updateTestState();
}

// ----- configurations

void Revo1MfrViewAdapter::onSelectedTestConfigurationCableFiberTypeChanged()
{
    m_cableModel->setFiberTypeFilter(m_selectedCfg->cableFiberType());
}

void Revo1MfrViewAdapter::onSelectedTestConfigurationCableManufacturerChanged()
{
    m_cableModel->setCableManufacturerFilter(m_selectedCfg->cableManufacturer());
}

void Revo1MfrViewAdapter::onSelectedTestConfigurationNameChanged()
{
    m_selectedCfg->setTestConfigurationName(m_selectedName);
}

void Revo1MfrViewAdapter::onSetupCertMultiTestCfgNameChanged()
{
    m_activeCfg->setTestConfigurationName(activeTestConfigurationName());
    updateTestConfigurationListModel();
    emit activeTestConfigurationNameChanged();
}

void Revo1MfrViewAdapter::onSetupRevo1MfrTestCfgListChangedPart(QString primaryKey, QString secondaryKey, QVariant,
                                                                bool deleted)
{
    if (secondaryKey.isEmpty()) {
        // The entry being edited is gone: go on with the active one.
        if (!primaryKey.isEmpty() && deleted && primaryKey == m_selectedName)
            setSelectedTestConfigurationName(activeTestConfigurationName());
        updateTestConfigurationListModel();
    } else if (secondaryKey == QLatin1String("description") || secondaryKey == QLatin1String("name")) {
        updateTestConfigurationListModel();
    }
}

void Revo1MfrViewAdapter::updateTestConfigurationListModel()
{
    qDeleteAll(m_cfgList);
    m_cfgList.clear();
    m_cfgList = TestConfigurationList::rows(m_testCfgList, activeTestConfigurationName(), this);
    emit testConfigurationListModelChanged();
}

QString Revo1MfrViewAdapter::configurationNameError(const QString &name)
{
    return TestConfigurationList::nameError(name);
}

bool Revo1MfrViewAdapter::addTestConfiguration(QString name)
{
    return TestConfigurationList::runAndDescribe(m_command, m_testCfgList, QStringLiteral(":TEST:CFG:CREA"), {name, QStringLiteral("MMF")},
                                                 name, [this] { return tr("Created on ") + currentFormattedDate(); },
                                                 Q_FUNC_INFO, "created");
}

bool Revo1MfrViewAdapter::copyTestConfiguration(QString sourceName, QString destinationName)
{
    auto description = [this, &sourceName] {
        const QString text = m_testCfgList->getValue(sourceName, QStringLiteral("description")).toString();
        return text.isEmpty() ? tr("Created on ") + currentFormattedDate()
                              : tr("(Copied from ") + sourceName + QStringLiteral(") ") + text;
    };
    return TestConfigurationList::runAndDescribe(m_command, m_testCfgList, QStringLiteral(":TEST:CFG:COPY"),
                                                 {sourceName, destinationName}, destinationName, description,
                                                 Q_FUNC_INFO, "copied");
}

bool Revo1MfrViewAdapter::removeTestConfiguration(QString name)
{
    return TestConfigurationList::remove(m_testCfgList, name);
}

// ----- results

void Revo1MfrViewAdapter::updateResults()
{
    m_results.read(this, m_presenter.records, QLatin1String(resultsContext));
    const QList<bool> selection = MpoResultPresenter::selectionFlags(
        TestConfigurationModel::selectionToText(m_activeCfg->lossEvalSelection()));
    m_presenter.buildAll(lengthUnit(), m_activeCfg->lengthLimit(), selection, m_results.limits(),
                         m_activeCfg->expectedPolarity(), wavelength1(), wavelength2());
}

void Revo1MfrViewAdapter::updateLengthResult()
{
    m_presenter.buildLengthResult(lengthUnit(), m_activeCfg->lengthLimit());
}

// ----- stored tests

void Revo1MfrViewAdapter::updateStorageMapDataModel(QString action, int index, int count, QStringList elemList)
{
    applyStorageAction(action, index, count, elemList, QLatin1String(storageContext),
                       [this](const QString &name, QVariantMap *row) { return storedRow(name, row); });
}

bool Revo1MfrViewAdapter::storedRow(const QString &name, QVariantMap *row)
{
    QString label;
    QString id;
    const QString reply = readStoredRecord(name, QLatin1String(storageContext), &label, &id);
    if (reply.isEmpty())
        return false;
    row->insert(QStringLiteral("labelName"), label);
    row->insert(QStringLiteral("internalId"), id);
    fillRow(recordFields(reply), row);
    return true;
}

void Revo1MfrViewAdapter::fillRow(const QHash<QString, QString> &fields, QVariantMap *row)
{
    // A record without a time stamp has no date: the formatter gives an empty text for "N/A".
    row->insert(QStringLiteral("dateTime"),
                DateTimeFormatter::formatDateTime(fields.value(QStringLiteral("TIMESTAMP"), DATA_NOT_AVAILABLE_TEXT_STRING),
                                                  systemDateFormat(), systemTimeFormat() == QLatin1String("24H")));
    row->insert(QStringLiteral("testResult"),
                processEnumResultStorageData(QStringLiteral("/TEST_RSLT"), fields.value(QStringLiteral("/TEST_RSLT"))).text);
}

QVariantMap Revo1MfrViewAdapter::storageMapDataModelItem(int index)
{
    if (index < 0 || index >= m_storageList.size())
        return QVariantMap();
    const QVariantMap row = m_storageList.at(index).toMap();
    const QString name = row.value(QStringLiteral("labelName")).toString() + QLatin1Char('.')
                         + row.value(QStringLiteral("internalId")).toString();
    QString label;
    QString id;
    const QString reply = readStoredRecord(name, QLatin1String(itemContext), &label, &id);
    if (reply.isEmpty())
        return QVariantMap();
    return storedTestItem(reply, label, id);
}

QVariantMap Revo1MfrViewAdapter::storedTestItem(const QString &reply, const QString &label, const QString &id)
{
    QVariantMap item;
    const QHash<QString, QString> fields = recordFields(reply);
    auto field = [&fields](const char *key) { return fields.value(QLatin1String(key)); };
    auto fieldOrNa = [&fields](const char *key) {
        return fields.value(QLatin1String(key), ViewAdapter::DATA_NOT_AVAILABLE_TEXT_STRING);
    };
    DoubleValueFormatter one(0, 1, false);
    DoubleValueFormatter two(0, 2, false);

    item.insert(QStringLiteral("labelName"), label);
    item.insert(QStringLiteral("internalId"), id);
    fillRow(fields, &item);
    const QString unit = fieldOrNa("/LNGT_UNIT");
    const double lengthFactor = unit == QLatin1String("ft") ? feetPerMetre : 1.0;
    item.insert(QStringLiteral("lengthUnit"), unit);
    const struct { const char *key; const char *prefix; } identities[] = {{"/LOC_IDN_INFO", "localIdn"},
                                                                           {"/REM_IDN_INFO", "remoteIdn"}};
    for (const auto &identity : identities) {
        const QStringList parts = field(identity.key).split(QLatin1Char(','));
        if (parts.size() > 3) {
            const QString p = QLatin1String(identity.prefix);
            item.insert(p + QStringLiteral("InstrumentName"), parts.at(0));
            item.insert(p + QStringLiteral("InstrumentNumber"), parts.at(1));
            item.insert(p + QStringLiteral("SerialNumber"), parts.at(2));
            item.insert(p + QStringLiteral("SoftwareVersion"), parts.at(3));
        }
    }
    const QVariantMap configuration = JsonFormatter::getSettingsMap(field("/TEST_CFG_LIST_JSON"));
    item.insert(QStringLiteral("testConfiguration"), configuration);
    bool ok = false;
    const double lengthLimit = configuration.value(QStringLiteral("lengthLimit")).toString().toDouble(&ok);
    item.insert(QStringLiteral("lengthLimit"), ok && std::isfinite(lengthLimit) ? one.format(lengthLimit * lengthFactor)
                                                                                : DATA_NOT_AVAILABLE_TEXT_STRING);
    const ResultData length = processDoubleResultStorageData(QStringLiteral("/FIB_LNGT"), field("/FIB_LNGT"));
    const double metres = length.text.toDouble(&ok);
    item.insert(QStringLiteral("fiberLength"),
                length.status == RESULT_STATUS_VALID && ok ? one.format(metres * lengthFactor) : length.text);
    // the length margin in the stored unit, as the live view shows it (older records lack it)
    if (fields.contains(QStringLiteral("/FIB_LNGT_MRGN"))) {
        const ResultData margin = processDoubleResultStorageData(QStringLiteral("/FIB_LNGT_MRGN"), field("/FIB_LNGT_MRGN"));
        const double marginMetres = margin.text.toDouble(&ok);
        item.insert(QStringLiteral("fiberLengthMargin"),
                    margin.status == RESULT_STATUS_VALID && ok ? one.format(marginMetres * lengthFactor) : margin.text);
    }
    item.insert(QStringLiteral("fiberLengthEvaluation"),
                processEnumResultStorageData(QStringLiteral("/FIB_LNGT_EVAL"), field("/FIB_LNGT_EVAL")).text);
    item.insert(QStringLiteral("fiberPolarity"),
                processEnumResultStorageData(QStringLiteral("/FIB_POL"), field("/FIB_POL")).text);
    item.insert(QStringLiteral("fiberPolarityEvaluation"),
                processEnumResultStorageData(QStringLiteral("/FIB_POL_EVAL"), field("/FIB_POL_EVAL")).text);

    const QStringList selection = configuration.value(QStringLiteral("lossEvalSelection")).toString().split(QLatin1Char(','));
    ResultArrayData loss[2], margin[2], evaluation[2];
    for (int w = 0; w < 2; ++w) {
        const QString n = QString::number(w + 1);
        auto array = [&](const QString &key) { return processVarArrayResultStorageData(key, fields.value(key)); };
        loss[w] = array(QStringLiteral("/LOSS_WLEN") + n);
        margin[w] = array(QStringLiteral("/LOSS_MRGN_UPP_WLEN") + n);
        evaluation[w] = array(QStringLiteral("/LOSS_EVAL_WLEN") + n);
        const double limit = configuration.value(QStringLiteral("lossLimitWlen") + n).toString().toDouble();
        QVariantList fibers;
        const int count = loss[w].texts.size();
        if (count == selection.size() && count == evaluation[w].texts.size() && count == margin[w].texts.size()) {
            for (int i = 0; i < count; ++i) {
                const QString m = margin[w].texts.at(i);
                QString marginText;
                if (m == QLatin1String("HIGH"))
                    marginText = QStringLiteral("> ") + two.format(limit);
                else if (m == QLatin1String("LOW"))
                    marginText = QStringLiteral("< ") + two.format(0.0);
                else {
                    const double v = m.toDouble(&ok);
                    marginText = ok ? two.format(v) : m;
                }
                const double l = loss[w].texts.at(i).toDouble(&ok);
                fibers << QVariantMap{{QStringLiteral("fiberNumber"), i + 1},
                                      {QStringLiteral("isEvaluationEnabled"), selection.at(i) == QLatin1String("TRUE")},
                                      {QStringLiteral("isFail"), readsAs(evaluation[w].texts.at(i), 1)},
                                      {QStringLiteral("isPass"), readsAs(evaluation[w].texts.at(i), 0)},
                                      {QStringLiteral("isValid"), evaluation[w].statuses.at(i) != RESULT_STATUS_INVALID
                                                                      && loss[w].statuses.at(i) != RESULT_STATUS_INVALID},
                                      {QStringLiteral("loss"), ok ? two.format(l) : loss[w].texts.at(i)},
                                      {QStringLiteral("margin"), marginText}};
            }
        }
        item.insert(QStringLiteral("lossResultsWlen") + n, fibers);
        item.insert(QStringLiteral("wavelength") + n, fields.value(QStringLiteral("/SENS_WLEN") + n, DATA_NOT_AVAILABLE_TEXT_STRING));
    }

    // The worse wavelength of each fiber (equal margins give wavelength 2).
    QVariantList worst;
    const int count = loss[0].texts.size();
    bool sizesAgree = count == selection.size();
    for (int w = 0; w < 2; ++w)
        sizesAgree = sizesAgree && loss[w].texts.size() == count && margin[w].texts.size() == count
                     && evaluation[w].texts.size() == count;
    if (sizesAgree) {
        for (int i = 0; i < count; ++i) {
            const double m1 = margin[0].texts.at(i).toDouble();
            const double m2 = margin[1].texts.at(i).toDouble();
            const int w = m2 <= m1 ? 1 : 0;
            const QString e1 = evaluation[0].texts.at(i);
            const QString e2 = evaluation[1].texts.at(i);
            worst << QVariantMap{{QStringLiteral("fiberNumber"), i + 1},
                                 {QStringLiteral("isEvaluationEnabled"), selection.at(i) == QLatin1String("TRUE")},
                                 {QStringLiteral("isFail"), readsAs(e1, 1) || readsAs(e2, 1)},
                                 {QStringLiteral("isPass"), readsAs(e1, 0) && readsAs(e2, 0)},
                                 {QStringLiteral("isValid"), evaluation[0].statuses.at(i) != RESULT_STATUS_INVALID
                                                                 && evaluation[1].statuses.at(i) != RESULT_STATUS_INVALID
                                                                 && loss[0].statuses.at(i) != RESULT_STATUS_INVALID
                                                                 && loss[1].statuses.at(i) != RESULT_STATUS_INVALID},
                                 {QStringLiteral("loss"), two.format(loss[w].texts.at(i).toDouble())},
                                 {QStringLiteral("margin"), two.format(w == 1 ? m2 : m1)}};
        }
    }
    item.insert(QStringLiteral("worstLossResults"), worst);
    return item;
}
