// The list models of the setup container: projects, link counts, the storage-list
// announcements and the Wi-Fi list with its profile editor.

#include "setupcontainer.h"
#include "setupcontainer_p.h"

#include "listelements.h"
#include "setupmapiteminterface.h"
#include "setupmapmapiteminterface.h"
#include "setupstringinterface.h"
#include "storageelemsmapinterface.h"

#include <QDebug>

namespace {
const QString wifiList = QStringLiteral("/WIFI_LIST");
const QString trueText = QStringLiteral("true");
}

void SetupContainerPrivate::clearList(QList<QObject *> &list)
{
    qDeleteAll(list);
    list.clear();
}

QString SetupContainerPrivate::wifiField(const QString &field) const
{
    return proxy<SetupMapMapItemInterface>(wifiList)->getStringValue(editWifiProfileName, field);
}

void SetupContainerPrivate::writeWifiField(const QString &field, const QString &value) const
{
    proxy<SetupMapMapItemInterface>(wifiList)->setValue(editWifiProfileName, field, value);
}

QList<QObject *> SetupContainer::projectSelectionModel() const
{
    return d->projectSelectionModel;
}

QList<QObject *> SetupContainer::linkDataCountModel() const
{
    return d->linkDataCountModel;
}

QList<QObject *> SetupContainer::storageModel() const
{
    return m_storageModel;
}

bool SetupContainer::storageModelUpdateSuspended() const
{
    return d->storageModelUpdateSuspended;
}

// ---- projects and link counts ------------------------------------------------------------

void SetupContainer::updateProjectSelectionModel()
{
    const QStringList names = replyValue(d->proxy<SetupMapMapItemInterface>(QStringLiteral("/PROJ_LIST"))->getAllKeys());
    SetupContainerPrivate::clearList(d->projectSelectionModel);
    for (const QString &name : names) {
        auto *element = new ProjectElement;
        element->setName(name);
        element->setSelected(projectName() == name);
        d->projectSelectionModel.append(element);
    }
    emit projectSelectionModelChanged();
}

void SetupContainer::updateLinkDataCountModel()
{
    SetupContainerPrivate::clearList(d->linkDataCountModel);
    auto *counts = d->proxy<SetupMapItemInterface>(QStringLiteral("/STOR_LNK_CNT"));
    auto *synced = d->proxy<SetupMapItemInterface>(QStringLiteral("/STOR_LNK_CNT_SYNC"));
    QStringList ids = replyValue(counts->getAllKeys());
    for (const QString &id : replyValue(synced->getAllKeys())) {
        if (!ids.contains(id))
            ids << id;
    }
    for (const QString &id : qAsConst(ids)) {
        auto *element = new SelectionElement(id, QStringLiteral("more"));
        int count = counts->getValue(id).toInt();
        if (replyValue(synced->isKeyAvailable(id)))
            count += synced->getValue(id).toInt();
        element->setValue(QString::number(count));
        d->linkDataCountModel.append(element);
    }
    emit linkDataCountModelChanged();
}

// ---- storage-list announcements ----------------------------------------------------------

void SetupContainer::setStorageModelUpdate(bool enable, int ignoreSignals)
{
    const int n = qMax(ignoreSignals, 1);
    qDebug().nospace() << "SetupContainer::setStorageModelUpdate() enable: " << (enable ? "true" : "false")
                       << ", ignoreSignalsCount " << d->ignoreSignalsCount << ", ignoreSignals " << n;
    auto *names = d->proxy<StorageElemsMapInterface>(QStringLiteral("/STOR_NAMES"));
    if (!enable) {
        d->ignoreSignalsCount = n;
        // Once only, however often the list is suspended before it resumes.
        connect(names, &StorageElemsMapInterface::setupChanged, this,
                &SetupContainer::autoEnableStorageModelSetupChanged, Qt::UniqueConnection);
        d->storageModelUpdateSuspended = true;
        return;
    }
    const int before = d->ignoreSignalsCount--;
    if (before != 1)
        return;
    qDebug() << "SetupContainer::setStorageModelUpdate() : reenable setupChanged";
    disconnect(names, &StorageElemsMapInterface::setupChanged, this, nullptr);
    connect(names, &StorageElemsMapInterface::setupChanged, this, &SetupContainer::storageNamesChanged);
    connect(names, &StorageElemsMapInterface::setupChanged, this,
            qOverload<QString, int, int, QStringList>(&SetupContainer::updateStorageModel));
    d->storageModelUpdateSuspended = false;
    emit storageModelChanged();
}

void SetupContainer::setStorageModelUpdate(bool enable)
{
    setStorageModelUpdate(enable, 1);
}

void SetupContainer::autoEnableStorageModelSetupChanged()
{
    qDebug() << "SetupContainer::autoEnableStorageModelSetupChanged()";
    setStorageModelUpdate(true, 1);
}

