#include "poncustomersetupcontainer.h"

#include "actioncontainer.h"
#include "datetimeformatter.h"
#include "dbusconnector.h"
#include "listelements.h"
#include "poncustomerbuild.h"
#include "powerlevelformatter.h"
#include "setupboolinterface.h"
#include "setupdoubleinterface.h"
#include "setupenuminterface.h"
#include "setupintinterface.h"
#include "setupmapiteminterface.h"
#include "setupstringinterface.h"
#include "storageelement.h"
#include "wattformatter.h"

#include <QDebug>
#include <QMap>

namespace {

// /STOR_HIDE_... paths in the order of the storageHide... properties.
const char *const storageHidePaths[12] = {
    "/STOR_HIDE_DBM",       "/STOR_HIDE_DB",        "/STOR_HIDE_REF",       "/STOR_HIDE_TIME",
    "/STOR_HIDE_WATT",      "/STOR_HIDE_WLEN",      "/STOR_HIDE_THRS_EVAL", "/STOR_HIDE_THRS_NAME",
    "/STOR_HIDE_THRS_OVER", "/STOR_HIDE_THRS_PASS", "/STOR_HIDE_THRS_WARN", "/STOR_HIDE_LNK"};

enum Hide { HideDbm, HideDb, HideRef, HideTime, HideWatt, HideWlen, HideThrsEval, HideThrsName, HideThrsOver,
            HideThrsPass, HideThrsWarn, HideLinkData };

template <class Proxy> Proxy *proxy(const QString &path)
{
    return new Proxy(PonCustomerBuild::service(), path, DBusConnector::getInstance()->getDBusConnection());
}

void releaseLater(QList<QObject *> &list)
{
    // Views may still hold the old rows until they take the new list after its change signal.
    for (QObject *object : qAsConst(list))
        object->deleteLater();
    list.clear();
}

QString stars(int count)
{
    return QString(count, QLatin1Char('*'));
}

// "<fiber ID>.<internal ID>"; the fiber ID may itself hold dots, the internal ID is the part after
// the last one. A name without a dot is both.
void splitElementName(const QString &name, QString &fiberId, QString &internalId)
{
    const QStringList parts = name.split(QLatin1Char('.'));
    if (parts.size() < 2) {
        fiberId = name;
        internalId = name;
        return;
    }
    internalId = parts.last();
    fiberId = parts.mid(0, parts.size() - 1).join(QLatin1Char('.'));
}

// Field n of a record "key,field1,field2,..." (the key is field 0).
QString field(const QString &record, int n)
{
    return record.split(QLatin1Char(',')).value(n);
}

} // namespace

