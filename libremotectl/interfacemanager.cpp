#include "interfacemanager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDebug>

namespace {
const char *const servicePrefix = "com.norv.wyx.app.";
const char *const processPath = "/MEAS_APPL_OBJ";
const char *const measInterface = "com.norv.wyx.MeasApplInterface";
const char *const suffixList = "BLOC,BOUN,DATA,MINV,MAXV,LENG,ADD,DEL";
const char *const parserErrorPrefix = "Parser Error: ";

const char *const typeTags[] = {"s_Bool",     "s_Int",     "s_Enum",         "s_Double",  "s_String",
                                "s_ArrayItem", "s_MapItem", "s_MapMapItem",   "s_ChildMap", "s_DevData",
                                "r_Bool",     "r_Enum",    "r_Int",          "r_Double",  "r_IntArray",
                                "r_VarArray", "s_StorElemsMap", "s_ThrsMngr", "s_MapList"};
const int typeCount = int(sizeof(typeTags) / sizeof(typeTags[0]));

bool isQueryOnly(InterfaceManager::t_InterfaceType type)
{
    return type >= InterfaceManager::r_Bool && type <= InterfaceManager::s_StorElemsMap;
}

bool isSuffixFree(InterfaceManager::t_InterfaceType type)
{
    return type == InterfaceManager::s_Bool || type == InterfaceManager::s_Enum
           || type == InterfaceManager::s_String || type == InterfaceManager::s_StorElemsMap;
}

bool isScalarSetup(InterfaceManager::t_InterfaceType type)
{
    return type <= InterfaceManager::s_String;
}

bool isContainer(InterfaceManager::t_InterfaceType type)
{
    switch (type) {
    case InterfaceManager::s_ArrayItem:
    case InterfaceManager::s_MapItem:
    case InterfaceManager::s_MapMapItem:
    case InterfaceManager::s_ChildMap:
    case InterfaceManager::r_IntArray:
    case InterfaceManager::r_VarArray:
    case InterfaceManager::s_ThrsMngr:
    case InterfaceManager::s_MapList:
        return true;
    default:
        return false;
    }
}
} // namespace

InterfaceManager *InterfaceManager::m_pInstance = nullptr;
int InterfaceManager::m_instanceCount = 0;

InterfaceManager::InterfaceManager() = default;
InterfaceManager::~InterfaceManager() = default;

InterfaceManager *InterfaceManager::getInstance()
{
    if (!m_pInstance)
        m_pInstance = new InterfaceManager;
    ++m_instanceCount;
    return m_pInstance;
}

void InterfaceManager::releaseInstance()
{
    if (m_instanceCount > 0)
        --m_instanceCount;
    if (m_instanceCount != 0)
        return;
    delete m_pInstance;
    m_pInstance = nullptr;
}

QString InterfaceManager::typeTag(t_InterfaceType type)
{
    return QString::fromLatin1(typeTags[type]);
}

void InterfaceManager::createComponentMap(const QStringList &serviceNames)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    for (const QString &service : serviceNames) {
        QDBusMessage call = QDBusMessage::createMethodCall(service, QString::fromLatin1(processPath),
                                                           QString::fromLatin1(measInterface),
                                                           QStringLiteral("getMeasAppObjPathInfo"));
        const QDBusMessage reply = bus.call(call, QDBus::Block);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            qDebug() << "InterfaceManager::createInterfaces() failed: " << reply.errorMessage();
            continue;
        }
        const QStringList pieces = reply.arguments().constFirst().toString().split(QLatin1Char(','));
        QString appId = service;
        appId.remove(QString::fromLatin1(servicePrefix));
        appId = appId.toUpper();
        for (int i = 0; 2 * i + 1 < pieces.size(); ++i) {
            const QString &path = pieces.at(2 * i);
            const QString &tag = pieces.at(2 * i + 1);
            int kind = -1;
            for (int t = 0; t < typeCount; ++t) {
                if (tag == QLatin1String(typeTags[t])) {
                    kind = t;
                    break;
                }
            }
            if (kind < 0) {
                qDebug() << "No matching type " << tag << " for " << path;
                continue;
            }
            m_componentMap.insert(appId + path, t_InterfaceType(kind));
        }
    }
}

QStringList InterfaceManager::getAvailableComponents(bool withTypes) const
{
    QStringList list;
    for (auto it = m_componentMap.constBegin(); it != m_componentMap.constEnd(); ++it)
        list << (withTypes ? it.key() + QLatin1String("  (") + typeTag(it.value()) + QLatin1Char(')') : it.key());
    return list;
}

QString InterfaceManager::chopCompNameSuffix(QString &componentName) const
{
    const QStringList suffixes = QString::fromLatin1(suffixList).split(QLatin1Char(','));
    for (const QString &suffix : suffixes) {
        if (componentName.endsWith(suffix)) {
            componentName.chop(suffix.size() + 1);
            return suffix;
        }
    }
    return QString();
}

