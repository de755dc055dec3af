#ifndef MPOSOURCESEED_H
#define MPOSOURCESEED_H

#include "devdatamgrmposource.h"

// The MPO source's device data of the process tests, written under the current INSTR_ROOT: the
// lasers at 850 and 1300 nm with their calibration on the multimode or the single-mode output,
// and the per-fiber measurement interval and power ceilings.
inline void seedMpoSourceDeviceData(bool multimode)
{
    DevDataMgrRevo1Mfs source("/norv/calibfs/ConfigFile_revo1mfs.dat");
    source.setValue("srcOutpType", multimode ? 1 : 0);
    source.setValue("vSrcW1", 850);
    source.setValue("vSrcW2", 1300);
    source.setValue("cCalW1", 30);
    source.setValue("cCalW2", 31);
    source.setValue("dacMaxW1", 3000);
    source.setValue("dacMaxW2", 3100);
    DevDataMgrMpoSource perFiber("/norv/calibfs/ConfigFile_mposource.dat");
    perFiber.setValue("measUpdTime", 600);
    perFiber.setValue("powValMaxW1", -3.0);
    perFiber.setValue("powValMaxW2", -4.0);
}

#endif
