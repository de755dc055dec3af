#include "exampleviewadapter.h"

#include "dbusconnector.h"
#include "doublevalue.h"
#include "doublevalueformatter.h"
#include "resultdoubleinterface.h"
#include "setupmapmapiteminterface.h"
#include "setupstringinterface.h"
#include "stringvalue.h"

ExampleViewAdapter::ExampleViewAdapter(const QString &service)
    : ViewAdapter(service)
{
    const QDBusConnection bus = DBusConnector::getInstance()->getDBusConnection();
    m_noteInterface = new SetupStringInterface(service, QStringLiteral("/STOR_NOTE"), bus, this);
    m_settUi = new SetupMapMapItemInterface(service, QStringLiteral("/SETT_UI"), bus, this);
    m_power = new ResultDoubleInterface(service, QStringLiteral("/EXMP_POW"), bus, this);
    m_note = new StringValue(m_noteInterface, this);
    m_level = new DoubleValue(m_settUi, SETT_UI_GUI_PREFERENCES, QStringLiteral("exampleLevel"), this);
    m_powerFormatter = new DoubleValueFormatter(2, 2, true);
}

ExampleViewAdapter::~ExampleViewAdapter()
{
    delete m_powerFormatter;
}

QString ExampleViewAdapter::powerText()
{
    return processDoubleResult(m_power->getValueComp(), QStringLiteral("/EXMP_POW"), m_powerFormatter).text;
}

void ExampleViewAdapter::initGuiPreferences()
{
    hookCalls << QStringLiteral("initGuiPreferences");
    if (!guiPreferences().contains(QStringLiteral("exampleLevel")))
        setGuiPreferences(QStringLiteral("exampleLevel"), QStringLiteral("-10"));
}

void ExampleViewAdapter::prepareMeasAppReady()
{
    hookCalls << QStringLiteral("prepareMeasAppReady");
}

void ExampleViewAdapter::initializeMeasAppData()
{
    hookCalls << QStringLiteral("initializeMeasAppData");
}