PONCustomerSetupContainer::PONCustomerSetupContainer(ActionContainer *actions)
    : SetupContainer(PonCustomerBuild::service(), actions)
    , m_wattFormatter(new WattFormatter)
{
    using PonCustomerBuild::wavelengthPath;
    m_measMode = proxy<SetupEnumInterface>(QStringLiteral("/SENS_MEAS_MODE"));
    m_powerUnit = proxy<SetupEnumInterface>(QStringLiteral("/SENS_POW_UNIT"));
    m_wlenNumber = proxy<SetupIntInterface>(QStringLiteral("/SENS_WLEN_NUMB"));
    for (int n = 0; n < 3; ++n)
        m_wlen[n] = proxy<SetupIntInterface>(wavelengthPath("SENS_WLEN", n + 1));
    for (int n = 0; n < 3; ++n)
        m_reference[n] = proxy<SetupDoubleInterface>(wavelengthPath("SENS_POW_REF_WLEN", n + 1));
    m_thrsName = proxy<SetupStringInterface>(QStringLiteral("/SENS_THRS_NAME"));
    for (int n = 0; n < 3; ++n)
        m_thrsOver[n] = proxy<SetupDoubleInterface>(wavelengthPath("SENS_THRS_OVER_WLEN", n + 1));
    for (int n = 0; n < 3; ++n)
        m_thrsPass[n] = proxy<SetupDoubleInterface>(wavelengthPath("SENS_THRS_PASS_WLEN", n + 1));
    for (int n = 0; n < 3; ++n)
        m_thrsWarn[n] = proxy<SetupDoubleInterface>(wavelengthPath("SENS_THRS_WARN_WLEN", n + 1));
    m_thrsNames = proxy<SetupMapItemInterface>(QStringLiteral("/SENS_THRS_NAMES"));
    for (int n = 0; n < 12; ++n)
        m_storageHide[n] = proxy<SetupBoolInterface>(QLatin1String(storageHidePaths[n]));
    m_thrsLocation = proxy<SetupEnumInterface>(QStringLiteral("/THRS_LCTN"));
    m_thrsPonType = proxy<SetupEnumInterface>(QStringLiteral("/THRS_PON_TYPE"));
    m_thrsSplitterType = proxy<SetupEnumInterface>(QStringLiteral("/THRS_SPLT_TYPE"));
    m_thrsVendor = proxy<SetupEnumInterface>(QStringLiteral("/THRS_VNDR"));

    // Change signals of the process, relayed as the properties' own.
    using C = PONCustomerSetupContainer;
    connect(m_measMode, &SetupEnumInterface::setupChanged, this, &C::measModeChanged);
    connect(m_powerUnit, &SetupEnumInterface::setupChanged, this, &C::powerUnitChanged);
    connect(m_wlenNumber, &SetupIntInterface::setupChanged, this, &C::wlenNumberChanged);
    connect(m_wlen[0], &SetupIntInterface::setupChanged, this, &C::wlen1Changed);
    connect(m_wlen[1], &SetupIntInterface::setupChanged, this, &C::wlen2Changed);
    connect(m_wlen[2], &SetupIntInterface::setupChanged, this, &C::wlen3Changed);
    connect(m_reference[0], &SetupDoubleInterface::setupChanged, this, &C::referenceWlen1Changed);
    connect(m_reference[1], &SetupDoubleInterface::setupChanged, this, &C::referenceWlen2Changed);
    connect(m_reference[2], &SetupDoubleInterface::setupChanged, this, &C::referenceWlen3Changed);
    connect(m_thrsName, &SetupStringInterface::setupChanged, this, &C::thresholdSetNameChanged);
    connect(m_thrsOver[0], &SetupDoubleInterface::setupChanged, this, &C::thrsOverWlen1Changed);
    connect(m_thrsOver[1], &SetupDoubleInterface::setupChanged, this, &C::thrsOverWlen2Changed);
    connect(m_thrsOver[2], &SetupDoubleInterface::setupChanged, this, &C::thrsOverWlen3Changed);
    connect(m_thrsPass[0], &SetupDoubleInterface::setupChanged, this, &C::thrsPassWlen1Changed);
    connect(m_thrsPass[1], &SetupDoubleInterface::setupChanged, this, &C::thrsPassWlen2Changed);
    connect(m_thrsPass[2], &SetupDoubleInterface::setupChanged, this, &C::thrsPassWlen3Changed);
    connect(m_thrsWarn[0], &SetupDoubleInterface::setupChanged, this, &C::thrsWarnWlen1Changed);
    connect(m_thrsWarn[1], &SetupDoubleInterface::setupChanged, this, &C::thrsWarnWlen2Changed);
    connect(m_thrsWarn[2], &SetupDoubleInterface::setupChanged, this, &C::thrsWarnWlen3Changed);
    connect(m_thrsNames, &SetupMapItemInterface::setupChanged, this, &C::thrsNamesChanged);
    connect(m_thrsNames, &SetupMapItemInterface::setupChanged, this, &C::updateThrsSelectionModel);
    connect(m_storageHide[HideWlen], &SetupBoolInterface::setupChanged, this, &C::storageHideWlenChanged);
    connect(m_storageHide[HideDbm], &SetupBoolInterface::setupChanged, this, &C::storageHideDbmChanged);
    connect(m_storageHide[HideDb], &SetupBoolInterface::setupChanged, this, &C::storageHideDbChanged);
    connect(m_storageHide[HideRef], &SetupBoolInterface::setupChanged, this, &C::storageHideRefChanged);
    connect(m_storageHide[HideTime], &SetupBoolInterface::setupChanged, this, &C::storageHideTimeChanged);
    connect(m_storageHide[HideWatt], &SetupBoolInterface::setupChanged, this, &C::storageHideWattChanged);
    connect(m_storageHide[HideThrsEval], &SetupBoolInterface::setupChanged, this, &C::storageHideThrsEvalChanged);
    connect(m_storageHide[HideThrsName], &SetupBoolInterface::setupChanged, this, &C::storageHideThrsNameChanged);
    connect(m_storageHide[HideThrsOver], &SetupBoolInterface::setupChanged, this, &C::storageHideThrsOverChanged);
    connect(m_storageHide[HideThrsPass], &SetupBoolInterface::setupChanged, this, &C::storageHideThrsPassChanged);
    connect(m_storageHide[HideThrsWarn], &SetupBoolInterface::setupChanged, this, &C::storageHideThrsWarnChanged);
    connect(m_storageHide[HideLinkData], &SetupBoolInterface::setupChanged, this, &C::storageHideLinkDataChanged);
    for (SetupDoubleInterface *reference : m_reference)
        connect(reference, &SetupDoubleInterface::setupChanged, this, &C::updateMoreMenuSelectionModel);
    connect(m_thrsName, &SetupStringInterface::setupChanged, this, &C::updateMoreMenuSelectionModel);
    connect(m_thrsLocation, &SetupEnumInterface::setupChanged, this, &C::thrsLocationChanged);
    connect(m_thrsPonType, &SetupEnumInterface::setupChanged, this, &C::thrsPonTypeChanged);
    connect(m_thrsSplitterType, &SetupEnumInterface::setupChanged, this, &C::thrsSplitterTypeChanged);
    connect(m_thrsVendor, &SetupEnumInterface::setupChanged, this, &C::thrsVendorChanged);

    updateThrsSelectionModel();
    updateMoreMenuSelectionModel();
    updateStorageModel(QStringLiteral("update"), 0, 0, QStringList());
}

