#ifndef CONFIGFIELDS_H
#define CONFIGFIELDS_H

#include <QString>
#include <QStringList>

// The "|"-separated fields of the Tier 1 configuration message, written once for both Tier 1
// programs. Empty fields are kept (an empty project name is a field like any other); a "|" or a
// backslash inside a field travels as backslash-"|" or two backslashes. Fields that hold
// neither are written as before, so a partner of an older build reads them unchanged.
namespace ConfigFields {

QString join(const QStringList &fields);
// The fields of a message; a backslash before any character keeps that character, a backslash
// at the very end is kept as it is.
QStringList split(const QString &text);

} // namespace ConfigFields

#endif
