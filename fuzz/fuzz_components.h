// A hardware driver for the fuzz targets on the settings and results framework: it takes every
// update. (A target that has no program's command table links nocommands.cpp.)
#pragma once

#include "hwdriverinterface.h"

class FuzzDriver : public HWDriverInterface
{
public:
    FuzzDriver() : HWDriverInterface(QStringLiteral("HWDriverInterface.fuzz")) {}
    bool updateSettings(QString updateString) override
    {
        splitUpdateString(updateString);
        return true;
    }
    QList<QVariant> getRawResult(QString) override { return {}; }
    void setDeviceData() override {}
};