PONCustomerSetupContainer::~PONCustomerSetupContainer()
{
    delete m_wattFormatter;
    QList<QObject *> proxies{m_measMode, m_powerUnit, m_wlenNumber};
    for (int n = 0; n < 3; ++n)
        proxies << m_wlen[n] << m_reference[n] << m_thrsOver[n] << m_thrsPass[n] << m_thrsWarn[n];
    proxies << m_thrsName << m_thrsNames << m_thrsLocation << m_thrsPonType << m_thrsSplitterType << m_thrsVendor;
    for (SetupBoolInterface *hide : m_storageHide)
        proxies << hide;
    qDeleteAll(proxies);
    qDeleteAll(m_thrsSelectionModel);
    qDeleteAll(m_moreMenuSelectionModel);
    qDeleteAll(m_storageModel);
    m_storageModel.clear();
}

QString PONCustomerSetupContainer::levelText(SetupDoubleInterface *proxy)
{
    return PowerLevelFormatter::format(proxy->getValue().value(), true);
}

void PONCustomerSetupContainer::writeLevel(SetupDoubleInterface *proxy, const QString &text)
{
    bool ok = false;
    double value = text.trimmed().toDouble(&ok);
    if (!ok)
        value = 0.0;
    proxy->setValue(value);
}

QString PONCustomerSetupContainer::enumText(SetupEnumInterface *proxy)
{
    return proxy->getString().value();
}

void PONCustomerSetupContainer::setHeldUnit(int wavelength, const QString &value)
{
    QString &held = m_visibleUnit[wavelength - 1];
    if (held == value)
        return;
    held = value;
    switch (wavelength) {
    case 1: emit visiblePowerUnitWlen1Changed(); break;
    case 2: emit visiblePowerUnitWlen2Changed(); break;
    default: emit visiblePowerUnitWlen3Changed(); break;
    }
}

// ---- list menus -----------------------------------------------------------------------------

void PONCustomerSetupContainer::updateThrsSelectionModel()
{
    releaseLater(m_thrsSelectionModel);
    const QStringList names = m_thrsNames->getAllKeys().value();
    for (const QString &name : names) {
        auto *element = new SelectionElement;
        element->setSelectionName(name);
        element->setButtonType(QStringLiteral("enumEntry"));
        element->setValue(name);
        m_thrsSelectionModel << element;
    }
    emit thrsSelectionModelChanged();
}

