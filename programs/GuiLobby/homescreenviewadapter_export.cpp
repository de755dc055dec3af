// Data export to a USB stick, the import of inspection pictures over the USB-ACM link and the
// home screen's GUI preferences (screenshot settings).
#include "homescreenviewadapter.h"

#include "dbusconnector.h"
#include "lobbymodels.h"
#include "remotecommandinterface.h"
#include "setupenuminterface.h"
#include "setupmapmapiteminterface.h"

#include <QDBusConnection>
#include <QDBusMessage>

// The names of the /IMP_PIC_ERR and /IMP_PIC_STAT indexes as the pages show them.
QString HomeScreenViewAdapter::importingInspectionResultsFromAcmError() const
{
    return LobbyModels::importErrorCode(m_impPicErr->getValue());
}

QString HomeScreenViewAdapter::importingInspectionResultsFromAcmState() const
{
    return LobbyModels::importStateCode(m_impPicStat->getValue());
}

void HomeScreenViewAdapter::exportStorageToUsb(QString format)
{
    bool ok = true;
    remoteCommandInterfaceSystem()->executeCommand(QStringLiteral(":STOR:DATA:EXP"), {format}, &ok);
    if (!ok)
        emit storageExportFailed();
}

void HomeScreenViewAdapter::importInspectionResultsFromAcm()
{
    remoteCommandInterfaceSystem()->executeCommand(QStringLiteral(":IMP:PIC:ACM"), QStringList());
}

// Registers the defaults of the screenshot preferences; stored values stay, missing keys get
// their defaults.
void HomeScreenViewAdapter::initGuiPreferences()
{
    SetupMapMapItemInterface settUi(QStringLiteral("com.norv.wyx.app.system"), QStringLiteral("/SETT_UI"),
                                    DBusConnector::getInstance()->getDBusConnection());
    settUi.setDefaultMap(QMap<QString, QVariantMap>{{SETT_UI_GUI_PREFERENCES, LobbyModels::guiPreferenceDefaults()}});
    settUi.mergeFromDefaultMap(SETT_UI_GUI_PREFERENCES);
}
