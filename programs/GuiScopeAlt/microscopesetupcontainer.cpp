#include "microscopesetupcontainer.h"

#include "actioncontainer.h"
#include "dbusconnector.h"
#include "listelements.h"
#include "setupboolinterface.h"
#include "setupenuminterface.h"
#include "setupintinterface.h"
#include "setupmapiteminterface.h"
#include "setupstringinterface.h"
#include "storageelement.h"
#include "storedrecord.h"

#include <QDebug>

namespace {
QString serviceOf(const QString &appId)
{
    return QStringLiteral("com.norv.wyx.app.") + appId.toLower();
}
} // namespace

MicroScopeSetupContainer::MicroScopeSetupContainer(const QString &appId, ActionContainer *actions)
    : SetupContainer(serviceOf(appId), actions)
    , m_appId(appId)
{
    const QString service = serviceOf(appId);
    const QDBusConnection bus = DBusConnector::getInstance()->getDBusConnection();
    m_profileName = new SetupStringInterface(service, QStringLiteral("/INSP_PRF_NAME"), bus);
    m_profileNames = new SetupMapItemInterface(service, QStringLiteral("/INSP_PRF_NAMES"), bus);
    m_tipName = new SetupStringInterface(service, QStringLiteral("/INSP_TIP_NAME"), bus);
    m_tipNames = new SetupMapItemInterface(service, QStringLiteral("/INSP_TIP_NAMES"), bus);
    m_devButton = new SetupEnumInterface(service, QStringLiteral("/CAPT_BTTN_MODE"), bus);
    m_inspErrCode = new SetupEnumInterface(service, QStringLiteral("/INSP_ERR_CODE"), bus);
    m_operMode = new SetupEnumInterface(service, QStringLiteral("/MICR_OPER_MODE"), bus);
    m_frameSeqNumb = new SetupIntInterface(service, QStringLiteral("/FRAM_SEQ_NUMB"), bus);
    m_ledBrightness = new SetupIntInterface(service, QStringLiteral("/LED_BRGH"), bus);
    // The boolean settings, in the order of BoolSetting, with the change signal each relays.
    const struct {
        const char *path;
        void (MicroScopeSetupContainer::*changed)();
    } bools[BoolSettingCount] = {
        {"/MICR_CON", &MicroScopeSetupContainer::scopeConnectedChanged},
        {"/MICR_DET", &MicroScopeSetupContainer::scopeDetectedChanged},
        {"/MICR_BAD", &MicroScopeSetupContainer::scopeBadChanged},
        {"/FQM_ENAB", &MicroScopeSetupContainer::fqmEnableChanged},
        {"/MAGN_HIGH", &MicroScopeSetupContainer::scopeHighMagnChanged},
        {"/AUTO_CNTR", &MicroScopeSetupContainer::autoCenterChanged},
        {"/MICR_IDLE", &MicroScopeSetupContainer::idleModeChanged},
        {"/INSP_TBL_SHOW", &MicroScopeSetupContainer::inspTableShowChanged},
        {"/OVRL_SHOW", &MicroScopeSetupContainer::overlayShowChanged},
        {"/FRZE_BUSY", &MicroScopeSetupContainer::imgFrzeBusyChanged},
        {"/INSP_BUSY", &MicroScopeSetupContainer::imgTestBusyChanged},
        {"/MICR_DET_BRAM", &MicroScopeSetupContainer::q7200DetectedChanged},
        {"/INSP_ERR", &MicroScopeSetupContainer::inspErrorChanged},
        {"/STOR_HIDE_TIME", &MicroScopeSetupContainer::storageHideTimeChanged},
        {"/STOR_HIDE_INSP_PRF_NAME", &MicroScopeSetupContainer::storageHideInspPrfNameChanged},
        {"/STOR_HIDE_INSP_TIP_NAME", &MicroScopeSetupContainer::storageHideInspTipNameChanged},
        {"/STOR_HIDE_PIC_EVAL", &MicroScopeSetupContainer::storageHidePicEvalChanged},
        {"/STOR_HIDE_LNK", &MicroScopeSetupContainer::storageHideLinkDataChanged},
    };
    for (int i = 0; i < BoolSettingCount; ++i) {
        m_bools[i] = new SetupBoolInterface(service, QString::fromLatin1(bools[i].path), bus);
        m_announced[i] = -1;
        // While a change is announced the setting reads as announced, not as it stands by then: a
        // GUI held up meanwhile takes a short test's change to busy when the flag is back at false,
        // and would otherwise see no change at all (no verdict, no error shown).
        connect(m_bools[i], &SetupBoolInterface::setupChanged, this, [this, i, changed = bools[i].changed](bool value) {
            m_announced[i] = value ? 1 : 0;
            (this->*changed)();
            m_announced[i] = -1;
        });
    }
    m_offsetX = new SetupIntInterface(service, QStringLiteral("/OFFS_X"), bus);
    m_offsetY = new SetupIntInterface(service, QStringLiteral("/OFFS_Y"), bus);

    connect(m_profileName, &SetupStringInterface::setupChanged, this, &MicroScopeSetupContainer::profileNameChanged);
    connect(m_tipName, &SetupStringInterface::setupChanged, this, &MicroScopeSetupContainer::tipNameChanged);
    connect(m_devButton, &SetupEnumInterface::setupChanged, this, &MicroScopeSetupContainer::devButtonChanged);
    connect(m_inspErrCode, &SetupEnumInterface::setupChanged, this, &MicroScopeSetupContainer::inspErrorCodeChanged);
    connect(m_operMode, &SetupEnumInterface::setupChanged, this, &MicroScopeSetupContainer::operModeChanged);
    connect(m_frameSeqNumb, &SetupIntInterface::setupChanged, this, &MicroScopeSetupContainer::frameSeqNumbChanged);
    connect(m_ledBrightness, &SetupIntInterface::setupChanged, this, &MicroScopeSetupContainer::ledBrightnessChanged);
    connect(m_offsetX, &SetupIntInterface::setupChanged, this, &MicroScopeSetupContainer::offsetXChanged);
    connect(m_offsetY, &SetupIntInterface::setupChanged, this, &MicroScopeSetupContainer::offsetYChanged);
    // The new names are announced before the menu is rebuilt from them.
    connect(m_profileNames, &SetupMapItemInterface::setupChanged, this, &MicroScopeSetupContainer::profileNamesChanged);
    connect(m_profileNames, &SetupMapItemInterface::setupChanged, this, &MicroScopeSetupContainer::updateProfileSelectionModel);
    connect(m_tipNames, &SetupMapItemInterface::setupChanged, this, &MicroScopeSetupContainer::tipNamesChanged);
    connect(m_tipNames, &SetupMapItemInterface::setupChanged, this, &MicroScopeSetupContainer::updateTipSelectionModel);

    updateProfileSelectionModel();
    updateTipSelectionModel();
    updateStorageModel(QStringLiteral("update"), 0, 0, QStringList());
}