void PONCustomerSetupContainer::updateMoreMenuSelectionModel()
{
    releaseLater(m_moreMenuSelectionModel);
    const struct {
        const char *name;
        const char *icon;
    } entries[] = {{QT_TR_NOOP("View Threshold Set"), "186-ruler.png"},
                   {QT_TR_NOOP("Measurement Data"), "33-cabinet.png"},
                   {QT_TR_NOOP("Info"), "442-information-symbol1.png"}};
    for (const auto &entry : entries) {
        auto *element = new SelectionElement;
        element->setSelectionName(tr(entry.name));
        element->setButtonType(QStringLiteral("more"));
        element->setIcon(QLatin1String(entry.icon));
        m_moreMenuSelectionModel << element;
    }
    emit moreMenuSelectionModelChanged();
}

// ---- stored results -------------------------------------------------------------------------

void PONCustomerSetupContainer::updateStorageModel(QString action, int index, int count, QStringList elemList)
{
    if (action == QLatin1String("update")) {
        const QStringList names = storageNames();
        releaseLater(m_storageModel);
        m_storageModel = readStorageElements(names);
    } else if (action == QLatin1String("add")) {
        const QList<QObject *> rows = readStorageElements(elemList);
        int at = qBound(0, index, m_storageModel.size());
        for (QObject *row : rows)
            m_storageModel.insert(at++, row);
    } else if (action == QLatin1String("del")) {
        if (index + count > m_storageModel.size()) {
            qDebug().noquote() << stars(63);
            qDebug().noquote() << "SetupContainer::updateStorageModel() : ERROR : delete action requires more "
                                  "elements to delete than are in the list.";
            qDebug().noquote() << stars(63);
            return;
        }
        // Rows outside the list (a negative index) are not touched.
        const int from = qMax(0, index);
        const int to = index + count;
        for (int row = to - 1; row >= from; --row)
            m_storageModel.takeAt(row)->deleteLater();
    } else {
        qDebug().noquote() << stars(63);
        qDebug().noquote() << "SetupContainer::updateStorageModel() : ERROR : unknown action: " + QLatin1Char('"')
                                  + action + QLatin1Char('"');
        qDebug().noquote() << stars(63);
        return;
    }
    if (!storageModelUpdateSuspended())
        emit storageModelChanged();
}

