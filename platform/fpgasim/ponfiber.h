#ifndef PONFIBER_H
#define PONFIBER_H

class OltModel;
class PonExtendedFpga;

// A fiber from the PON emulator's OLT to the PON extended head: the head's FPGA is synchronised
// to the downstream signal while the OLT and its transmitter are on, and every PLOAMd field the
// OLT sends arrives in the head's downstream as a PCBd block (captured when its message id is in
// the head's capture list, as any other downstream message). Both models must outlive the join
// (until the OLT's peer stops or `olt.setDownstream({})`).
void joinThroughDownstreamFiber(OltModel &olt, PonExtendedFpga &head);

#endif
