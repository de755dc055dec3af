// Inspection profiles in the library's own format written after IEC 61300-3-35's single-mode
// UPC and multimode tables (zone diameters in micrometres; "defects" are particles of any kind),
// for the verdict test and the inspection bench. At "High" magnification the engine inspects no
// ferrule, so zone D judges nothing there.
#pragma once

#include "tests/profilefixtures.h"

namespace iecprofiles {

const double kNone = 1.7976931348623157e308;
const int32_t kNoCount = 2147483647;

// One zone of a table: scratches wider than maxScratch fail, and so does any scratch at all when
// maxScratches is 0; defects over maxDefect fail, and more than maxDefects of those over
// minDefect fail. Dirt and chip limits are open.
inline QByteArray Zone(const char* name, double inner, double outer, int32_t maxScratches, double maxScratch,
                       double maxDefect, int32_t maxDefects, double minDefect)
{
    ZoneFixture z;
    z.name = name;
    z.inner = inner;
    z.outer = outer;
    z.maxDirtDiameter = z.maxDirtArea = z.maxDirtDiameterSum = z.maxDirtAreaSum = kNone;
    z.maxDirtCount = kNoCount;
    z.minDirtDiameter = 0;
    z.maxChipExtent = z.maxChipArea = z.maxChipDiameter = kNone;
    z.maxChipExtentSum = z.maxChipAreaSum = z.maxChipDiameterSum = kNone;
    z.maxChipCount = kNoCount;
    z.maxScratches = maxScratches;
    z.maxScratchWidth = maxScratch;
    z.minScratchWidth = 0;
    z.maxDefectDiameter = maxDefect;
    z.maxDefectCount = maxDefects;
    z.maxDefectAreaSum = kNone;
    z.minDefectDiameter = minDefect;
    return zoneRecord(1.7, z);
}

// A simplex profile of the given core with four zones, for the probe at 0.5 um per pixel.
inline QByteArray Profile(const char* name, double core, const QList<QByteArray>& zones)
{
    ProfileFixture p;
    p.name = name;
    p.kind = 0;
    p.core = core;
    p.cladding = 125;
    p.scratchStep = 4;
    p.dirt = p.chip = p.ferrule = 0.5;
    p.device = "USB2";
    p.microscope = "PELK";
    p.magnification = "High";
    p.sensor = "MT9V022";
    return profileRecord(2.1, p, criteriaRecord(1.3, name, zones.size(), zones, kNone, kNone, 0));
}

// Single-mode UPC: A core 0-25 no scratch, no defect; B cladding 25-115 no scratch over 3 um, no
// defect over 5 um, at most 5 from 2 to 5 um; C adhesive 115-135 no limit; D contact 135-250 no
// defect of 10 um or more.
inline QByteArray SmUpc()
{
    return Profile("IEC SM UPC", 9, {Zone("A", 0, 25, 0, kNone, 0, kNoCount, 0), Zone("B", 25, 115, kNoCount, 3, 5, 5, 2),
                                     Zone("C", 115, 135, kNoCount, kNone, kNone, kNoCount, 0),
                                     Zone("D", 135, 250, kNoCount, kNone, 9.99, kNoCount, 0)});
}

// Multimode: A core 0-65 no scratch over 3 um, no defect over 5 um, at most 4 from 3 to 5 um;
// B cladding 65-115 no defect over 10 um, at most 5 from 5 to 10 um; C 115-135 no limit; D
// 135-250 no defect of 10 um or more.
inline QByteArray Mm()
{
    return Profile("IEC MM", 50, {Zone("A", 0, 65, kNoCount, 3, 5, 4, 3), Zone("B", 65, 115, kNoCount, kNone, 10, 5, 5),
                                  Zone("C", 115, 135, kNoCount, kNone, kNone, kNoCount, 0),
                                  Zone("D", 135, 250, kNoCount, kNone, 9.99, kNoCount, 0)});
}

} // namespace iecprofiles
