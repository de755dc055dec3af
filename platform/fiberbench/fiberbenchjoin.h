#ifndef FIBERBENCHJOIN_H
#define FIBERBENCHJOIN_H

class FiberLinkRelay;
class OpticsModel;

// Joins the optics models of units A and B through the bench's fiber: each meter sees the other
// unit's lasers with the loss of the fiber that carries them (per wavelength; none through a
// cut), each unit's length measurement reports the fiber's round-trip delay, and each unit's
// fiber-link bytes pass while its own link transmitter was lit when they were sent (the models
// settle the relay before each change of their light). The models and the relay must outlive
// the join.
void joinThroughFiber(FiberLinkRelay &relay, OpticsModel &a, OpticsModel &b);

#endif
