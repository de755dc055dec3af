#pragma once

#include "kerneldrvsimcontrol.h"
#include "measprocessfixture.h"

#include <QStringList>

#include <cmath>

// What the process tests of the meters on the five-channel head share: remote commands, the
// simulated head's control and its sampling count, and the scripted reading of a level.
namespace HeadMeterTest {

inline QString command(const QString &service, const QString &header, const QStringList &params = {})
{
    QVariantList args{header};
    for (int i = 0; i < 4; ++i)
        args << params.value(i);
    return MeasProcessTest::call(service, "/MEAS_APPL_OBJ", "executeRemoteCommand", args).toString();
}

inline QString control(const QString &command)
{
    return KernelDriverSimulator::control("xgpon_drv " + command);
}

inline int samples()
{
    return control("state").section(" samples=", 1).section(' ', 0, 0).toInt();
}

// Waits until the head has served `count` further sampling requests (and the last is evaluated).
inline bool waitCycles(int count)
{
    const int until = samples() + count + 1;
    return MeasProcessTest::waitFor([&] { return samples() >= until; }, 15000);
}

// The gain offset of a range of the simulated head.
inline double gainOf(int range)
{
    return -35.0 - 25.0 * (range - 1);
}

// The scripted reading that gives `level` dBm on channel n whose calibration factor is `acf`
// (no splitter compensation): the least sensitive range whose ADC value is at least 1000, so
// rounding costs under 0.005 dB; rounded up, so a level at a threshold is not read below it.
inline QString readingFor(int n, double level, double acf)
{
    int range = 4;
    for (int r = 1; r <= 4; ++r)
        if (std::pow(10.0, (level + acf - gainOf(r)) / 10) >= 1000) {
            range = r;
            break;
        }
    const double adc = std::pow(10.0, (level + acf - gainOf(range)) / 10);
    return QString("set reading %1 %2 %3").arg(n).arg(range).arg(qint64(std::ceil(adc - 1e-6)));
}

} // namespace HeadMeterTest
