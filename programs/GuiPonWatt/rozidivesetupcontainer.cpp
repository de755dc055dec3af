#include "rozidivesetupcontainer.h"

#include "actioncontainer.h"
#include "datetimeformatter.h"
#include "dbusconnector.h"
#include "listelements.h"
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
#include <QHash>

#include <cmath>

namespace {
const QString ponSetupService = QStringLiteral("com.norv.wyx.app.") + QStringLiteral("PON").toLower();
const QString noValue = QStringLiteral("--");

// The column flags, in the order of ROZIdiveSetupContainer::HideFlag.
const char *const hidePaths[] = {"/STOR_HIDE_DBM",       "/STOR_HIDE_DB",         "/STOR_HIDE_REF",
                                 "/STOR_HIDE_TIME",      "/STOR_HIDE_WATT",       "/STOR_HIDE_WLEN",
                                 "/STOR_HIDE_THRS_EVAL", "/STOR_HIDE_THRS_NAME",  "/STOR_HIDE_THRS_OVER",
                                 "/STOR_HIDE_THRS_PASS", "/STOR_HIDE_THRS_WARN",  "/STOR_HIDE_LNK"};

template<class T>
T valueOr(const QDBusReply<T> &reply, T fallback)
{
    return reply.isValid() ? reply.value() : fallback;
}

template<class Proxy>
Proxy *makeProxy(const QString &path)
{
    return new Proxy(ponSetupService, path, DBusConnector::getInstance()->getDBusConnection(), nullptr);
}

void logBanner(const QString &line)
{
    const QString stars(75, QLatin1Char('*'));
    qDebug().noquote() << stars;
    qDebug().noquote() << line;
    qDebug().noquote() << stars;
}

// A menu entry: the element's defaults (not highlighted, checked or disabled, visible, 15 value
// characters) with its name, kind, value and icon.
SelectionElement *menuEntry(const QString &name, const QString &type, const QString &value, const QString &icon)
{
    auto *entry = new SelectionElement;
    entry->setSelectionName(name);
    entry->setButtonType(type);
    entry->setValue(value);
    entry->setIcon(icon);
    return entry;
}

// A number of a stored record; a field that is no number counts as 0.
double number(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}
}

