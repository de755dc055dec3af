#include "setuprazeduopermode.h"

namespace {
const EnumStrTable modeTable[] = {{0, "Live"}, {1, "Freeze"}, {2, "Snapshot"}, {3, "Test"}};
}

SetupRAzeduOperMode::SetupRAzeduOperMode(const QString &name)
    : SetupEnum(name, 0, modeTable, 4, true, false)
{
}

bool SetupRAzeduOperMode::allowed(int val)
{
    return m_acceptChanges && (getValue() == Live || val == Live);
}

bool SetupRAzeduOperMode::setValue(int val)
{
    if (!allowed(val))
        return false;
    return SetupEnum::setValue(val);
}

bool SetupRAzeduOperMode::setValue(QString str)
{
    for (const EnumStrTable &row : modeTable) {
        if (str == QLatin1String(row.text))
            return setValue(row.value);
    }
    return false;
}
