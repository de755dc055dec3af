#include "setupcomponentmanager.h"

#include "linereader.h"
#include "measstamp.h"
#include "setupcomponent.h"
#include "setupdevdata.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

SetupComponentManager *SetupComponentManager::m_pInstance = nullptr;

namespace {
// Longest name line of the setup file that is read and logged, in bytes.
const qint64 maxNameLength = 1024;
}

SetupComponentManager::SetupComponentManager() = default;

SetupComponentManager::~SetupComponentManager()
{
    // Each setting's destructor removes its own entry.
    while (!setupComponentMap.isEmpty()) {
        SetupComponent *first = setupComponentMap.first();
        const QString firstName = setupComponentMap.firstKey();
        delete first;
        setupComponentMap.remove(firstName);  // in case the setting left under another name
    }
}

SetupComponentManager *SetupComponentManager::getInstance()
{
    if (!m_pInstance)
        m_pInstance = new SetupComponentManager;
    return m_pInstance;
}

void SetupComponentManager::releaseInstance()
{
    if (!m_pInstance)
        return;
    delete m_pInstance;
    m_pInstance = nullptr;
}

void SetupComponentManager::addSetupItem(QString name, SetupComponent *component)
{
    if (!setupComponentMap.contains(name))
        setupComponentMap.insert(name, component);
}

void SetupComponentManager::removeSetupItem(QString name)
{
    setupComponentMap.remove(name);
}

SetupComponent *SetupComponentManager::getSetupItemPtr(QString name)
{
    return setupComponentMap.value(name, nullptr);
}

void SetupComponentManager::setHWDriverInterface(HWDriverInterface *driver)
{
    hwDriver = driver;
}

HWDriverInterface *SetupComponentManager::getHWDriverInterface()
{
    return hwDriver;
}

void SetupComponentManager::setDeviceDataInterface(DevDataMgr *manager)
{
    devDataMgr = manager;
}

DevDataMgr *SetupComponentManager::getDeviceDataInterface()
{
    return devDataMgr;
}

bool SetupComponentManager::isCompliant(QString version)
{
    return version == MeasStamp::theSoftwareVersion;
}

void SetupComponentManager::setToDefault()
{
    // A setting's reset may not add or remove settings; walk a copy all the same.
    const auto entries = setupComponentMap;
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        qDebug() << "Reset setup: " << it.key();
        it.value()->setToDefault();
    }
}

void SetupComponentManager::reloadDevDataManager(DevDataMgr *manager)
{
    for (auto it = setupComponentMap.constBegin(); it != setupComponentMap.constEnd(); ++it) {
        if (it.value()->getType() != QLatin1String("DevData"))
            continue;
        qDebug() << "Reload DEV_DATA setup: " << it.key();
        if (auto *devData = qobject_cast<SetupDevData *>(it.value()))
            devData->reloadDataManager(manager);
    }
}

bool SetupComponentManager::attachObserver(QString subject, QString observer)
{
    SetupComponent *s = getSetupItemPtr(subject);
    SetupComponent *o = getSetupItemPtr(observer);
    if (s && o)
        return s->attach(o);
    qDebug() << "Subject to observe" << subject << " and/or observer " << observer
             << " not found in setupComponentMap!";
    return false;
}

bool SetupComponentManager::detachObserver(QString subject, QString observer)
{
    SetupComponent *s = getSetupItemPtr(subject);
    SetupComponent *o = getSetupItemPtr(observer);
    if (s && o)
        return s->detach(o);
    qDebug() << "Subject to unobserve " << subject << " and/or observer " << observer
             << " not found in setupComponentMap!";
    return false;
}

QString SetupComponentManager::getSetupComponentInfo()
{
    QString info;
    for (auto it = setupComponentMap.constBegin(); it != setupComponentMap.constEnd(); ++it)
        info += it.key() + QLatin1String(",s_") + it.value()->getType() + QLatin1Char(',');
    info.chop(1);
    return info;
}

QString SetupComponentManager::getDeviceDataInfo()
{
    QString info;
    for (auto it = setupComponentMap.constBegin(); it != setupComponentMap.constEnd(); ++it) {
        if (it.value()->getType() == QLatin1String("DevData"))
            info += it.key() + QLatin1Char(',');
    }
    info.chop(1);
    return info;
}

QStringList SetupComponentManager::getUserDataInfo()
{
    QStringList names;
    for (auto it = setupComponentMap.constBegin(); it != setupComponentMap.constEnd(); ++it) {
        if (it.value()->getType() != QLatin1String("DevData"))
            names << it.key();
    }
    return names;
}

void SetupComponentManager::store(QString fileName)
{
    // Written to a temporary file that replaces the old one only when complete, so a failed
    // write never leaves a truncated setup file behind.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        qDebug() << fileName << " : " << file.errorString();
        return;
    }
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    stream << "Software Version" << Qt::endl;
    stream << MeasStamp::theSoftwareVersion << Qt::endl;
    for (auto it = setupComponentMap.constBegin(); it != setupComponentMap.constEnd(); ++it)
        it.value()->store(stream);
    stream.flush();
    if (file.error() != QFileDevice::NoError) {
        qDebug() << fileName << " : " << file.errorString();
        file.cancelWriting();
        return;
    }
    // Settings may hold secrets (a server URL with its password): the file is the owner's only.
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    file.setPermissions(ownerOnly);
    if (!file.commit())
        qDebug() << fileName << " : " << file.errorString();
    else
        QFile::setPermissions(fileName, ownerOnly);
}

void SetupComponentManager::restore(QString fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << "Unable to open file: " << fileName;
        return;
    }
    // Names and header lines are read with a cap: a setting name is a short object path, so a
    // longer line names no setting and only its start is kept (and logged).
    LineReader reader(&file);
    QByteArray line;
    reader.readLine(line, maxNameLength);
    if (line.startsWith("\xEF\xBB\xBF"))
        line.remove(0, 3);
    if (line != "Software Version") {
        qDebug() << "Unexpected File Format: " << fileName;
        return;
    }
    reader.readLine(line, maxNameLength);
    if (!isCompliant(QString::fromUtf8(line))) {
        qDebug("Restore not possible due to incompatible software version!");
        return;
    }

    // Entries are a name line and a value line. A value that holds a line break (written by an
    // older version, or by hand) leaves stray lines behind: a line that names no setting is
    // logged and skipped together with the line after it, unless that line names a setting,
    // in which case the reader goes on from there. So one broken entry costs that entry only.
    QString pendingName;
    bool havePending = false;
    while (havePending || !reader.atEnd()) {
        QString setupName;
        bool truncated = false;
        if (havePending) {
            setupName = pendingName;
            havePending = false;
        } else {
            reader.readLine(line, maxNameLength, &truncated);
            setupName = QString::fromUtf8(line);
        }
        SetupComponent *component = truncated ? nullptr : getSetupItemPtr(setupName);
        if (!component) {
            qDebug() << "SetupComponentManager::restore(): Can't find setup " << setupName;
            if (reader.atEnd())
                break;
            reader.readLine(line, maxNameLength, &truncated);
            const QString next = QString::fromUtf8(line);
            if (!truncated && getSetupItemPtr(next)) {
                pendingName = next;
                havePending = true;
            }
            continue;
        }
        if (reader.atEnd())
            break;
        reader.readLine(line);
        QString value = QString::fromUtf8(line);
        line.clear();
        component->restore(value);
    }
}