MicroScopeSetupContainer::~MicroScopeSetupContainer()
{
    qDeleteAll(m_profileModel);
    qDeleteAll(m_tipModel);
    delete m_profileName;
    delete m_profileNames;
    delete m_tipName;
    delete m_tipNames;
    delete m_devButton;
    delete m_inspErrCode;
    delete m_operMode;
    delete m_frameSeqNumb;
    delete m_ledBrightness;
    for (SetupBoolInterface *proxy : m_bools)
        delete proxy;
    delete m_offsetX;
    delete m_offsetY;
}

bool MicroScopeSetupContainer::readBool(BoolSetting which) const
{
    if (m_announced[which] >= 0)
        return m_announced[which] == 1;
    const QDBusReply<bool> reply = m_bools[which]->getValue();
    return reply.isValid() && reply.value();
}

void MicroScopeSetupContainer::writeBool(BoolSetting which, bool value)
{
    m_bools[which]->setValue(value);
}

QString MicroScopeSetupContainer::profileName() const
{
    const QDBusReply<QString> reply = m_profileName->getValue();
    return reply.isValid() ? reply.value() : QString();
}

void MicroScopeSetupContainer::setProfileName(const QString &value)
{
    m_profileName->setValue(value);
}

QString MicroScopeSetupContainer::tipName() const
{
    const QDBusReply<QString> reply = m_tipName->getValue();
    return reply.isValid() ? reply.value() : QString();
}

