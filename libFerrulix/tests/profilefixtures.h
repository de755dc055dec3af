// Writes inspection profile, criteria and zone records byte by byte in any stored version, so
// the tests can read files of versions the library no longer writes.
#pragma once

#include <QByteArray>
#include <QList>
#include <QtEndian>

#include <cstdint>
#include <cstring>

class RecordBytes {
public:
    RecordBytes& u32(uint32_t v)
    {
        char b[4];
        qToLittleEndian(v, b);
        m_bytes.append(b, 4);
        return *this;
    }
    RecordBytes& i32(int32_t v) { return u32(uint32_t(v)); }
    RecordBytes& f64(double v)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        char b[8];
        qToLittleEndian(bits, b);
        m_bytes.append(b, 8);
        return *this;
    }
    RecordBytes& b8(bool v)
    {
        m_bytes.append(char(v ? 1 : 0));
        return *this;
    }
    // The string record; the old form adds one unit after a non-empty text.
    RecordBytes& str(const QByteArray& text, bool oldForm = false)
    {
        u32(uint32_t(text.size()));
        for (char c : text) {
            m_bytes.append(c);
            m_bytes.append('\0');
        }
        if (oldForm && !text.isEmpty())
            m_bytes.append("\0\0", 2);
        return *this;
    }
    RecordBytes& nullObject() { return raw(QByteArray(16, '\0')); }
    RecordBytes& raw(const QByteArray& bytes)
    {
        m_bytes.append(bytes);
        return *this;
    }
    RecordBytes& magic(const char* four) { return raw(QByteArray(four, 4)); }
    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// The limits a fixture zone carries, in record order.
struct ZoneFixture {
    QByteArray name = "Zone A";
    int32_t center = 1;
    double inner = 0, outer = 25;
    double maxDirtDiameter = 3, maxDirtArea = 1e308;
    int32_t maxDirtCount = 5;
    double maxDirtDiameterSum = 1e308, maxDirtAreaSum = 1e308, minDirtDiameter = 0.5, minDirtArea = 0;
    double maxChipExtent = 1e308, maxChipArea = 1e308, maxChipDiameter = 4;
    double maxChipExtentSum = 1e308, maxChipAreaSum = 1e308, maxChipDiameterSum = 1e308;
    int32_t maxChipCount = 2;
    double minChipExtent = 0, minChipArea = 0, minChipDiameter = 0;
    int32_t maxScratches = 1;
    double maxScratchWidth = 3, minScratchWidth = 0.25;
    double maxDefectDiameter = 10;
    int32_t maxDefectCount = 7;
    double maxDefectAreaSum = 400, minDefectDiameter = 1;
    int32_t activeCriteria = 2;
    uint32_t colour = 0x4080FF;
};

inline QByteArray zoneRecord(double version, const ZoneFixture& z)
{
    RecordBytes r;
    r.magic("inzn").f64(version).str(z.name, version < 1.3 - 1e-9).i32(z.center).f64(z.inner).f64(z.outer);
    r.f64(z.maxDirtDiameter).f64(z.maxDirtArea).i32(z.maxDirtCount).f64(z.maxDirtDiameterSum).f64(z.maxDirtAreaSum);
    r.f64(z.minDirtDiameter).f64(z.minDirtArea).f64(z.maxChipExtent).f64(z.maxChipArea).f64(z.maxChipDiameter);
    r.f64(z.maxChipExtentSum).f64(z.maxChipAreaSum).f64(z.maxChipDiameterSum).i32(z.maxChipCount);
    r.f64(z.minChipExtent).f64(z.minChipArea).f64(z.minChipDiameter).i32(z.maxScratches).f64(z.maxScratchWidth);
    if (version >= 1.6 - 1e-9)
        r.f64(z.minScratchWidth);
    if (version >= 1.5 - 1e-9)
        r.f64(z.maxDefectDiameter).i32(z.maxDefectCount);
    if (version >= 1.7 - 1e-9)
        r.f64(z.maxDefectAreaSum);
    if (version >= 1.5 - 1e-9)
        r.f64(z.minDefectDiameter);
    if (version >= 1.2 - 1e-9)
        r.nullObject();
    r.i32(z.activeCriteria);
    if (version >= 1.4 - 1e-9)
        r.u32(z.colour);
    if (version < 1.1 - 1e-9) {
        // the ring as a circle overlay record of version 1.0: no description
        r.magic("cgov").f64(1.0).u32(65280).f64(1).f64(2).f64(3).i32(0).i32(0);
    }
    return r.bytes();
}

inline QByteArray criteriaRecord(double version, const QByteArray& name, int32_t count, const QList<QByteArray>& zones,
                                 double epoxy, double saturation, int32_t active)
{
    RecordBytes r;
    r.magic("icri").f64(version).str(name, version < 1.2 - 1e-9).i32(count).i32(zones.size());
    for (const QByteArray& z : zones)
        r.raw(z);
    r.f64(epoxy);
    if (version >= 1.3 - 1e-9)
        r.f64(saturation);
    if (version >= 1.1 - 1e-9)
        r.nullObject();
    r.i32(active);
    return r.bytes();
}

// The values of a fixture profile, in record order.
struct ProfileFixture {
    QByteArray name = "SM PC";
    int32_t scratchStep = 6;
    double dirt = 0.25, chip = 0.75, ferrule = 0.125;
    QByteArray device = "Probe", microscope = "Tarsel-B", magnification = "High", sensor = "MT9V022";
    bool findScratches = true, findDark = true;
    int32_t maxScratches = 12;
    int32_t legacyMode = 1;
    double core = 9, cladding = 125;
    int32_t kind = 5;
    double umPerPixel = 0.5;
    bool dual = true;
    double dualValues[4] = {1, 2, 3, 4};
    int32_t status = 3, index = 4;
    QByteArray password = "p&ss\"word";
    bool readOnly = true;
};

inline QByteArray profileRecord(double version, const ProfileFixture& p, const QByteArray& criteria)
{
    auto atLeast = [version](double v) { return version >= v - 1e-9; };
    const bool old = !atLeast(1.9);
    RecordBytes r;
    r.magic("inpr").f64(version).str(p.name, old).i32(p.scratchStep);
    if (atLeast(1.8))
        r.f64(p.dirt).f64(p.chip).f64(p.ferrule);
    else if (atLeast(1.3))
        r.f64(p.dirt).f64(p.ferrule);
    if (atLeast(1.8))
        r.str(p.device, old).str(p.microscope, old).str(p.magnification, old);
    if (atLeast(2.1))
        r.str(p.sensor);
    r.b8(p.findScratches).b8(p.findDark);
    if (atLeast(1.2))
        r.i32(p.maxScratches);
    if (atLeast(1.4))
        r.f64(p.core);
    else
        r.i32(p.legacyMode);
    if (atLeast(1.5))
        r.f64(p.cladding);
    r.i32(p.kind).f64(p.umPerPixel);
    if (atLeast(1.7)) {
        r.b8(p.dual);
        for (double v : p.dualValues)
            r.f64(v);
    }
    r.raw(criteria).i32(p.status).i32(p.index).str(p.password, old);
    if (atLeast(1.1))
        r.nullObject();
    if (atLeast(1.6))
        r.b8(p.readOnly);
    if (atLeast(2.0))
        r.u32(0);
    return r.bytes();
}
