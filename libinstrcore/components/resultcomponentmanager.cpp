#include "resultcomponentmanager.h"

#include "resultcomponent.h"

#include <QDebug>
#include <QSaveFile>
#include <QXmlStreamWriter>

ResultComponentManager *ResultComponentManager::m_pInstance = nullptr;

ResultComponentManager::ResultComponentManager() = default;

ResultComponentManager::~ResultComponentManager()
{
    while (!resultComponentMap.isEmpty()) {
        ResultComponent *first = resultComponentMap.first();
        const QString firstName = resultComponentMap.firstKey();
        delete first;
        resultComponentMap.remove(firstName);
    }
}

ResultComponentManager *ResultComponentManager::getInstance()
{
    if (!m_pInstance)
        m_pInstance = new ResultComponentManager;
    return m_pInstance;
}

void ResultComponentManager::releaseInstance()
{
    if (!m_pInstance)
        return;
    delete m_pInstance;
    m_pInstance = nullptr;
}

void ResultComponentManager::addResultItem(QString name, ResultComponent *component)
{
    if (!resultComponentMap.contains(name))
        resultComponentMap.insert(name, component);
}

void ResultComponentManager::removeResultItem(QString name)
{
    resultComponentMap.remove(name);
}

ResultComponent *ResultComponentManager::getResultItemPtr(QString name)
{
    return resultComponentMap.value(name, nullptr);
}

void ResultComponentManager::setHWDriverInterface(HWDriverInterface *driver)
{
    hwDriver = driver;
}

HWDriverInterface *ResultComponentManager::getHWDriverInterface()
{
    return hwDriver;
}

void ResultComponentManager::makeResultsInvalid()
{
    for (ResultComponent *result : qAsConst(resultComponentMap))
        result->setResultStatus(ResultComponent::INVALID);
}

QString ResultComponentManager::getResultComponentInfo()
{
    QString info;
    for (auto it = resultComponentMap.constBegin(); it != resultComponentMap.constEnd(); ++it)
        info += it.key() + QLatin1String(",r_") + it.value()->getType() + QLatin1Char(',');
    info.chop(1);
    return info;
}

void ResultComponentManager::store(QString fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        qDebug() << fileName << " : " << file.errorString();
        return;
    }
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    for (auto it = resultComponentMap.constBegin(); it != resultComponentMap.constEnd(); ++it) {
        xml.writeStartElement(QStringLiteral("Results"));
        xml.writeTextElement(QStringLiteral("ResultObject"), it.key());
        xml.writeTextElement(QStringLiteral("Value"), QStringLiteral("Not yet implemented"));
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    if (!file.commit())
        qDebug() << fileName << " : " << file.errorString();
}
