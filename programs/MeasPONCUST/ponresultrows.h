#ifndef PONRESULTROWS_H
#define PONRESULTROWS_H

#include <QVariantList>
#include <QString>

// Result helpers every meter of the meter group uses alike.
namespace PonResultRows {
// The entries of wavelength n (1-based) in a list that holds `size` composite entries per
// wavelength, each as text (a time stamp in ISO form, an invalid one empty), joined by ",".
QString compositeLine(const QVariantList &list, int n, int size);

// ":SENS:ABS:TO:REF": the level of each wavelength 1..count (/POW_DBM_WLEN<n>) becomes its
// reference (/SENS_POW_REF_WLEN<n>), held to the reference's limits. Returns the failures: an
// invalid level, a missing component or a refused setting each count one.
int levelsToReferences(int wavelengthCount);
} // namespace PonResultRows

#endif
