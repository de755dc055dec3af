#include "scpiinterpreter.h"

#include "commandrunner.h"
#include "interfacemanager.h"
#include "measapp.h"
#include "scpitokenizer.h"
#include "servicename.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDebug>
#include <QRegularExpression>

namespace {
const QString appServicePrefix = QStringLiteral("com.norv.wyx.app.");
const QString defaultServiceName = QStringLiteral("com.norv.wyx.RemoteControl");
const QString headerPattern = QStringLiteral("[*]{0,1}[:A-Z0-9]*[?]{0,1}");
const int minHeaderLength = 4;
const int maxHeaderLength = 64;
const int maxExtendedParams = 4;
const QString versionText = QStringLiteral("ZEL Remote Control: Version 1.10");
const QString versionNotice = QStringLiteral("SCPI remote control of the instrument's applications");

bool hasControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}
}

ScpiInterpreter::ScpiInterpreter(unsigned int errorQueueSize)
    : m_lockOwner(QStringLiteral("NONE"))
    , m_errorQueueSize(errorQueueSize)
    , m_errorQueueOverflow(false)
{
    qDebug() << "Create ScpiInterpreter instance";
    construct();
}

ScpiInterpreter::ScpiInterpreter(unsigned int errorQueueSize, QString serviceName)
    : m_lockOwner(QStringLiteral("NONE"))
    , m_errorQueueSize(errorQueueSize)
    , m_errorQueueOverflow(false)
    , m_serviceName(serviceName)
{
    construct();
}

void ScpiInterpreter::construct()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    settleOwnNames(bus);
    if (bus.interface()) {
        const QDBusReply<QStringList> names = bus.interface()->registeredServiceNames();
        if (names.isValid()) {
            for (QString name : names.value()) {
                if (!name.startsWith(appServicePrefix))
                    continue;
                m_appServiceList << name;
                m_appSelector = serviceToAppName(name);
                m_appList << m_appSelector;
            }
        }
    }
    if (m_appServiceList.isEmpty()) {
        addError(-310);
        qWarning() << "No application running!";
    }
    InterfaceManager::getInstance()->createComponentMap(m_appServiceList);
    const QString name = m_serviceName.isEmpty() ? defaultServiceName : m_serviceName;
    if (!registerServiceName(bus, name))
        qDebug() << "D-Bus Service Name registration failed for: " << name;
}

ScpiInterpreter::~ScpiInterpreter()
{
    InterfaceManager::releaseInstance();
    const QString name = m_serviceName.isEmpty() ? defaultServiceName : m_serviceName;
    if (!QDBusConnection::sessionBus().unregisterService(name))
        qDebug() << "Unregister " << name << " from D-Bus failed!";
}

QString ScpiInterpreter::serviceToAppName(QString &serviceName)
{
    QString id = serviceName;
    id.remove(0, appServicePrefix.size());
    return id.toUpper();
}

bool ScpiInterpreter::Interpret(const QString &commandLine)
{
    // A command that fails leaves no answer behind: the host must not fetch the previous one.
    m_answer.clear();
    const QString line = commandLine.trimmed();
    int split = 0;
    while (split < line.size() && !line.at(split).isSpace())
        ++split;
    const QString headerText = line.left(split);
    int paramStart = split;
    while (paramStart < line.size() && line.at(paramStart).isSpace())
        ++paramStart;
    const QString paramText = line.mid(paramStart);

    m_header = headerText.toUpper();
    RCWrapper(m_header);
    if (m_header.size() > maxHeaderLength) {
        addError(-112);
        return false;
    }
    if (m_header.size() < minHeaderLength) {
        addError(-110);
        return false;
    }
    evaluateApplicationPrefix();
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(headerPattern));
    if (!pattern.match(m_header).hasMatch()) {
        addError(-101);
        return false;
    }
    m_paramList.clear();
    if (hasControlCharacter(paramText)) {
        // The bus and the stored files end a text at a NUL and split it at a line break: such a
        // parameter would be cut silently on its way, so it is refused whole.
        addError(-220);
        return false;
    }
    if (!ScpiTokenizer::tokenize(paramText, &m_paramList)) {
        m_paramList.clear();
        addError(-100);
        return false;
    }
    bool handled = false;
    runOwnCommand(&handled);
    if (handled)
        return true;

    if (!processAppLock()) {
        addError(-360);
        return false;
    }

    InterfaceManager *manager = InterfaceManager::getInstance();
    bool ok = true;
    bool known = true;
    if (m_paramList.size() <= maxExtendedParams) {
        m_answer = manager->executeExtendedCommand(m_header, m_paramList, m_appSelector, &ok, &known);
        if (known) {
            InterfaceManager::releaseInstance();
            if (ok)
                return true;
            addError(m_answer.toInt());
            m_answer.clear();
            return false;
        }
    }
    bool isQuery = false;
    QString key = createComponentName(&isQuery);
    m_answer = manager->executeBasicCommand(key, m_paramList, isQuery, &ok, &known);
    InterfaceManager::releaseInstance();
    if (!known) {
        addError(-113);
        m_answer.clear();
        setApplicationSelector(m_prevAppSelector);
        return false;
    }
    if (!ok) {
        addError(m_answer.toInt());
        m_answer.clear();
        return false;
    }
    return true;
}

