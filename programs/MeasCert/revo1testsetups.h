#ifndef REVO1TESTSETUPS_H
#define REVO1TESTSETUPS_H

#include "testsetupconfigmapmap.h"

// The items and ranges of the first-generation Tier 1 test setups: those of the next
// generation plus the grade of the reference connectors ("Standard" or "Reference", which a
// change of the standard sets) and the standard "TIA-568.3-D-1".
TestSetupVocabulary revo1TestSetupVocabulary();

#endif
