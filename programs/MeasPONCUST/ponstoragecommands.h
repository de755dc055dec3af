#ifndef PONSTORAGECOMMANDS_H
#define PONSTORAGECOMMANDS_H

#include <QStringList>

// The storage commands of the meter group whose parameters form paths: each name is checked
// once more (file-name rule; a quoted list name by name) and the resolved path must stay below
// the storage root before the framework's handler runs; otherwise the command error.
namespace PonStorageCommands {
// True when the names, joined below the storage root, stay inside it (links included).
bool pathInsideStorage(const QStringList &names);

void checkedStoreDelete();
void checkedStoreDeleteMultiple();
void checkedStoreDeleteAll();
void checkedStoreQRead();
void checkedStoreQReadSel();
void checkedStoreWrite();
void checkedStoreImmediateRename();
} // namespace PonStorageCommands

#endif