bool ScpiInterpreter::runOwnCommand(bool *handled)
{
    *handled = true;
    InterfaceManager *manager = InterfaceManager::getInstance();
    bool done = true;
    if (m_header == QLatin1String(":APPM:LIST?")) {
        if (checkParamListSize(0))
            m_answer = m_appList.join(QLatin1Char(','));
    } else if (m_header == QLatin1String(":APPM:SEL?")) {
        if (checkParamListSize(0))
            m_answer = m_appSelector;
    } else if (m_header == QLatin1String(":APPM:SEL")) {
        if (checkParamListSize(1) && !setApplicationSelector(m_paramList.at(0)))
            addError(-108);
    } else if (m_header == QLatin1String(":SYST:ERR?")) {
        if (checkParamListSize(0))
            m_answer = getError();
    } else if (m_header == QLatin1String(":APPM:VER?")) {
        if (checkParamListSize(0)) {
            m_answer = versionText + QLatin1String("  ") + versionNotice;
            if (manager->m_ieeeFormat)
                m_answer = QLatin1Char('"') + m_answer + QLatin1Char('"');
        }
    } else if (m_header == QLatin1String(":APPM:SYNC")) {
        if (checkParamListSize(0))
            CommandRunner::run(QStringLiteral("sync"), QStringList());
    } else if (m_header == QLatin1String(":APPM:OUTP:FORM:IEEE")) {
        if (checkParamListSize(1)) {
            if (m_paramList.at(0) == QLatin1String("ON"))
                manager->m_ieeeFormat = true;
            else if (m_paramList.at(0) == QLatin1String("OFF"))
                manager->m_ieeeFormat = false;
            else
                addError(-224);
        }
    } else if (m_header == QLatin1String(":APPM:OUTP:FORM:IEEE?")) {
        if (checkParamListSize(0))
            m_answer = manager->m_ieeeFormat ? QStringLiteral("ON") : QStringLiteral("OFF");
    } else {
        *handled = false;
        done = false;
    }
    InterfaceManager::releaseInstance();
    return done;
}

void ScpiInterpreter::RCWrapper(QString &header)
{
    if (header.startsWith(QLatin1String(":PLWK")))
        header.prepend(QLatin1String(":SYSTEM"));
}

void ScpiInterpreter::evaluateApplicationPrefix()
{
    m_prevAppSelector = m_appSelector;
    if (m_header.startsWith(QLatin1Char('*')))
        return;
    const QStringList sections = m_header.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (sections.isEmpty() || !m_appList.contains(sections.first()))
        return;
    if (sections.first() != m_appSelector)
        setApplicationSelector(sections.first());
    const int cut = m_header.indexOf(QLatin1Char(':'), 1);
    if (cut > 0)
        m_header = m_header.mid(cut);
}

QString ScpiInterpreter::createComponentName(bool *isQuery)
{
    QString name = m_header;
    if (name.startsWith(QLatin1Char(':')))
        name[0] = QLatin1Char('/');
    else
        name.prepend(QLatin1Char('/'));
    name.replace(QLatin1Char(':'), QLatin1Char('_'));
    *isQuery = name.endsWith(QLatin1Char('?'));
    if (*isQuery)
        name.chop(1);
    return m_appSelector + name;
}

