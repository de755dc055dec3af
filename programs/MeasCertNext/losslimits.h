#ifndef LOSSLIMITS_H
#define LOSSLIMITS_H

#include <QPair>
#include <QString>
#include <QVariantMap>

// The pass limits of a Tier 1 loss test per wavelength, from the items of a test setup and the
// measured length: the allowance of the reference method and standard, the connectors and
// splices, and the cable attenuation per km; "Link Validation" takes the user's limits.
namespace LossLimits {

// Whether the setup's reference connectors are of reference grade ("ReferenceConnectorGrade"
// "Reference"); a setup without that item counts as reference grade.
bool referenceGrade(const QVariantMap &setup);

// Allowance of one reference connector pair: 0.75 dB; with reference-grade connectors under
// "TIA-568.3-D" 0.3 (multimode) or 0.5 (single-mode), under "TIA-568.3-D-1" 0.5.
double referenceConnectorAllowance(const QString &standard, const QString &measType, bool referenceGrade = true);

// The fixed part of the limit: reference method, fiber kind, standard and connector grade, plus
// connectors and splices; 0 for an unknown method or fiber kind (and for "2 Jumper" under
// "ISO 14763-3").
double baseAllowance(const QVariantMap &setup);

// (limit of WLEN1, limit of WLEN2) in dB for a test setup and a length in metres.
QPair<double, double> calculate(const QVariantMap &setup, double lengthMetre);

} // namespace LossLimits

#endif
