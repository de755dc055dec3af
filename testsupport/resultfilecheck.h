#ifndef RESULTFILECHECK_H
#define RESULTFILECHECK_H

#include <QString>
#include <QStringList>

// Checks of stored result files as the tests read them back (the file's lines).
namespace ResultFileCheck {

// One verdict per result: the header's "/TEST_RSLT" is the verdict of the file's evaluation
// record `evaluationKey` (value, text, status, time): "0,PASS" when the evaluation's text is one
// of `passing`, "1,FAIL" otherwise, valid (status 1) when the evaluation is and invalid (0) when
// it was not made, with the evaluation's time (to the second). Empty when that holds, else what
// the file says.
QString verdictMismatch(const QStringList &lines, const QString &evaluationKey, const QStringList &passing = {"PASS"});

} // namespace ResultFileCheck

#endif
