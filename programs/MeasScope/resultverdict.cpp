#include "resultverdict.h"

ResultVerdict::ResultVerdict(const QString &name)
    : ResultBool(name)
{
}

QString ResultVerdict::recordText(Record record)
{
    if (record == CURRENT_VALUE && getStatus() == INVALID)
        return QStringLiteral("--");
    return ResultBool::recordText(record);
}
