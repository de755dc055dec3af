#ifndef LABELNUMBER_H
#define LABELNUMBER_H

#include "instrcore_export.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// The number of a project's label (its "idIndex" in /PROJ_LIST), as every reader and writer
// takes it: the store dialogs and save pages of every GUI, the home screen's project settings
// and the measurement processes' counts of the label's tests. The number is handled as its
// decimal digits, so that a typed "007" stays "007" and one beyond any integer ("12345678901")
// keeps its digits.
namespace LabelNumber {

// True for a non-empty text of the digits 0-9 only.
INSTRCORE_EXPORT bool isDigits(const QString &text);
// The digits of a stored "idIndex": a number in decimal, digits stored as text kept as they are;
// anything else (missing, negative, not a number) reads "0".
INSTRCORE_EXPORT QString fromStored(const QVariant &stored);
// What is stored for the digits: an int where the int gives the same digits back ("7"), else
// the digits as text ("007", "12345678901"); an invalid variant for a text that is no digits.
INSTRCORE_EXPORT QVariant toStored(const QString &digits);
// The number step (+1 or -1) on: counted in decimal on the digits, never below zero, without
// overflow. A number typed with leading zeros keeps its width ("007" -> "008", "010" -> "009");
// one without gets none ("10" -> "9"). A text that is no digits counts from "1".
INSTRCORE_EXPORT QString counted(const QString &digits, int step);
// A typed label split into the prefix and the digits of its trailing number, as typed
// ("Cable007" -> "Cable", "007"; "007" -> "", "007"). A text without a trailing number is the
// prefix, and its number is "1".
INSTRCORE_EXPORT QStringList split(const QString &typed);
// The number as an int where it fits one, else the largest int (digits beyond it).
INSTRCORE_EXPORT int toInt(const QString &digits);

} // namespace LabelNumber

#endif
