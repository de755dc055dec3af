#ifndef THRESHOLDSETFILE_H
#define THRESHOLDSETFILE_H

#include "ponpowerformula.h"

#include <QString>
#include <QVector>

#include <functional>

class SetupDouble;

// The threshold-set file of the PON meters: a UTF-8 XML document with the root "thresholdSet"
// (attribute "name") holding one empty element "wavelength" per wavelength with the attributes
// "id", "over", "pass" and "warn" (dBm). Every meter reads and writes it through these
// functions; what differs between the meters is the reading policy.

struct ThresholdSetPolicy
{
    // Wavelengths 1..wavelengthCount are applied; other ids are skipped with a message.
    int wavelengthCount = 3;
    // The id must be written as the plain decimal number ("1"; not "01", "+1" or " 1").
    bool idAsWritten = false;
    // The value of a missing, non-numeric or non-finite threshold of a wavelength (0.0 when
    // not given).
    std::function<double(int wavelength)> fallback;
};

// One wavelength of a set as read: its number, the three values and whether any of them is
// the fallback.
using ThresholdSetVisitor = std::function<void(int wavelength, const PonThresholds &values, bool fellBack)>;

// Reads the set file at `path` by the reading rules of readThresholdSetFile (every "wavelength"
// element in document order, reading stops at a syntax error) and hands each accepted wavelength
// to `visit`. False when the file cannot be opened.
bool readThresholdSet(const QString &path, const ThresholdSetPolicy &policy, const ThresholdSetVisitor &visit);

// Writes the set: `comment` (none when empty) before the root, the wavelengths 1..n of `sets`
// in order, each threshold like %g with six significant digits, indented by four blanks. The
// file is written under a temporary name and renamed into place. False on failure; an existing
// file stays as it was then.
bool writeThresholdSetFile(const QString &path, const QString &setName, const QString &comment,
                           const QVector<PonThresholds> &sets);

// The ordering rule of one wavelength's thresholds after the setting `path` changed, so that
// warn <= pass <= over: a changed over pulls pass (and then warn) down, a changed pass pulls warn
// down and over up, a changed warn pushes pass (and then over) up. `busy` guards against the
// changes it makes itself. False when `path` names none of the three thresholds (the caller
// logs it).
bool orderThresholds(const QString &path, SetupDouble *over, SetupDouble *pass, SetupDouble *warn, bool &busy);

#endif
