#ifndef PONPLUSINSTRUMENT_H
#define PONPLUSINSTRUMENT_H

#include <QString>

class FpgaPeer;
class KernelDriverSimulatorProcess;
class PonExtendedFpga;
class QProcess;
class TempInstrumentRoot;

// The PON extended meter's instrument for process tests, in the current instrument root.
namespace PonPlusTest {

// Device data of the test head: the gains of the simulated head, no wavelength correction, so a
// power set on the head reads back as it was set.
struct HeadCalibration
{
    int wlNumb = 3;
    int measUpdTime = 450;
    double gr2W2 = -30.0;
    double compVal = 0.0;
    double compRef = 0.0;
};

void seedDeviceData(const HeadCalibration &c);

// Folders, the flash tool `flashTool` (the simulated platform's) as /norv/bin/fpgaPSflash, the
// device data of `calibration`.
bool prepareRoot(const TempInstrumentRoot &root, const QString &flashTool,
                 const HeadCalibration &calibration = HeadCalibration());

// The simulated kernel drivers and the head's FPGA model on the register link (/dev/ttymxc1).
bool startHardware(KernelDriverSimulatorProcess &sim, PonExtendedFpga &fpga, FpgaPeer &peer);

// Starts the MeasPonPlus executable `program` in `workingDir` (its own folder, which holds the
// FPGA image, when empty; output appended to /var/log/MeasPonPlus.log) and waits until it runs.
bool startProgram(QProcess &process, const TempInstrumentRoot &root, const QString &program,
                  const QString &workingDir = QString());
void stopProgram(QProcess &process);

} // namespace PonPlusTest

#endif
