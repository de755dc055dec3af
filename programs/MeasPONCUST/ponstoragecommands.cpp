#include "ponstoragecommands.h"

#include "instrroot.h"
#include "measapp.h"
#include "remotecommandparser.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace {
const char *const storageRoot = "/norv/datafs/external/storage";
}


bool PonStorageCommands::pathInsideStorage(const QStringList &names)
{
    const QString root = QDir(InstrumentRoot::path(QString::fromLatin1(storageRoot))).canonicalPath();
    if (root.isEmpty())
        return false;
    QString path = root;
    for (QString name : names) {
        // A quoted list of names ("a","b") is checked name by name.
        if (name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')) && name.size() >= 2) {
            const QStringList parts = name.mid(1, name.size() - 2).split(QStringLiteral("\",\""));
            for (const QString &part : parts)
                if (!RemoteCommandParser::evaluateFileName(part, RemoteCommandParser::fileNameMaxCharacters))
                    return false;
            continue;
        }
        if (!RemoteCommandParser::evaluateFileName(name, RemoteCommandParser::fileNameMaxCharacters))
            return false;
        path += QLatin1Char('/') + name;
        // A link inside the storage area must not lead out of it.
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (!canonical.isEmpty() && canonical != root && !canonical.startsWith(root + QLatin1Char('/')))
            return false;
    }
    return true;
}

#define CHECKED_STORAGE_HANDLER(function, nameCount, target)                                              \
    void PonStorageCommands::function()                                                                       \
    {                                                                                                    \
        RemoteCommandParser *parser = MeasApp::appInstance->getParser();                                         \
        QStringList names;                                                                               \
        for (int i = 0; i < (nameCount); ++i)                                                            \
            names << parser->GetParameter(i).toString();                                                 \
        if (!pathInsideStorage(names)) {                                                                 \
            qWarning().noquote() << QStringLiteral("(ERR) " #function "(): refused names ") + names.join(QLatin1Char(' ')); \
            QString reply;                                                                               \
            MeasApp::createCommandError(reply);                                                                \
            parser->reply = reply;                                                                       \
            return;                                                                                      \
        }                                                                                                \
        target();                                                                                        \
    }

CHECKED_STORAGE_HANDLER(checkedStoreDelete, 3, MeasApp::storeDelete)
CHECKED_STORAGE_HANDLER(checkedStoreDeleteMultiple, 1, MeasApp::storeDeleteMultiple)
CHECKED_STORAGE_HANDLER(checkedStoreDeleteAll, 1, MeasApp::storeDeleteAll)
CHECKED_STORAGE_HANDLER(checkedStoreQRead, 3, MeasApp::storeQRead)
CHECKED_STORAGE_HANDLER(checkedStoreQReadSel, 3, MeasApp::storeQReadSel)
CHECKED_STORAGE_HANDLER(checkedStoreWrite, 2, MeasApp::storeWrite)
CHECKED_STORAGE_HANDLER(checkedStoreImmediateRename, 2, MeasApp::storeImmediateRename)
