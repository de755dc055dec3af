// JSON texts as the processes receive them (workflow tasks, stored settings, bus replies): the
// text is read as an object and as an array, and what was read must come back unchanged from
// its own JSON text (the formatter's round trip), whatever the input.
#include "jsonformatter.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    const QMap<QString, QVariant> map = JsonFormatter::getSettingsMap(text);
    const QString mapText = JsonFormatter::getJson(map);
    if (JsonFormatter::getJson(JsonFormatter::getSettingsMap(mapText)) != mapText)
        __builtin_trap();
    const QList<QVariant> list = JsonFormatter::getList(text);
    const QString listText = JsonFormatter::getJson(list);
    if (JsonFormatter::getJson(JsonFormatter::getList(listText)) != listText)
        __builtin_trap();
    return 0;
}