ROZIdiveSetupContainer::ROZIdiveSetupContainer(ActionContainer *actions)
    : SetupContainer(ponSetupService, actions)
{
    m_measMode = makeProxy<SetupEnumInterface>(QStringLiteral("/SENS_MEAS_MODE"));
    m_powerUnit = makeProxy<SetupEnumInterface>(QStringLiteral("/SENS_POW_UNIT"));
    m_wlenNumber = makeProxy<SetupIntInterface>(QStringLiteral("/SENS_WLEN_NUMB"));
    for (int i = 0; i < 3; ++i)
        m_wlen[i] = makeProxy<SetupIntInterface>(QStringLiteral("/SENS_WLEN%1").arg(i + 1));
    for (int i = 0; i < 3; ++i)
        m_reference[i] = makeProxy<SetupDoubleInterface>(QStringLiteral("/SENS_POW_REF_WLEN%1").arg(i + 1));
    m_thrsName = makeProxy<SetupStringInterface>(QStringLiteral("/SENS_THRS_NAME"));
    for (int i = 0; i < 3; ++i)
        m_over[i] = makeProxy<SetupDoubleInterface>(QStringLiteral("/SENS_THRS_OVER_WLEN%1").arg(i + 1));
    for (int i = 0; i < 3; ++i)
        m_pass[i] = makeProxy<SetupDoubleInterface>(QStringLiteral("/SENS_THRS_PASS_WLEN%1").arg(i + 1));
    for (int i = 0; i < 3; ++i)
        m_warn[i] = makeProxy<SetupDoubleInterface>(QStringLiteral("/SENS_THRS_WARN_WLEN%1").arg(i + 1));
    m_thrsNames = makeProxy<SetupMapItemInterface>(QStringLiteral("/SENS_THRS_NAMES"));
    for (int i = 0; i < HideFlagCount; ++i)
        m_hide[i] = makeProxy<SetupBoolInterface>(QString::fromLatin1(hidePaths[i]));

    connect(m_measMode, &SetupEnumInterface::setupChanged, this, &ROZIdiveSetupContainer::measModeChanged);
    connect(m_powerUnit, &SetupEnumInterface::setupChanged, this, &ROZIdiveSetupContainer::powerUnitChanged);
    connect(m_wlenNumber, &SetupIntInterface::setupChanged, this, &ROZIdiveSetupContainer::wlenNumberChanged);
    void (ROZIdiveSetupContainer::*const wlenSignals[])() = {&ROZIdiveSetupContainer::wlen1Changed,
                                                            &ROZIdiveSetupContainer::wlen2Changed,
                                                            &ROZIdiveSetupContainer::wlen3Changed};
    void (ROZIdiveSetupContainer::*const refSignals[])() = {&ROZIdiveSetupContainer::referenceWlen1Changed,
                                                           &ROZIdiveSetupContainer::referenceWlen2Changed,
                                                           &ROZIdiveSetupContainer::referenceWlen3Changed};
    void (ROZIdiveSetupContainer::*const overSignals[])() = {&ROZIdiveSetupContainer::thrsOverWlen1Changed,
                                                            &ROZIdiveSetupContainer::thrsOverWlen2Changed,
                                                            &ROZIdiveSetupContainer::thrsOverWlen3Changed};
    void (ROZIdiveSetupContainer::*const passSignals[])() = {&ROZIdiveSetupContainer::thrsPassWlen1Changed,
                                                            &ROZIdiveSetupContainer::thrsPassWlen2Changed,
                                                            &ROZIdiveSetupContainer::thrsPassWlen3Changed};
    void (ROZIdiveSetupContainer::*const warnSignals[])() = {&ROZIdiveSetupContainer::thrsWarnWlen1Changed,
                                                            &ROZIdiveSetupContainer::thrsWarnWlen2Changed,
                                                            &ROZIdiveSetupContainer::thrsWarnWlen3Changed};
    for (int i = 0; i < 3; ++i) {
        connect(m_wlen[i], &SetupIntInterface::setupChanged, this, wlenSignals[i]);
        connect(m_reference[i], &SetupDoubleInterface::setupChanged, this, refSignals[i]);
    }
    connect(m_thrsName, &SetupStringInterface::setupChanged, this, &ROZIdiveSetupContainer::thresholdSetNameChanged);
    for (int i = 0; i < 3; ++i) {
        connect(m_over[i], &SetupDoubleInterface::setupChanged, this, overSignals[i]);
        connect(m_pass[i], &SetupDoubleInterface::setupChanged, this, passSignals[i]);
        connect(m_warn[i], &SetupDoubleInterface::setupChanged, this, warnSignals[i]);
    }
    connect(m_thrsNames, &SetupMapItemInterface::setupChanged, this, &ROZIdiveSetupContainer::thrsNamesChanged);
    void (ROZIdiveSetupContainer::*const hideSignals[])() = {
        &ROZIdiveSetupContainer::storageHideDbmChanged,      &ROZIdiveSetupContainer::storageHideDbChanged,
        &ROZIdiveSetupContainer::storageHideRefChanged,      &ROZIdiveSetupContainer::storageHideTimeChanged,
        &ROZIdiveSetupContainer::storageHideWattChanged,     &ROZIdiveSetupContainer::storageHideWlenChanged,
        &ROZIdiveSetupContainer::storageHideThrsEvalChanged, &ROZIdiveSetupContainer::storageHideThrsNameChanged,
        &ROZIdiveSetupContainer::storageHideThrsOverChanged, &ROZIdiveSetupContainer::storageHideThrsPassChanged,
        &ROZIdiveSetupContainer::storageHideThrsWarnChanged, &ROZIdiveSetupContainer::storageHideLinkDataChanged};
    for (int i = 0; i < HideFlagCount; ++i)
        connect(m_hide[i], &SetupBoolInterface::setupChanged, this, hideSignals[i]);

    connect(m_thrsNames, &SetupMapItemInterface::setupChanged, this, &ROZIdiveSetupContainer::updateThrsSelectionModel);
    for (int i = 0; i < 3; ++i)
        connect(m_reference[i], &SetupDoubleInterface::setupChanged, this,
                &ROZIdiveSetupContainer::updateMoreMenuSelectionModel);
    connect(m_thrsName, &SetupStringInterface::setupChanged, this, &ROZIdiveSetupContainer::updateMoreMenuSelectionModel);

    updateThrsSelectionModel();
    updateMoreMenuSelectionModel();
    updateStorageModel(QStringLiteral("update"), 0, 0, QStringList());
}

