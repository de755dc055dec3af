#ifndef STOREDRESULTINDEX_H
#define STOREDRESULTINDEX_H

#include "instrcore_export.h"

#include <QMap>
#include <QString>
#include <QVariantMap>

// What the system process's index of stored results (/STOR_TEST_RSLT_INFO) takes from a result
// file, and whether an entry of it agrees with the files of a label. The system process builds
// the index; a measurement program checks at start that the index holds its own results.
//
// A label's entry (JSON): "appIds", and per application id "testIds" and per test id the newest
// test's "testResult" (of all its files, wholeTestResult()), "timeStamp" (compared as text;
// "1970" until a file is booked) and "fileName" (the first file of it booked).
namespace StoredResultIndex {

// The header values of a result file that the index uses: "appId" (APPNAME in upper case),
// "testId", "testResult" ("INVALID" when /TEST_RSLT has fewer than three fields or status 0)
// and "timeStamp", each only when found. Reading stops at the end of the header; a file that
// cannot be read gives an empty map.
INSTRCORE_EXPORT QVariantMap readHeader(const QString &path);

// The verdict of one test whose files say `a` and `b`. The files of an application and test id
// with the same time stamp are one test (one store stamps all its files, one per wavelength,
// alike): it fails when any of them fails, else passes when any passes, else is "INVALID" when
// any is, else has no verdict (empty).
INSTRCORE_EXPORT QString wholeTestResult(const QString &a, const QString &b);

// Whether the label entry `entryJson` holds, for every application id of `headers` (file name
// to its header), exactly the test ids of those files and for each the newest of them (any of
// the newest when several have the same time stamp, with the verdict of them all), as building
// the entry from the files would. Entries of other application ids are not looked at.
INSTRCORE_EXPORT bool agrees(const QString &entryJson, const QMap<QString, QVariantMap> &headers);

// Whether the entry lists the application id.
INSTRCORE_EXPORT bool lists(const QString &entryJson, const QString &appId);

} // namespace StoredResultIndex

#endif
