// The inspection profiles after IEC 61300-3-35 Ed. 2 (2015), Tables 1 to 3, in the library's own
// `.pro` format: single-mode PC (RL >= 45 dB), single-mode APC and multimode PC. One table serves
// the tests and the instrument's factory profiles (tools/factoryprofiles.cpp writes them), so a
// limit changed here changes both. Zone diameters are in micrometres; "defects" are particles of
// any kind. At "High" magnification the engine inspects no ferrule, so zone D judges nothing there.
#pragma once

#include "tests/profilefixtures.h"

#include <QList>

#include <cmath>

namespace iecprofiles {

const double kNone = 1.7976931348623157e308;
const int32_t kNoCount = 2147483647;

// One zone of a table. Scratches wider than maxScratch fail, and more than maxScratches of any
// width fail (0: no scratch at all). Defects over maxDefect fail, and more than maxDefects of
// those of minDefect and more fail. Dirt and chip limits are open.
struct ZoneRow {
    const char* name;
    double inner, outer;
    int32_t maxScratches;
    double maxScratch;
    double maxDefect;
    int32_t maxDefects;
    double minDefect;
};

// One profile: its name (the name the instrument lists), its file, its core and its zones.
struct ProfileRow {
    const char* name;
    const char* file;
    double core;
    QList<ZoneRow> zones;
};

// The tables. "None > x" is a limit of x; "n from x to y" counts those of x and more; "No limit"
// is open.
//   SM PC, Table 1: A core 0-25 no scratch, no defect; B cladding 25-115 no scratch over 3 um, no
//     defect over 5 um, at most 5 from 2 to 5 um; C adhesive 115-135 no limit; D contact 135-250
//     no defect over 10 um.
//   SM APC, Table 2: as SM PC except A takes 4 scratches of at most 3 um and B any scratch.
//   MM PC, Table 3: A core 0-65 no scratch over 3 um, 4 defects of at most 5 um and none over 5;
//     B cladding 65-115 no scratch over 5 um, no defect over 10 um, at most 5 from 5 to 10 um;
//     C 115-135 no limit; D 135-250 no defect over 30 um, at most 5 from 20 to 30 um.
inline const QList<ProfileRow>& Table()
{
    static const QList<ProfileRow> table = {
        {"SM PC IEC 61300-3-35", "IEC61300-3-35_SM_PC.pro", 9,
         {{"A", 0, 25, 0, kNone, 0, kNoCount, 0},
          {"B", 25, 115, kNoCount, 3, 5, 5, 2},
          {"C", 115, 135, kNoCount, kNone, kNone, kNoCount, 0},
          {"D", 135, 250, kNoCount, kNone, 10, kNoCount, 0}}},
        {"SM APC IEC 61300-3-35", "IEC61300-3-35_SM_APC.pro", 9,
         {{"A", 0, 25, 4, 3, 0, kNoCount, 0},
          {"B", 25, 115, kNoCount, kNone, 5, 5, 2},
          {"C", 115, 135, kNoCount, kNone, kNone, kNoCount, 0},
          {"D", 135, 250, kNoCount, kNone, 10, kNoCount, 0}}},
        {"MM PC IEC 61300-3-35", "IEC61300-3-35_MM_PC.pro", 50,
         {{"A", 0, 65, kNoCount, 3, 5, 4, 0},
          {"B", 65, 115, kNoCount, 5, 10, 5, 5},
          {"C", 115, 135, kNoCount, kNone, kNone, kNoCount, 0},
          {"D", 135, 250, kNoCount, kNone, 30, 5, 20}}},
    };
    return table;
}

inline QByteArray Zone(const ZoneRow& row)
{
    ZoneFixture z;
    z.name = row.name;
    z.inner = row.inner;
    z.outer = row.outer;
    z.maxDirtDiameter = z.maxDirtArea = z.maxDirtDiameterSum = z.maxDirtAreaSum = kNone;
    z.maxDirtCount = kNoCount;
    z.minDirtDiameter = 0;
    z.maxChipExtent = z.maxChipArea = z.maxChipDiameter = kNone;
    z.maxChipExtentSum = z.maxChipAreaSum = z.maxChipDiameterSum = kNone;
    z.maxChipCount = kNoCount;
    z.maxScratches = row.maxScratches;
    z.maxScratchWidth = row.maxScratch;
    z.minScratchWidth = 0;
    z.maxDefectDiameter = row.maxDefect;
    z.maxDefectCount = row.maxDefects;
    z.maxDefectAreaSum = kNone;
    // A zone counts the defects larger than its minimum; "from x um" counts x itself, so the
    // minimum stored is the double just below x.
    z.minDefectDiameter = row.minDefect > 0 ? std::nextafter(row.minDefect, 0.0) : 0.0;
    return zoneRecord(1.7, z);
}

// A simplex profile with its zones, for the probe at 0.5 um per pixel.
inline QByteArray Profile(const ProfileRow& row)
{
    QList<QByteArray> zones;
    for (const ZoneRow& z : row.zones)
        zones << Zone(z);
    ProfileFixture p;
    p.name = row.name;
    p.kind = 0;
    p.core = row.core;
    p.cladding = 125;
    p.scratchStep = 4;
    p.dirt = p.chip = p.ferrule = 0.5;
    p.device = "USB2";
    p.microscope = "PELK";
    p.magnification = "High";
    p.sensor = "MT9V022";
    p.password = QByteArray();
    return profileRecord(2.1, p, criteriaRecord(1.3, row.name, zones.size(), zones, kNone, kNone, 0));
}

// The rows by place in the table.
inline QByteArray SmUpc() { return Profile(Table().at(0)); }
inline QByteArray SmApc() { return Profile(Table().at(1)); }
inline QByteArray Mm() { return Profile(Table().at(2)); }

// The instrument's default profile: the single-mode PC one.
inline const ProfileRow& DefaultRow() { return Table().at(0); }

} // namespace iecprofiles
