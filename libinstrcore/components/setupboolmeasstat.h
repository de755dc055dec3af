#ifndef SETUPBOOLMEASSTAT_H
#define SETUPBOOLMEASSTAT_H

#include "setupbool.h"

// A status flag the process publishes on the bus. Only the process changes it
// (forceSetValue); it never reaches the setup file.
class INSTRCORE_EXPORT SetupBoolMeasStat : public SetupBool
{
public:
    SetupBoolMeasStat(const QString &name, bool value);

    void store(QTextStream &stream) override;
    void restore(QString &valueStr) override;
    void setToDefault() override;
    bool updateHardware() override;
    bool setValue(bool value) override;
    void slotUpdate(SetupComponent *setupComponent) override;
    virtual bool forceSetValue(bool value);
};

#endif
