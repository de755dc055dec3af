#ifndef THRSSETVERSION_H
#define THRSSETVERSION_H

#include <QString>

// The version text of the DWDM meter's factory threshold sets, from their version file of six
// lines ("[DESCRIPTION]", a description naming NGPON2DWDM, "[VERSION]", the version, "[DATE]",
// the date; LF or CR LF line ends): "<version> - <date>", with "NA" for a part whose heading is
// wrong, and "NA" alone for a file that is missing, unreadable or of another form.
QString readThrsSetVersion(const QString &path);

#endif