ROZIdiveSetupContainer::~ROZIdiveSetupContainer()
{
    qDeleteAll(m_thrsSelectionModel);
    qDeleteAll(m_moreMenuSelectionModel);
    qDeleteAll(m_storageModel);
    delete m_measMode;
    delete m_powerUnit;
    delete m_wlenNumber;
    delete m_thrsName;
    delete m_thrsNames;
    for (int i = 0; i < 3; ++i) {
        delete m_wlen[i];
        delete m_reference[i];
        delete m_over[i];
        delete m_pass[i];
        delete m_warn[i];
    }
    for (SetupBoolInterface *flag : m_hide)
        delete flag;
}

// ---- properties ------------------------------------------------------------------------------

QString ROZIdiveSetupContainer::measMode() const
{
    return valueOr(m_measMode->getString(), QString());
}

void ROZIdiveSetupContainer::setMeasMode(const QString &value)
{
    m_measMode->setValue(value);
}

QString ROZIdiveSetupContainer::powerUnit() const
{
    return valueOr(m_powerUnit->getString(), QString());
}

void ROZIdiveSetupContainer::setPowerUnit(const QString &value)
{
    m_powerUnit->setValue(value);
}

void ROZIdiveSetupContainer::setVisibleUnit(int i, const QString &value)
{
    if (m_visibleUnit[i] == value)
        return;
    m_visibleUnit[i] = value;
    switch (i) {
    case 0: emit visiblePowerUnitWlen1Changed(); break;
    case 1: emit visiblePowerUnitWlen2Changed(); break;
    default: emit visiblePowerUnitWlen3Changed(); break;
    }
}

void ROZIdiveSetupContainer::setVisiblePowerUnitWlen1(const QString &value) { setVisibleUnit(0, value); }
void ROZIdiveSetupContainer::setVisiblePowerUnitWlen2(const QString &value) { setVisibleUnit(1, value); }
void ROZIdiveSetupContainer::setVisiblePowerUnitWlen3(const QString &value) { setVisibleUnit(2, value); }

int ROZIdiveSetupContainer::wlenNumber() const
{
    return valueOr(m_wlenNumber->getValue(), 0);
}

int ROZIdiveSetupContainer::wlen(int i) const
{
    return valueOr(m_wlen[i]->getValue(), 0);
}

QString ROZIdiveSetupContainer::levelText(SetupDoubleInterface *proxy)
{
    return PowerLevelFormatter::format(valueOr(proxy->getValue(), 0.0), true);
}

// A text that is no finite number is sent as 0.
void ROZIdiveSetupContainer::writeLevel(SetupDoubleInterface *proxy, const QString &text)
{
    proxy->setValue(number(text));
}

double ROZIdiveSetupContainer::maxOf(SetupDoubleInterface *proxy)
{
    return valueOr(proxy->getMaxValue(), 0.0);
}

double ROZIdiveSetupContainer::minOf(SetupDoubleInterface *proxy)
{
    return valueOr(proxy->getMinValue(), 0.0);
}

