#pragma once

#include "devdatamgrbbpowfull.h"
#include "devdatamgrlaser.h"
#include "measprocessfixture.h"

#include <QDBusVariant>

#include <cmath>

// The broadband meter at the far end of a simulated fiber from the laser source process: two
// instruments, each with its own root, kernel drivers and MCU peer; the optics model of the
// meter's MCU sees the far source's lasers through the fiber. The meter is started last, so its
// root is the test's INSTR_ROOT afterwards.
namespace BbpowFullFiber {

// Device data both ends need: the source's identification tones and the meter's third
// wavelength, update time, zero DAC and the gains of the optics model's sample blocks.
inline bool startInstrument(MeasProcessTest::LinkedInstrument &instrument, const char *program)
{
    return MeasProcessTest::startLinkedInstrument(instrument, program, [] {
        DevDataMgrLaser laser("/norv/calibfs/ConfigFile_laser.dat");
        laser.setValue("measUpdTime", 400);
        // the source's auto-lambda frequencies: the identification tones of its wavelengths
        laser.setValue("srcALFW1", OpticsModel::toneLineForWavelength(1310) * (1000000.0 / 24576.0));
        laser.setValue("srcALFW2", OpticsModel::toneLineForWavelength(1550) * (1000000.0 / 24576.0));
        DevDataMgrBbpowFull meter("/norv/calibfs/ConfigFile_bbpowfull.dat");
        meter.setValue("cWl3", 1490);
        meter.setValue("measUpdTime", 250);
        meter.setValue("zdac", 2048);
        // the sample blocks of the optics model: its ADC scale, one count at -70 dBm
        for (const char *key : {"gr1", "gr2", "gr3", "gr4", "gr5"})
            meter.setValue(key, OpticsModel::RangeOffsetDb);
    });
}

// Joins the two ends, starts MeasEmitter and MeasPowerPlus and lights the source's 1310 nm
// laser alone. The system stand-in must run.
inline bool start(MeasProcessTest::LinkedInstrument &source, MeasProcessTest::LinkedInstrument &meter)
{
    meter.optics.connectFarEnd(&source.optics);
    if (!startInstrument(source, "MeasEmitter") || !startInstrument(meter, "MeasPowerPlus"))
        return false;
    for (const char *app : {"laser", "bbpowfull"})
        if (!MeasProcessTest::waitUntilRunning(QString("com.norv.wyx.app.") + app))
            return false;
    const QString laser = QStringLiteral("com.norv.wyx.app.laser");
    if (!MeasProcessTest::call(laser, "/SOUR_ENAB_WLEN", "setValue", {QVariant::fromValue(QDBusVariant(false)), 1, 1})
             .toBool()
        || !MeasProcessTest::call(laser, "/SOUR_ENAB_LSR", "setValue", {true}).toBool())
        return false;
    return MeasProcessTest::waitFor([&source] { return source.optics.emittedDbm(1310) > -20.0; }, 15000);
}

} // namespace BbpowFullFiber
