#ifndef SETUPRAZEDUOPERMODE_H
#define SETUPRAZEDUOPERMODE_H

#include "setupenum.h"

#include <atomic>

// The operating mode (0 "Live", 1 "Freeze", 2 "Snapshot", 3 "Test"). An ordinary set is taken
// only while changes are accepted and only when the current or the new value is Live; the
// forced sets of the process are not restricted.
class SetupRAzeduOperMode : public SetupEnum
{
    Q_OBJECT
public:
    enum Mode { Live = 0, Freeze = 1, Snapshot = 2, Test = 3 };
    explicit SetupRAzeduOperMode(const QString &name);

    virtual void setAcceptChanges(bool accept) { m_acceptChanges = accept; }
    virtual bool acceptChanges() const { return m_acceptChanges; }

public slots:
    bool setValue(int val) override;
    bool setValue(QString str) override;

private:
    bool allowed(int val);
    std::atomic<bool> m_acceptChanges{false};
};

#endif
