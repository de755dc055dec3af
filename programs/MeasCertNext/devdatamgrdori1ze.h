#ifndef DEVDATAMGRDORI1ZE_H
#define DEVDATAMGRDORI1ZE_H

#include "devdatamgr.h"

// The calibration data of the Tier 1 optics head ("/norv/calibfs/ConfigFile_dori1ze.dat"): the
// receiver linearisation of ranges 2 and 3 and the temperature coefficients, behind the common
// header; the file is brought to its 472 bytes when it is made.
class DevDataMgrDori1Ze : public DevDataMgr
{
public:
    static const quint32 HeadAreaSize = 124;

    // `tag` starts the log line of a resized file (the first-generation process passes "REVO1").
    explicit DevDataMgrDori1Ze(const QString &path, const char *tag = "DORI1ZE");
};

#endif