QList<QObject *> PONCustomerSetupContainer::readStorageElements(const QStringList &names)
{
    QList<QObject *> rows;
    for (const QString &name : names) {
        QString fiberId;
        QString internalId;
        splitElementName(name, fiberId, internalId);
        const QStringList id{projectName(), fiberId, internalId};
        const QString reply = actionContainer()->ReadStorage(id);
        if (reply.isEmpty()) {
            QStringList quoted;
            for (const QString &part : id)
                quoted << QLatin1Char('"') + part + QLatin1Char('"');
            qDebug().noquote() << stars(67);
            qDebug().noquote() << "SetupContainer::updateStorageModel() : Error FiberID : (" + quoted.join(QStringLiteral(", "))
                                      + ") doesn't exist!!!";
            qDebug().noquote() << stars(67);
            continue;
        }
        QMap<QString, QString> records;
        for (const QString &record : reply.split(QLatin1Char(';')))
            records.insert(record.section(QLatin1Char(','), 0, 0), record);
        const auto text = [&records](const char *key, int n) {
            const auto it = records.constFind(QLatin1String(key));
            return it == records.constEnd() ? QStringLiteral("--") : field(*it, n);
        };
        const auto level = [&records](const char *key) {
            const auto it = records.constFind(QLatin1String(key));
            return it == records.constEnd() ? QStringLiteral("--")
                                            : PowerLevelFormatter::format(field(*it, 1).toDouble(), true);
        };
        // The status of the dBm record decides the three power texts.
        const auto dbm = records.constFind(QStringLiteral("/POW_DBM_WLEN"));
        const QString status = dbm == records.constEnd() ? QStringLiteral("-1") : field(*dbm, 2);
        const auto power = [&](const char *key, bool watt) -> QString {
            if (status == QLatin1String("2"))
                return QStringLiteral("LOW");
            if (status == QLatin1String("3"))
                return QStringLiteral("HIGH");
            const auto it = records.constFind(QLatin1String(key));
            if (status != QLatin1String("1") || it == records.constEnd())
                return QStringLiteral("--");
            const double value = field(*it, 1).toDouble();
            if (!watt)
                return PowerLevelFormatter::format(value, true);
            QString unit;
            const QString number = WattFormatter::format(value, unit);
            return number + QLatin1Char(' ') + unit;
        };

        auto *row = new StorageElement;
        row->setProperty("fiberID", fiberId);
        row->setProperty("internalID", internalId);
        const auto stamp = records.constFind(QStringLiteral("TIMESTAMP"));
        row->setProperty("timeStamp", stamp == records.constEnd()
                                          ? QStringLiteral("--")
                                          : DateTimeFormatter::formatDateTime(field(*stamp, 1), dateFormat(), h24Format()));
        row->setProperty("wlen", text("/SENS_WLEN", 1));
        row->setProperty("powerDbm", power("/POW_DBM_WLEN", false));
        row->setProperty("powerDb", power("/POW_DB_WLEN", false));
        row->setProperty("powerWatt", power("/POW_WATT_WLEN", true));
        row->setProperty("passStat", text("/POW_THRS_EVAL_WLEN", 2));
        row->setProperty("thrsName", text("/SENS_THRS_NAME", 1));
        row->setProperty("thrsOver", level("/SENS_THRS_OVER_WLEN"));
        row->setProperty("thrsPass", level("/SENS_THRS_PASS_WLEN"));
        row->setProperty("thrsWarn", level("/SENS_THRS_WARN_WLEN"));
        row->setProperty("reference", level("/SENS_POW_REF_WLEN"));
        row->setProperty("ponType", text("/THRS_PON_TYPE", 1));
        row->setProperty("location", text("/THRS_LCTN", 1));
        row->setProperty("splitterType", text("/THRS_SPLT_TYPE", 1));
        row->setProperty("vendor", text("/THRS_VNDR", 1));
        rows << row;
    }
    return rows;
}

// ---- properties -----------------------------------------------------------------------------

QString PONCustomerSetupContainer::measMode() const
{
    return enumText(m_measMode);
}

void PONCustomerSetupContainer::setMeasMode(const QString &value)
{
    m_measMode->setValue(value);
}

QString PONCustomerSetupContainer::powerUnit() const
{
    return enumText(m_powerUnit);
}

void PONCustomerSetupContainer::setPowerUnit(const QString &value)
{
    m_powerUnit->setValue(value);
}

QString PONCustomerSetupContainer::visiblePowerUnitWlen1() const
{
    return m_visibleUnit[0];
}

void PONCustomerSetupContainer::setVisiblePowerUnitWlen1(const QString &value)
{
    setHeldUnit(1, value);
}

QString PONCustomerSetupContainer::visiblePowerUnitWlen2() const
{
    return m_visibleUnit[1];
}

void PONCustomerSetupContainer::setVisiblePowerUnitWlen2(const QString &value)
{
    setHeldUnit(2, value);
}

QString PONCustomerSetupContainer::visiblePowerUnitWlen3() const
{
    return m_visibleUnit[2];
}

void PONCustomerSetupContainer::setVisiblePowerUnitWlen3(const QString &value)
{
    setHeldUnit(3, value);
}

int PONCustomerSetupContainer::wlenNumber() const
{
    return m_wlenNumber->getValue().value();
}

int PONCustomerSetupContainer::wlen1() const
{
    return m_wlen[0]->getValue().value();
}

int PONCustomerSetupContainer::wlen2() const
{
    return m_wlen[1]->getValue().value();
}

int PONCustomerSetupContainer::wlen3() const
{
    return m_wlen[2]->getValue().value();
}

QString PONCustomerSetupContainer::referenceWlen1() const
{
    return levelText(m_reference[0]);
}

void PONCustomerSetupContainer::setReferenceWlen1(const QString &value)
{
    writeLevel(m_reference[0], value);
}