QString InterfaceManager::checkPrerequisites(t_InterfaceType type, const QString &suffix, int paramCount,
                                             bool isQuery) const
{
    const QString headerError = QStringLiteral("-110");
    if (!isQuery && isQueryOnly(type))
        return headerError;
    if (!suffix.isEmpty() && isSuffixFree(type))
        return headerError;
    if (suffix == QLatin1String("MINV") || suffix == QLatin1String("MAXV")) {
        if (!isQuery)
            return headerError;
    } else if (suffix == QLatin1String("BLOC") || suffix == QLatin1String("DATA")) {
        if (!isContainer(type))
            return headerError;
    } else if (suffix == QLatin1String("LENG")) {
        if (!isContainer(type) || !isQuery)
            return headerError;
    } else if (suffix == QLatin1String("ADD") || suffix == QLatin1String("DEL")) {
        if (isQuery || (type != s_MapItem && type != s_ThrsMngr))
            return headerError;
    } else if (suffix == QLatin1String("BOUN")) {
        if (!isQuery || type != s_MapMapItem)
            return headerError;
    }
    if (isQuery && paramCount > 0
        && (suffix.isEmpty() || suffix == QLatin1String("MINV") || suffix == QLatin1String("MAXV")))
        return QStringLiteral("-108");
    if (!isQuery && paramCount == 0)
        return QStringLiteral("-109");
    if (!isQuery && isScalarSetup(type) && paramCount > 1)
        return QStringLiteral("-108");
    return QString();
}

bool InterfaceManager::stringToVariant(const QString &text, QVariant::Type type, QVariant &value) const
{
    bool ok = false;
    switch (type) {
    case QVariant::Bool: {
        // SCPI booleans only: a number (true when not 0), ON/OFF, TRUE/FALSE.
        const qlonglong number = text.toLongLong(&ok);
        if (ok) {
            value = QVariant(number != 0);
            return true;
        }
        const QString upper = text.toUpper();
        if (upper == QLatin1String("TRUE") || upper == QLatin1String("ON")) {
            value = QVariant(true);
            return true;
        }
        if (upper == QLatin1String("FALSE") || upper == QLatin1String("OFF")) {
            value = QVariant(false);
            return true;
        }
        value = QVariant(false);
        return false;
    }
    case QVariant::Int: {
        const int number = text.toInt(&ok);
        value = QVariant(ok ? number : 0);
        return ok;
    }
    case QVariant::Double: {
        const double number = text.toDouble(&ok);
        if (ok)
            value = QVariant(number);
        return ok && !qIsNaN(number);
    }
    case QVariant::String:
        value = QVariant(text);
        return true;
    default:
        return false;
    }
}

QString InterfaceManager::setupArrayToString(const QList<QVariant> &values) const
{
    QStringList texts;
    for (const QVariant &value : values) {
        if (m_ieeeFormat && value.type() == QVariant::String)
            texts << QLatin1Char('"') + value.toString() + QLatin1Char('"');
        else
            texts << value.toString();
    }
    return texts.join(QLatin1Char(','));
}

QString InterfaceManager::resultArrayToString(const QList<QVariant> &values, int index) const
{
    if (values.isEmpty())
        return QString();
    if (index < 0) {
        QStringList texts;
        for (const QVariant &value : values)
            texts << value.toString();
        return texts.join(QLatin1Char(','));
    }
    if (index >= values.size())
        return QString();
    return values.at(index).toString();
}

QString InterfaceManager::executeExtendedCommand(const QString &header, const QStringList &params,
                                                 const QString &appId, bool *ok, bool *known)
{
    *ok = true;
    *known = true;
    if (params.size() > 4) {
        *ok = false;
        return QStringLiteral("-220");
    }
    QList<QVariant> args{header};
    for (int i = 0; i < 4; ++i)
        args << (i < params.size() ? params.at(i) : QString());
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(servicePrefix) + appId.toLower(),
                                                       QString::fromLatin1(processPath),
                                                       QString::fromLatin1(measInterface),
                                                       QStringLiteral("executeRemoteCommand"));
    call.setArguments(args);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        // The command did not reach the application: a failure, not an answer.
        qDebug() << "InterfaceManager::executeExtendedCommand() failed:" << reply.errorMessage();
        *ok = false;
        return QStringLiteral("-310");
    }
    QString answer = reply.arguments().constFirst().toString();
    if (answer.startsWith(QLatin1String(parserErrorPrefix))) {
        *ok = false;
        answer.remove(QLatin1String(parserErrorPrefix));
        if (answer == QLatin1String("-113"))
            *known = false;
    }
    return answer;
}
