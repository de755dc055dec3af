#include "ngpon2kestovaviewadapter.h"
#include "storedrecord.h"

#include "datetimeformatter.h"
#include "dbusconnector.h"
#include "doublevalueformatter.h"
#include "inputchannelmodel.h"
#include "modelitem.h"
#include "resultdoubleinterface.h"
#include "resultenuminterface.h"
#include "setuparrayiteminterface.h"
#include "setupenuminterface.h"
#include "setupmapmapiteminterface.h"
#include "setupstringinterface.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHash>

namespace {
const int processOrder[Ngpon2KestovaViewAdapter::Channels] = {1, 2, 4, 5, 3};
// The channels' names in stored results (the upstream one with a trailing blank).
const char *const storedChannelNames[Ngpon2KestovaViewAdapter::Channels] = {"US ONT ", "DS OLT 1", "DS OLT 2", "DS OLT 3",
                                                                     "DS OLT 4"};
const char *const locations[] = {"FDH", "FDT", "ONT", "Anywhere"};
const char *const updateContext = "virtual void Ngpon2KestovaViewAdapter::updateStorageMapDataModel(QString, int, int, QStringList)";

QString withPrefix(const char *prefix, int n)
{
    return QLatin1String(prefix) + QString::number(n);
}
} // namespace

int Ngpon2KestovaViewAdapter::processWavelength(int channel)
{
    return channel >= 1 && channel <= Channels ? processOrder[channel - 1] : 0;
}

Ngpon2KestovaViewAdapter::Ngpon2KestovaViewAdapter(const QString &measAppService)
    : ViewAdapter(measAppService)
    , m_levelFormatter(new DoubleValueFormatter(2, 2, false))
    , m_storedPowerFormatter(new DoubleValueFormatter(0, 2, false))
{
    const QDBusConnection bus = DBusConnector::getInstance()->getDBusConnection();
    for (int n = 0; n < Channels; ++n)
        m_powDbm[n] = new ResultDoubleInterface(measAppService, withPrefix("/POW_DBM_WLEN", processOrder[n]), bus, this);
    for (int n = 0; n < Channels; ++n)
        m_powThrsEval[n] = new ResultEnumInterface(measAppService, withPrefix("/POW_THRS_EVAL_WLEN", processOrder[n]), bus,
                                                   this);
    m_thrsLctn = new SetupEnumInterface(measAppService, QStringLiteral("/THRS_LCTN"), bus, this);
    connect(m_thrsLctn, &SetupEnumInterface::setupChanged, this, &Ngpon2KestovaViewAdapter::testLocationChanged);
    m_thrsPonType = new SetupEnumInterface(measAppService, QStringLiteral("/THRS_PON_TYPE"), bus, this);
    connect(m_thrsPonType, &SetupEnumInterface::setupChanged, this, &Ngpon2KestovaViewAdapter::ponTypeChanged);
    m_sensThrsInfo = new SetupStringInterface(measAppService, QStringLiteral("/SENS_THRS_INFO"), bus, this);
    for (int n = 0; n < Channels; ++n)
        m_channels[n] = new InputChannelModel(measAppService, processOrder[n], this);
    m_dsChanEvalSel = new SetupArrayItemInterface(measAppService, QStringLiteral("/DS_CHAN_EVAL_SEL"), bus, this);
    connect(m_dsChanEvalSel, &SetupArrayItemInterface::setupChanged, this,
            &Ngpon2KestovaViewAdapter::lossEvalSelectionChanged);
    m_settUi = new SetupMapMapItemInterface(measAppService, QStringLiteral("/SETT_UI"), bus, this);
}

Ngpon2KestovaViewAdapter::~Ngpon2KestovaViewAdapter()
{
    clearTestLocations();
    delete m_levelFormatter;
    delete m_storedPowerFormatter;
}

QString Ngpon2KestovaViewAdapter::ponType() const
{
    return m_thrsPonType->getString().value();
}

QString Ngpon2KestovaViewAdapter::testLocation() const
{
    return m_thrsLctn->getString().value();
}

void Ngpon2KestovaViewAdapter::setTestLocation(const QString &location)
{
    m_thrsLctn->setValue(location);
}

QString Ngpon2KestovaViewAdapter::powerEval(int channel, const char *context) const
{
    return processEnumResult(m_powThrsEval[channel - 1]->getValueComp(), QLatin1String(context)).text;
}

QString Ngpon2KestovaViewAdapter::powerLevel(int channel, const char *context) const
{
    return processDoubleResult(m_powDbm[channel - 1]->getValueComp(), QLatin1String(context), m_levelFormatter).text;
}

QVariantList Ngpon2KestovaViewAdapter::lossEvalSelection() const
{
    const int size = m_dsChanEvalSel->size().value();
    if (size <= 0)
        return QVariantList();
    return m_dsChanEvalSel->getValue(0, size - 1);
}

void Ngpon2KestovaViewAdapter::setLossEvalSelection(const QVariantList &selection)
{
    m_dsChanEvalSel->setValue(selection);
}

QString Ngpon2KestovaViewAdapter::thrsInfo() const
{
    return m_sensThrsInfo->getValue().value();
}

void Ngpon2KestovaViewAdapter::initGuiPreferences()
{
    m_settUi->setDefaultMap(QMap<QString, QVariantMap>{
        {SETT_UI_GUI_PREFERENCES, QVariantMap{{QStringLiteral("showFrequency"), QStringLiteral("true")}}}});
    // the default holds until the user switches it; a stored choice stays
    m_settUi->mergeFromDefaultMap(SETT_UI_GUI_PREFERENCES);
}