QString PONCustomerSetupContainer::referenceWlen2() const
{
    return levelText(m_reference[1]);
}

void PONCustomerSetupContainer::setReferenceWlen2(const QString &value)
{
    writeLevel(m_reference[1], value);
}

QString PONCustomerSetupContainer::referenceWlen3() const
{
    return levelText(m_reference[2]);
}

void PONCustomerSetupContainer::setReferenceWlen3(const QString &value)
{
    writeLevel(m_reference[2], value);
}

double PONCustomerSetupContainer::referenceWlen1Max() const
{
    return m_reference[0]->getMaxValue().value();
}

double PONCustomerSetupContainer::referenceWlen2Max() const
{
    return m_reference[1]->getMaxValue().value();
}

double PONCustomerSetupContainer::referenceWlen3Max() const
{
    return m_reference[2]->getMaxValue().value();
}

double PONCustomerSetupContainer::referenceWlen1Min() const
{
    return m_reference[0]->getMinValue().value();
}

double PONCustomerSetupContainer::referenceWlen2Min() const
{
    return m_reference[1]->getMinValue().value();
}

double PONCustomerSetupContainer::referenceWlen3Min() const
{
    return m_reference[2]->getMinValue().value();
}

QString PONCustomerSetupContainer::thresholdSetName() const
{
    return m_thrsName->getValue().value();
}

void PONCustomerSetupContainer::setThresholdSetName(const QString &value)
{
    m_thrsName->setValue(value);
}

QString PONCustomerSetupContainer::thrsOverWlen1() const
{
    return levelText(m_thrsOver[0]);
}

void PONCustomerSetupContainer::setThrsOverWlen1(const QString &value)
{
    writeLevel(m_thrsOver[0], value);
}

QString PONCustomerSetupContainer::thrsOverWlen2() const
{
    return levelText(m_thrsOver[1]);
}

void PONCustomerSetupContainer::setThrsOverWlen2(const QString &value)
{
    writeLevel(m_thrsOver[1], value);
}

QString PONCustomerSetupContainer::thrsOverWlen3() const
{
    return levelText(m_thrsOver[2]);
}

void PONCustomerSetupContainer::setThrsOverWlen3(const QString &value)
{
    writeLevel(m_thrsOver[2], value);
}

QString PONCustomerSetupContainer::thrsPassWlen1() const
{
    return levelText(m_thrsPass[0]);
}

void PONCustomerSetupContainer::setThrsPassWlen1(const QString &value)
{
    writeLevel(m_thrsPass[0], value);
}

QString PONCustomerSetupContainer::thrsPassWlen2() const
{
    return levelText(m_thrsPass[1]);
}

void PONCustomerSetupContainer::setThrsPassWlen2(const QString &value)
{
    writeLevel(m_thrsPass[1], value);
}

QString PONCustomerSetupContainer::thrsPassWlen3() const
{
    return levelText(m_thrsPass[2]);
}

void PONCustomerSetupContainer::setThrsPassWlen3(const QString &value)
{
    writeLevel(m_thrsPass[2], value);
}

QString PONCustomerSetupContainer::thrsWarnWlen1() const
{
    return levelText(m_thrsWarn[0]);
}

void PONCustomerSetupContainer::setThrsWarnWlen1(const QString &value)
{
    writeLevel(m_thrsWarn[0], value);
}

QString PONCustomerSetupContainer::thrsWarnWlen2() const
{
    return levelText(m_thrsWarn[1]);
}

void PONCustomerSetupContainer::setThrsWarnWlen2(const QString &value)
{
    writeLevel(m_thrsWarn[1], value);
}

QString PONCustomerSetupContainer::thrsWarnWlen3() const
{
    return levelText(m_thrsWarn[2]);
}

void PONCustomerSetupContainer::setThrsWarnWlen3(const QString &value)
{
    writeLevel(m_thrsWarn[2], value);
}

QStringList PONCustomerSetupContainer::thrsNames() const
{
    return m_thrsNames->getAllKeys().value();
}

QList<QObject *> PONCustomerSetupContainer::thrsSelectionModel() const
{
    return m_thrsSelectionModel;
}