void MicroScopeSetupContainer::setTipName(const QString &value)
{
    m_tipName->setValue(value);
}

QString MicroScopeSetupContainer::inspErrorCode() const
{
    const QDBusReply<QString> reply = m_inspErrCode->getString();
    return reply.isValid() ? reply.value() : QString();
}

QString MicroScopeSetupContainer::devButton() const
{
    const QDBusReply<QString> reply = m_devButton->getString();
    return reply.isValid() ? reply.value() : QString();
}

void MicroScopeSetupContainer::setDevButton(const QString &value)
{
    m_devButton->setValue(value);
}

QString MicroScopeSetupContainer::operMode() const
{
    const QDBusReply<QString> reply = m_operMode->getString();
    return reply.isValid() ? reply.value() : QString();
}

void MicroScopeSetupContainer::setOperMode(const QString &value)
{
    m_operMode->setValue(value);
}

int MicroScopeSetupContainer::frameSeqNumb() const
{
    const QDBusReply<int> reply = m_frameSeqNumb->getValue();
    return reply.isValid() ? reply.value() : 0;
}

int MicroScopeSetupContainer::ledBrightness() const
{
    const QDBusReply<int> reply = m_ledBrightness->getValue();
    return reply.isValid() ? reply.value() : 0;
}

void MicroScopeSetupContainer::setLedBrightness(int value)
{
    m_ledBrightness->setValue(value);
}

int MicroScopeSetupContainer::offsetX() const
{
    const QDBusReply<int> reply = m_offsetX->getValue();
    return reply.isValid() ? reply.value() : 0;
}

void MicroScopeSetupContainer::setOffsetX(int value)
{
    m_offsetX->setValue(value);
}

int MicroScopeSetupContainer::offsetY() const
{
    const QDBusReply<int> reply = m_offsetY->getValue();
    return reply.isValid() ? reply.value() : 0;
}

void MicroScopeSetupContainer::setOffsetY(int value)
{
    m_offsetY->setValue(value);
}

void MicroScopeSetupContainer::setSelectedMeasurements(const QStringList &value)
{
    if (value == m_selectedMeasurements)
        return;
    m_selectedMeasurements = value;
    emit selectedMeasurementsChanged();
}

void MicroScopeSetupContainer::setSelectedMeasurementOffsetX(const QStringList &value)
{
    if (value == m_selectedOffsetX)
        return;
    m_selectedOffsetX = value;
    emit selectedMeasurementOffsetXChanged();
}

void MicroScopeSetupContainer::setSelectedMeasurementOffsetY(const QStringList &value)
{
    if (value == m_selectedOffsetY)
        return;
    m_selectedOffsetY = value;
    emit selectedMeasurementOffsetYChanged();
}

void MicroScopeSetupContainer::setSelectedMeasurementIndex(int value)
{
    if (value == m_selectedIndex)
        return;
    m_selectedIndex = value;
    emit selectedMeasurementIndexChanged();
}

void MicroScopeSetupContainer::setSelectedMeasurementModelIndexes(const QVariantList &value)
{
    if (value == m_selectedModelIndexes)
        return;
    m_selectedModelIndexes = value;
    emit selectedMeasurementModelIndexesChanged();
}

void MicroScopeSetupContainer::rebuildModel(SetupMapItemInterface *names, QList<QObject *> &model)
{
    const QDBusReply<QStringList> keys = names->getAllKeys();
    // The menus may still show the old entries until they take the new list.
    for (QObject *entry : qAsConst(model))
        entry->deleteLater();
    model.clear();
    if (!keys.isValid())
        return;
    for (const QString &key : keys.value()) {
        auto *entry = new SelectionElement(key, QStringLiteral("enumEntry"), key);
        model.append(entry);
    }
}

void MicroScopeSetupContainer::updateProfileSelectionModel()
{
    rebuildModel(m_profileNames, m_profileModel);
    emit profileSelectionModelChanged();
}

void MicroScopeSetupContainer::updateTipSelectionModel()
{
    rebuildModel(m_tipNames, m_tipModel);
    emit tipSelectionModelChanged();
}

// ---- stored results --------------------------------------------------------------------------

