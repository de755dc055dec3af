// A hardware driver for the fuzz targets on the settings and results framework: it takes every
// update. (A target that has no program's command table links nocommands.cpp.)
#pragma once

#include "hwdriverinterface.h"
#include "setupcomponent.h"

#include <QTextStream>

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

// What a setting writes into the setup file after its name: its value line.
inline QString fuzzStoredEntry(SetupComponent &setting)
{
    QString text;
    QTextStream stream(&text);
    setting.store(stream);
    stream.flush();
    return text.section(QLatin1Char('\n'), 1, 1);
}