void Ngpon2KestovaViewAdapter::clearTestLocations()
{
    qDeleteAll(m_testLocations);
    m_testLocations.clear();
}

void Ngpon2KestovaViewAdapter::initializeMeasAppData()
{
    clearTestLocations();
    for (const char *location : locations) {
        auto *item = new ModelItem;
        item->setIconFile(QStringLiteral("icon_circle_26x26.png"));
        item->setIconText(QCoreApplication::translate("Ngpon2KestovaViewAdapter", "TL"));
        item->setText(QLatin1String(location));
        item->setValue(QLatin1String(location));
        m_testLocations.append(item);
    }
    emit testLocationsChanged();
}

void Ngpon2KestovaViewAdapter::updateStorageMapDataModel(QString action, int index, int count, QStringList elemList)
{
    // a negative position or count is refused like a "del" past the end
    if (action == QLatin1String("del") && (index < 0 || count < 0)) {
        qWarning().noquote() << updateContext << ": Delete action requires more elements to delete than are in the list.";
        return;
    }
    applyStorageAction(action, index, count, elemList, QLatin1String(updateContext),
                       [this](const QString &name, QVariantMap *entry) { return storedEntry(name, entry); });
}

bool Ngpon2KestovaViewAdapter::storedEntry(const QString &name, QVariantMap *entry)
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
            records.insert(part, QString());
        else
            records.insert(part.left(comma), part.mid(comma + 1));
    }
    auto record = [&records](const QString &key) { return records.value(key); };

    entry->insert(QStringLiteral("labelName"), label);
    entry->insert(QStringLiteral("internalId"), id);
    const QString stamp = records.contains(QStringLiteral("TIMESTAMP")) ? record(QStringLiteral("TIMESTAMP"))
                                                                        : DATA_NOT_AVAILABLE_TEXT_STRING;
    entry->insert(QStringLiteral("dateTime"), DateTimeFormatter::formatDateTime(stamp, systemDateFormat(),
                                                                                systemTimeFormat() == QLatin1String("24H")));
    entry->insert(QStringLiteral("testResult"),
                  processEnumResultStorageData(QStringLiteral("/TEST_RSLT"), record(QStringLiteral("/TEST_RSLT"))).text);
    const QString identity = record(QStringLiteral("/LOC_IDN_INFO"));
    const QStringList identityFields = identity.split(QLatin1Char(','));
    qDebug().noquote() << updateContext << ": /LOC_IDN_INFO" << identity;
    qDebug().noquote() << updateContext << ": /LOC_IDN_INFO fields" << identityFields;
    if (identityFields.size() >= 4) {
        entry->insert(QStringLiteral("localIdnInstrumentName"), identityFields.at(0));
        entry->insert(QStringLiteral("localIdnInstrumentNumber"), identityFields.at(1));
        entry->insert(QStringLiteral("localIdnSerialNumber"), identityFields.at(2));
        entry->insert(QStringLiteral("localIdnSoftwareVersion"), identityFields.at(3));
    }
    entry->insert(QStringLiteral("measurementMode"), record(QStringLiteral("/SENS_MEAS_MODE")));
    for (int k = 1; k <= Channels; ++k)
        entry->insert(withPrefix("wavelength", k), record(withPrefix("/SENS_WLEN", k)));

    QStringList selection = record(QStringLiteral("/DS_CHAN_EVAL_SEL")).split(QLatin1Char(','));
    while (selection.size() < 4)
        selection << QStringLiteral("false");
    QVariantList powerResults;
    for (int n = 1; n <= Channels; ++n) {
        const int k = processOrder[n - 1];
        const QString powerKey = withPrefix("/POW_DBM_WLEN", k);
        const QString evalKey = withPrefix("/POW_THRS_EVAL_WLEN", k);
        const ResultData power = processDoubleResultStorageData(powerKey, record(powerKey));
        const ResultData evaluation = processEnumResultStorageData(evalKey, record(evalKey));
        QVariantMap channel;
        channel.insert(QStringLiteral("channelNumber"), n);
        if (n == 1) {
            bool ok = false;
            const double nm = record(QStringLiteral("/SENS_WLEN1")).toDouble(&ok);
            channel.insert(QStringLiteral("wlen"), ok ? QString::number(nm, 'f', 0) : record(QStringLiteral("/SENS_WLEN1")));
        } else {
            channel.insert(QStringLiteral("wlen"), record(withPrefix("/SENS_WLEN", k)));
        }
        channel.insert(QStringLiteral("name"), QLatin1String(storedChannelNames[n - 1]));
        channel.insert(QStringLiteral("isEvaluationEnabled"), n == 1 || selection.at(n - 2) == QLatin1String("true"));
        // A stored evaluation is "<index>,<text>,<status>,<time>": passed is index 1 ("PASS").
        const QString evalIndex = record(evalKey).section(QLatin1Char(','), 0, 0);
        channel.insert(QStringLiteral("isPass"), evaluation.status == RESULT_STATUS_VALID
                                                     && (evaluation.text == RESULT_PASS_TEXT_STRING || evalIndex == QLatin1String("1")));
        channel.insert(QStringLiteral("isValid"), power.status != RESULT_STATUS_INVALID
                                                      && evaluation.status != RESULT_STATUS_INVALID);
        bool numeric = false;
        const double value = power.text.toDouble(&numeric);
        // a missing or damaged record reads as not available
        channel.insert(QStringLiteral("power"), numeric ? m_storedPowerFormatter->format(QVariant(value))
                                                : power.text.isEmpty() ? DATA_NOT_AVAILABLE_TEXT_STRING : power.text);
        powerResults << channel;
    }
    entry->insert(QStringLiteral("powerResults"), powerResults);
    return true;
}