QMap<QString, QString> MicroScopeSetupContainer::storedValues(const QString &reply)
{
    QMap<QString, QString> values;
    for (const QString &item : StoredRecord::recordTexts(reply)) {
        const int comma = item.indexOf(QLatin1Char(','));
        // An item without a value has the empty one.
        values.insert(comma < 0 ? item : item.left(comma), comma < 0 ? QString() : item.mid(comma + 1));
    }
    return values;
}

StorageElement *MicroScopeSetupContainer::rowFromRecord(const QString &fiberId, const QString &internalId,
                                                        const QString &reply,
                                                        const std::function<QPair<QString, bool>()> &dateFormat)
{
    if (reply.isEmpty())
        return nullptr;
    const QMap<QString, QString> values = storedValues(reply);
    const QString none = StoredRecord::none();
    const auto text = [&values, &none](const char *key) {
        const auto it = values.constFind(QLatin1String(key));
        return it == values.constEnd() ? none : it.value();
    };
    auto *row = new StorageElement;
    row->setFiberID(fiberId);
    row->setInternalID(internalId);
    if (values.contains(QStringLiteral("TIMESTAMP"))) {
        const QPair<QString, bool> format = dateFormat();
        QMap<QString, QString> stamp;
        stamp.insert(QStringLiteral("TIMESTAMP"), QStringLiteral("TIMESTAMP,") + values.value(QStringLiteral("TIMESTAMP")));
        row->setTimeStamp(StoredRecord::fromRecords(stamp).timeStamp(format.first, format.second));
    } else {
        row->setTimeStamp(none);
    }
    row->setOperMode(text("/MICR_OPER_MODE"));
    row->setAutoCenter(text("/AUTO_CNTR"));
    row->setOffsetX(text("/OFFS_X"));
    row->setOffsetY(text("/OFFS_Y"));
    row->setInspErr(text("/INSP_ERR") == QLatin1String("TRUE") ? QStringLiteral("ERROR") : none);
    row->setInspPrfName(text("/INSP_PRF_NAME"));
    row->setInspTipName(text("/INSP_TIP_NAME"));
    const QString pass = text("/INSP_PASS");
    row->setPassStat(pass == QLatin1String("TRUE") ? QStringLiteral("PASS") : pass == QLatin1String("FALSE") ? QStringLiteral("FAIL") : none);
    bool ok = false;
    const int zones = values.value(QStringLiteral("/INSP_ZONE_NUMB")).toInt(&ok, 10);
    row->setZones(ok ? zones : 0);
    const auto zone = [&values](char letter) {
        return values.value(QStringLiteral("/INSP_PASS_ZONE_") + QLatin1Char(letter)) == QLatin1String("TRUE");
    };
    row->setZoneA(zone('A'));
    row->setZoneB(zone('B'));
    row->setZoneC(zone('C'));
    row->setZoneD(zone('D'));
    row->setZoneE(zone('E'));
    row->setZoneF(zone('F'));
    // A zone of the test whose verdict is neither TRUE nor FALSE was not judged (a zone the
    // magnification does not show).
    QString unjudged;
    for (int i = 0; i < qBound(0, row->zones(), 6); ++i) {
        const QString verdict = values.value(QStringLiteral("/INSP_PASS_ZONE_") + QChar('A' + i));
        if (verdict != QLatin1String("TRUE") && verdict != QLatin1String("FALSE"))
            unjudged += QChar('A' + i);
    }
    row->setUnjudgedZones(pass == QLatin1String("TRUE") || pass == QLatin1String("FALSE") ? unjudged : QString());
    return row;
}

void MicroScopeSetupContainer::updateStorageModel(QString action, int index, int count, QStringList elemList)
{
    // The date format is read once per change, and only for a result with a time stamp.
    bool formatRead = false;
    QPair<QString, bool> format;
    const auto dateFormatOnce = [&]() {
        if (!formatRead) {
            format = qMakePair(dateFormat(), h24Format());
            formatRead = true;
        }
        return format;
    };
    applyStorageChange(action, index, count, elemList,
                       [&](const QString &fiberId, const QString &internalId, const QString &reply) -> QObject * {
                           return rowFromRecord(fiberId, internalId, reply, dateFormatOnce);
                       });
}