QString ROZIdiveSetupContainer::thresholdSetName() const
{
    return valueOr(m_thrsName->getValue(), QString());
}

void ROZIdiveSetupContainer::setThresholdSetName(const QString &value)
{
    m_thrsName->setValue(value);
}

QStringList ROZIdiveSetupContainer::thrsNames() const
{
    return valueOr(m_thrsNames->getAllKeys(), QStringList());
}

bool ROZIdiveSetupContainer::hideFlag(HideFlag flag) const
{
    return valueOr(m_hide[flag]->getValue(), false);
}

void ROZIdiveSetupContainer::setHideFlag(HideFlag flag, bool value)
{
    m_hide[flag]->setValue(value);
}

// ---- menus -----------------------------------------------------------------------------------

void ROZIdiveSetupContainer::updateThrsSelectionModel()
{
    const QStringList names = thrsNames();
    // The old entries go once QML has taken the new list.
    for (QObject *entry : qAsConst(m_thrsSelectionModel))
        entry->deleteLater();
    m_thrsSelectionModel.clear();
    for (const QString &name : names)
        m_thrsSelectionModel << menuEntry(name, QStringLiteral("enumEntry"), name, QString());
    emit thrsSelectionModelChanged();
}

void ROZIdiveSetupContainer::updateMoreMenuSelectionModel()
{
    for (QObject *entry : qAsConst(m_moreMenuSelectionModel))
        entry->deleteLater();
    m_moreMenuSelectionModel.clear();
    m_moreMenuSelectionModel << menuEntry(tr("Threshold Set"), QStringLiteral("enum"), thresholdSetName(),
                                          QStringLiteral("186-ruler.png"));
    m_moreMenuSelectionModel << menuEntry(tr("Edit Threshold Sets"), QStringLiteral("more"), QString(),
                                          QStringLiteral("187-pencil.png"));
    const int count = wlenNumber() == 3 ? 3 : 2;
    for (int i = 0; i < count; ++i)
        m_moreMenuSelectionModel << menuEntry(tr("Reference") + QLatin1Char(' ') + QString::number(wlen(i))
                                                  + QLatin1Char(' ') + tr("nm"),
                                              QStringLiteral("double"), levelText(m_reference[i]) + QStringLiteral(" dBm"),
                                              QStringLiteral("138-scales.png"));
    m_moreMenuSelectionModel << menuEntry(tr("Measurement Data"), QStringLiteral("more"), QString(),
                                          QStringLiteral("33-cabinet.png"));
    m_moreMenuSelectionModel << menuEntry(tr("Info"), QStringLiteral("more"), QString(),
                                          QStringLiteral("442-information-symbol1.png"));
    emit moreMenuSelectionModelChanged();
}

// ---- stored results --------------------------------------------------------------------------

void ROZIdiveSetupContainer::splitDescriptor(const QString &descriptor, QString &fiberID, QString &internalID)
{
    const int dot = descriptor.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) {
        fiberID = descriptor;
        internalID = descriptor;
        return;
    }
    fiberID = descriptor.left(dot);
    internalID = descriptor.mid(dot + 1);
}