QString SetupContainer::parseMapStringField(QString key, QString text)
{
    const QString quoted = QStringLiteral("{\"") + key + QStringLiteral("\",");
    QStringList parts = text.split(quoted + QLatin1Char('"'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (parts.size() > 1)
        return parts.at(1).split(QStringLiteral("\"}")).first();
    parts = text.split(quoted, Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (parts.size() > 1)
        return parts.at(1).split(QLatin1Char('}')).first();
    return QString();
}

// ---- Wi-Fi -------------------------------------------------------------------------------

QList<QObject *> SetupContainer::wifiModel() const
{
    return d->wifiModel;
}

bool SetupContainer::isWifiConnected() const
{
    return d->wifiConnected;
}

int SetupContainer::wifiStrength() const
{
    return d->wifiStrength;
}

void SetupContainer::updateWifiModel()
{
    SetupContainerPrivate::clearList(d->wifiModel);
    auto *list = d->proxy<SetupMapMapItemInterface>(wifiList);
    const QStringList keys = replyValue(list->getAllKeys());
    QStringList groups[5];
    for (const QString &key : keys) {
        const bool visible = list->getStringValue(key, QStringLiteral("Visible")) == trueText;
        const bool saved = list->getStringValue(key, QStringLiteral("Saved")) == trueText;
        const bool connected = list->getStringValue(key, QStringLiteral("Connected")) == trueText;
        const int group = connected ? 0 : visible && saved ? 1 : visible ? 2 : saved ? 3 : 4;
        groups[group] << key;
    }
    for (const QStringList &group : groups) {
        for (const QString &key : group) {
            const SettingsStringMap record = list->getStringMap(key);
            const QString visible = record.value(QStringLiteral("Visible"));
            const QString saved = record.value(QStringLiteral("Saved"));
            const QString security = record.value(QStringLiteral("Security"));
            const bool connected = record.value(QStringLiteral("Connected")) == trueText;
            QString status = QStringLiteral("--");
            if (connected)
                status = tr("Connected");
            else if (visible == trueText && saved == trueText)
                status = tr("Saved");
            else if (visible == trueText && saved == QLatin1String("false"))
                status = security != QLatin1String("None") ? tr("Secured") : tr("Not secured");
            else if (visible == QLatin1String("false") && saved == trueText)
                status = tr("Not in range");
            auto *element = new WifiNetworkElement;
            element->setSsid(key);
            element->setStrength(record.value(QStringLiteral("Strength")));
            element->setEncrypted(security != QLatin1String("None"));
            element->setConnected(connected);
            element->setStatus(status);
            d->wifiModel.append(element);
        }
    }
    emit wifiModelChanged();
}

void SetupContainer::onWifiListSetupChanged()
{
    auto *list = d->proxy<SetupMapMapItemInterface>(wifiList);
    bool connected = false;
    int strength = 0;
    for (const QString &key : replyValue(list->getAllKeys())) {
        if (list->getStringValue(key, QStringLiteral("Connected")) == trueText) {
            strength = list->getStringValue(key, QStringLiteral("Strength")).toInt();
            connected = true;
            break;
        }
    }
    if (connected != d->wifiConnected) {
        d->wifiConnected = connected;
        emit isWifiConnectedChanged();
    }
    // A dropped connection has no strength; views bound to it learn so at once.
    if (!d->wifiConnected)
        strength = 0;
    if (strength != d->wifiStrength) {
        d->wifiStrength = strength;
        emit wifiStrengthChanged();
    }
}

QString SetupContainer::editWifiProfileName() const
{
    return d->editWifiProfileName;
}

void SetupContainer::setEditWifiProfileName(const QString &value)
{
    if (value == d->editWifiProfileName)
        return;
    d->editWifiProfileName = value;
    emit editWifiProfileNameChanged();
}

QString SetupContainer::editWifiSecurity() const
{
    return d->wifiField(QStringLiteral("Security"));
}

QString SetupContainer::editWifiPsk() const
{
    return QString();
}

QString SetupContainer::editWifiMode() const
{
    return d->wifiField(QStringLiteral("Method"));
}

QString SetupContainer::editWifiIp() const
{
    return d->wifiField(QStringLiteral("IpAddress"));
}

QString SetupContainer::editWifiGw() const
{
    return d->wifiField(QStringLiteral("Gateway"));
}

QString SetupContainer::editWifiMask() const
{
    return d->wifiField(QStringLiteral("Netmask"));
}

void SetupContainer::setEditWifiSecurity(QString value)
{
    d->writeWifiField(QStringLiteral("Security"), value);
}

void SetupContainer::setEditWifiPsk(QString value)
{
    qDebug() << "SetupContainer::setEditWifiPsk() : key set";
    d->writeWifiField(QStringLiteral("Psk"), value);
}

void SetupContainer::setEditWifiMode(QString value)
{
    d->writeWifiField(QStringLiteral("Method"), value);
}

void SetupContainer::setEditWifiIp(QString value)
{
    d->writeWifiField(QStringLiteral("IpAddress"), value);
}

void SetupContainer::setEditWifiMask(QString value)
{
    d->writeWifiField(QStringLiteral("Netmask"), value);
}

void SetupContainer::setEditWifiGw(QString value)
{
    d->writeWifiField(QStringLiteral("Gateway"), value);
}
