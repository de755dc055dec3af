#ifndef MEASCERTMULTIITEMS_H
#define MEASCERTMULTIITEMS_H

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
} // namespace CertMultiItems

#endif