bool PONCustomerSetupContainer::storageHideDbm() const
{
    return m_storageHide[0]->getValue().value();
}

void PONCustomerSetupContainer::setStorageHideDbm(bool value)
{
    m_storageHide[0]->setValue(value);
}

bool PONCustomerSetupContainer::storageHideDb() const
{
    return m_storageHide[1]->getValue().value();
}

void PONCustomerSetupContainer::setStorageHideDb(bool value)
{
    m_storageHide[1]->setValue(value);
}

bool PONCustomerSetupContainer::storageHideRef() const
{
    return m_storageHide[2]->getValue().value();
}

void PONCustomerSetupContainer::setStorageHideRef(bool value)
{
    m_storageHide[2]->setValue(value);
}

bool PONCustomerSetupContainer::storageHideTime() const
{
    return m_storageHide[3]->getValue().value();
}

void PONCustomerSetupContainer::setStorageHideTime(bool value)
{
    m_storageHide[3]->setValue(value);
}

bool PONCustomerSetupContainer::storageHideWatt() const
{
    return m_storageHide[4]->getValue().value();
}

void PONCustomerSetupContainer::setStorageHideWatt(bool value)
{
    m_storageHide[4]->setValue(value);
}

bool PONCustomerSetupContainer::storageHideWlen() const
{
    return m_storageHide[5]->getValue().value();
}

void PONCustomerSetupContainer::setStorageHideWlen(bool value)
{
    m_storageHide[5]->setValue(value);
}

bool PONCustomerSetupContainer::storageHideThrsEval() const
{
    return m_storageHide[6]->getValue().value();
}

void PONCustomerSetupContainer::setStorageHideThrsEval(bool value)
{
    m_storageHide[6]->setValue(value);
}

bool PONCustomerSetupContainer::storageHideThrsName() const
{
    return m_storageHide[7]->getValue().value();
}

void PONCustomerSetupContainer::setStorageHideThrsName(bool value)
{
    m_storageHide[7]->setValue(value);
}

bool PONCustomerSetupContainer::storageHideThrsOver() const
{
    return m_storageHide[8]->getValue().value();
}

void PONCustomerSetupContainer::setStorageHideThrsOver(bool value)
{
    m_storageHide[8]->setValue(value);
}

bool PONCustomerSetupContainer::storageHideThrsPass() const
{
    return m_storageHide[9]->getValue().value();
}

void PONCustomerSetupContainer::setStorageHideThrsPass(bool value)
{
    m_storageHide[9]->setValue(value);
}

bool PONCustomerSetupContainer::storageHideThrsWarn() const
{
    return m_storageHide[10]->getValue().value();
}

void PONCustomerSetupContainer::setStorageHideThrsWarn(bool value)
{
    m_storageHide[10]->setValue(value);
}

bool PONCustomerSetupContainer::storageHideLinkData() const
{
    return m_storageHide[11]->getValue().value();
}

void PONCustomerSetupContainer::setStorageHideLinkData(bool value)
{
    m_storageHide[11]->setValue(value);
}

QList<QObject *> PONCustomerSetupContainer::moreMenuSelectionModel() const
{
    return m_moreMenuSelectionModel;
}

QString PONCustomerSetupContainer::thrsLocation() const
{
    return enumText(m_thrsLocation);
}

void PONCustomerSetupContainer::setThrsLocation(const QString &value)
{
    m_thrsLocation->setValue(value);
}

QString PONCustomerSetupContainer::thrsPonType() const
{
    return enumText(m_thrsPonType);
}

void PONCustomerSetupContainer::setThrsPonType(const QString &value)
{
    m_thrsPonType->setValue(value);
}

QString PONCustomerSetupContainer::thrsSplitterType() const
{
    return enumText(m_thrsSplitterType);
}

void PONCustomerSetupContainer::setThrsSplitterType(const QString &value)
{
    m_thrsSplitterType->setValue(value);
}

QString PONCustomerSetupContainer::thrsVendor() const
{
    return enumText(m_thrsVendor);
}

void PONCustomerSetupContainer::setThrsVendor(const QString &value)
{
    m_thrsVendor->setValue(value);
}
