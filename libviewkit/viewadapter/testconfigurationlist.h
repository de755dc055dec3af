#ifndef TESTCONFIGURATIONLIST_H
#define TESTCONFIGURATIONLIST_H

#include "viewkit_export.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class RemoteCommandInterface;
class SetupMapMapItemInterface;

// What the MPO GUIs do alike with their process's named test configurations (/TEST_CFG_LIST):
// the name check, create and copy by remote command with a description written afterwards,
// removal, the list rows and the per-fiber selection text.
namespace TestConfigurationList {
// Why a configuration name cannot be used (empty, or holding a line break or another control
// character); empty when it can.
VIEWKIT_EXPORT QString nameError(const QString &name);
// Checks `newName`, runs the command with its parameters and, when the process accepted it,
// writes the text `description` gives to the new entry's "description". A refused name is
// logged under `context` as "configuration not <done>" and sends nothing.
VIEWKIT_EXPORT bool runAndDescribe(RemoteCommandInterface *command, SetupMapMapItemInterface *list,
                                   const QString &header, const QStringList &params, const QString &newName,
                                   const std::function<QString()> &description, const char *context,
                                   const char *done);
// Removes an entry; true when the process removed (or, for "default", reset) it.
VIEWKIT_EXPORT bool remove(SetupMapMapItemInterface *list, const QString &name);
// One MapDataModelItem per configuration ("isActive", "name", "description"), owned by `parent`.
VIEWKIT_EXPORT QList<QObject *> rows(SetupMapMapItemInterface *list, const QString &active, QObject *parent);
// "TRUE"/"FALSE" per fiber joined by ","; true exactly for the part "TRUE".
VIEWKIT_EXPORT QVariantList selectionFromText(const QString &text);
VIEWKIT_EXPORT QString selectionToText(const QVariantList &selection);
} // namespace TestConfigurationList

#endif
