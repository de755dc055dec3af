#ifndef MEASCERTMULTIITEMS_H
#define MEASCERTMULTIITEMS_H

#include "measapp.h"
#include "remotecommandparser.h"
#include "setupcomponentmanager.h"
#include "setupstring.h"

#include <QString>

// Small helpers the MPO Tier 1 receiver's source files share: settings by path and the log tag.
namespace CertMultiItems {
constexpr const char *Dev = "(DEV)";

inline SetupComponent *setupItem(const QString &path)
{
    return SetupComponentManager::getInstance()->getSetupItemPtr(path);
}

inline void forceText(const char *path, const QString &text)
{
    if (auto *item = qobject_cast<SetupString *>(setupItem(QString::fromLatin1(path))))
        item->forceSetValue(text);
}

inline QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}
// The command being handled: its parameters and its answer.
inline RemoteCommandParser *parser()
{
    return MeasApp::appInstance->getParser();
}

inline QString parameter(int n)
{
    return parser()->GetParameter(n).toString();
}

inline void answer(bool ok)
{
    QString reply;
    if (!ok)
        MeasApp::createCommandError(reply);
    parser()->reply = reply;
}
} // namespace CertMultiItems

#endif
