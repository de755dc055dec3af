#include "sourceviewadapterbase.h"

#include "dbusconnector.h"
#include "doublevalueformatter.h"
#include "setuparrayiteminterface.h"
#include "setupboolinterface.h"
#include "setupdoubleinterface.h"
#include "setupenuminterface.h"
#include "setupintinterface.h"

SourceViewAdapterBase::SourceViewAdapterBase(const QString &measAppService, int levelComponents)
    : ViewAdapter(measAppService)
    , m_levelFormatter(new DoubleValueFormatter(2, 2, false))
{
    const QDBusConnection bus = DBusConnector::getInstance()->getDBusConnection();
    m_autoLmbd = new SetupBoolInterface(measAppService, QStringLiteral("/AUTO_LMBD"), bus, this);
    m_autoLmbdMode = new SetupEnumInterface(measAppService, QStringLiteral("/AUTO_LMBD_MODE"), bus, this);
    m_sourEnabLsr = new SetupBoolInterface(measAppService, QStringLiteral("/SOUR_ENAB_LSR"), bus, this);
    m_sourEnabWlen = new SetupArrayItemInterface(measAppService, QStringLiteral("/SOUR_ENAB_WLEN"), bus, this);
    m_sourEnabWlenNumb = new SetupIntInterface(measAppService, QStringLiteral("/SOUR_ENAB_WLEN_NUMB"), bus, this);
    for (int i = 0; i < levelComponents; ++i)
        m_sourPowWlen << new SetupDoubleInterface(measAppService, QStringLiteral("/SOUR_POW_WLEN%1").arg(i + 1), bus,
                                                  this);
    m_sourTone = new SetupEnumInterface(measAppService, QStringLiteral("/SOUR_TONE"), bus, this);
    m_sourWlen = new SetupArrayItemInterface(measAppService, QStringLiteral("/SOUR_WLEN"), bus, this);
}

SourceViewAdapterBase::~SourceViewAdapterBase()
{
    delete m_levelFormatter;
}