bool ScpiInterpreter::setApplicationSelector(const QString &appId)
{
    // Application ids and component keys are upper case; an id given in any case selects the
    // application under its upper-case id.
    const QString id = appId.toUpper();
    if (id == m_appSelector)
        return true;
    if (!m_appServiceList.contains(appServicePrefix + appId.toLower()))
        return false;
    m_appSelector = id;
    return true;
}

bool ScpiInterpreter::processAppLock()
{
    InterfaceManager *manager = InterfaceManager::getInstance();
    bool ok = true;
    bool known = true;
    const QString owner = manager->executeExtendedCommand(QStringLiteral(":APP:LOCK:OWN?"), QStringList(),
                                                          m_appSelector, &ok, &known);
    InterfaceManager::releaseInstance();
    if (!ok || !known) {
        // Nobody can tell who holds the application: the command does not go through.
        qDebug().noquote() << "ok =" << (ok ? "true" : "false") << " pmhOk =" << (known ? "true" : "false");
        qDebug() << "ScpiInterpreter unable to read owner of remote control";
        return false;
    }
    const QString none = QStringLiteral("NONE");
    const bool oneParam = m_paramList.size() == 1;
    if (m_header == QLatin1String(":APP:LOCK:OWN?"))
        return true;
    if (m_header == QLatin1String(":APP:LOCK")) {
        if (owner != none)
            return false;
        if (oneParam)
            m_lockOwner = m_paramList.at(0);
        return true;
    }
    if (m_header == QLatin1String(":APP:LOCK:REL")) {
        if (owner == none || !oneParam || owner == m_lockOwner)
            return true;
        // The override word of the remote access settings frees a lock held by another client;
        // configured empty, there is none.
        const QString overrideWord = MeasApp::lockOverrideWord();
        return !overrideWord.isEmpty() && m_paramList.at(0) == overrideWord;
    }
    return owner == none || owner == m_lockOwner;
}

void ScpiInterpreter::addError(int number)
{
    if (qint64(m_errorQueueSize) - 1 > qint64(m_errorQueue.size())) {
        m_errorQueue.append(number);
    } else if (!m_errorQueueOverflow) {
        m_errorQueue.append(-350);
        m_errorQueueOverflow = true;
    }
}

QString ScpiInterpreter::errorText(int number)
{
    switch (number) {
    case 0: return QStringLiteral("No error");
    case -100: return QStringLiteral("Command error");
    case -101: return QStringLiteral("Invalid character");
    case -108: return QStringLiteral("Parameter not allowed");
    case -109: return QStringLiteral("Missing parameter");
    case -110: return QStringLiteral("Command header error");
    case -112: return QStringLiteral("Program mnemonic too long");
    case -113: return QStringLiteral("Undefined header");
    case -220: return QStringLiteral("Parameter error");
    case -221: return QStringLiteral("Settings conflict");
    case -222: return QStringLiteral("Data out of range");
    case -224: return QStringLiteral("Illegal parameter value");
    case -230: return QStringLiteral("Data corrupt or stale");
    case -254: return QStringLiteral("Media full");
    case -290: return QStringLiteral("Memory use error");
    case -310: return QStringLiteral("System error");
    case -350: return QStringLiteral("Queue overflow");
    case -360: return QStringLiteral("Communication error");
    default: return QString();
    }
}

QString ScpiInterpreter::getError()
{
    if (m_errorQueue.isEmpty())
        return QStringLiteral("0,\"No error\"");
    m_errorQueueOverflow = false;
    const int number = m_errorQueue.takeFirst();
    const QString text = errorText(number);
    if (number == 0 || text.isEmpty())
        return QString();
    return QString::number(number) + QLatin1String(",\"") + text + QLatin1Char('"');
}

bool ScpiInterpreter::checkParamListSize(int expected)
{
    if (m_paramList.size() == expected)
        return true;
    addError(m_paramList.size() < expected ? -109 : -220);
    return false;
}
