#ifndef PONEMUINSTRUMENT_H
#define PONEMUINSTRUMENT_H

class CommandStubs;
class FpgaPeer;
class KernelDriverSimulatorProcess;
class OltModel;
class QProcess;
class TempInstrumentRoot;

// The PON emulator's instrument for process tests, in the current instrument root.
namespace PonEmuTest {

// Folders, the flash tool as a recording stand-in (linked as /norv/bin/fpgaPSflash), the start
// image and a second image in /norv/fpga, device data with a 600 ms cycle.
bool prepareRoot(const TempInstrumentRoot &root, CommandStubs &stubs);

// The simulated kernel drivers and the OLT model on the FPGA register link (/dev/ttymxc1).
bool startHardware(KernelDriverSimulatorProcess &sim, OltModel &olt, FpgaPeer &fpga);

// MeasPonSim running on the test's bus (the system stand-in must be there), start-up complete.
bool startProgram(QProcess &process);

} // namespace PonEmuTest

#endif