StorageElement *ROZIdiveSetupContainer::rowFromRecord(const QString &answer, const QString &dateFormat, bool h24)
{
    // Records by key; a later record of the same key counts.
    QHash<QString, QStringList> records;
    for (const QString &record : answer.split(QLatin1Char(';'))) {
        const QStringList fields = record.split(QLatin1Char(','));
        records.insert(fields.first(), fields);
    }
    const auto field = [&records](const char *key, int index) -> QString {
        const auto it = records.constFind(QString::fromLatin1(key));
        if (it == records.constEnd() || index >= it->size())
            return noValue;
        return it->at(index);
    };
    const auto level = [&](const char *key) {
        const QString text = field(key, 1);
        return text == noValue ? noValue : PowerLevelFormatter::format(number(text), true);
    };

    auto *row = new StorageElement;
    row->setWlen(field("/SENS_WLEN", 1));
    const QString stamp = field("TIMESTAMP", 1);
    row->setTimeStamp(stamp != noValue ? DateTimeFormatter::formatDateTime(stamp, dateFormat, h24) : noValue);
    row->setReference(level("/SENS_POW_REF_WLEN"));
    row->setPassStat(field("/POW_THRS_EVAL_WLEN", 2));
    row->setThrsName(field("/SENS_THRS_NAME", 1));
    row->setThrsOver(level("/SENS_THRS_OVER_WLEN"));
    row->setThrsPass(level("/SENS_THRS_PASS_WLEN"));
    row->setThrsWarn(level("/SENS_THRS_WARN_WLEN"));

    const QString status = records.contains(QStringLiteral("/POW_DBM_WLEN")) ? field("/POW_DBM_WLEN", 2) : QStringLiteral("-1");
    if (status == QLatin1String("1")) {
        row->setPowerDbm(PowerLevelFormatter::format(number(field("/POW_DBM_WLEN", 1)), true));
        row->setPowerDb(PowerLevelFormatter::format(number(field("/POW_DB_WLEN", 1)), true));
        QString unit;
        const QString watt = WattFormatter::format(number(field("/POW_WATT_WLEN", 1)), unit);
        row->setPowerWatt(watt + QLatin1Char(' ') + unit);
    } else {
        const QString text = status == QLatin1String("2") ? QStringLiteral("LOW")
                             : status == QLatin1String("3") ? QStringLiteral("HIGH")
                                                            : noValue;
        row->setPowerDbm(text);
        row->setPowerDb(text);
        row->setPowerWatt(text);
    }
    return row;
}

// Rows leave the list at once and are deleted after the views have taken the new list.
void ROZIdiveSetupContainer::clearStorageModel()
{
    for (QObject *row : qAsConst(m_storageModel))
        row->deleteLater();
    m_storageModel.clear();
}

void ROZIdiveSetupContainer::updateStorageModel(QString action, int index, int count, QStringList elemList)
{
    QStringList build;
    int insertAt = 0;
    if (action == QLatin1String("update")) {
        build = storageNames();
        clearStorageModel();
    } else if (action == QLatin1String("add")) {
        build = elemList;
        insertAt = qBound(0, index, m_storageModel.size());
    } else if (action == QLatin1String("del")) {
        if (index < 0 || count < 0 || index + count > m_storageModel.size()) {
            logBanner(QStringLiteral("SetupContainer::updateStorageModel() : ERROR : delete action requires more "
                                     "elements to delete than are in the list."));
            return;
        }
        for (int i = 0; i < count; ++i)
            m_storageModel.takeAt(index)->deleteLater();
    } else {
        logBanner(QStringLiteral("SetupContainer::updateStorageModel() : ERROR : unknown action: \"%1\"").arg(action));
        return;
    }

    if (!build.isEmpty()) {
        const QString project = projectName();
        const QString dates = dateFormat();
        const bool h24 = h24Format();
        for (const QString &descriptor : qAsConst(build)) {
            QString fiberID;
            QString internalID;
            splitDescriptor(descriptor, fiberID, internalID);
            const QString answer = actionContainer()->ReadStorage({project, fiberID, internalID});
            if (answer.isEmpty()) {
                logBanner(QStringLiteral("SetupContainer::updateStorageModel() : Error FiberID : (\"%1\", \"%2\", \"%3\") "
                                         "doesn't exist!!!")
                              .arg(project, fiberID, internalID));
                continue;
            }
            StorageElement *row = rowFromRecord(answer, dates, h24);
            row->setFiberID(fiberID);
            row->setInternalID(internalID);
            if (action == QLatin1String("add"))
                m_storageModel.insert(insertAt++, row);
            else
                m_storageModel.append(row);
        }
    }
    if (!storageModelUpdateSuspended())
        emit storageModelChanged();
}
