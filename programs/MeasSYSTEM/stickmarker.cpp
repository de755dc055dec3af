#include "stickmarker.h"

#include <QIODevice>
#include <QRegularExpression>

QString StickMarker::device(QIODevice *marker)
{
    if (!marker || !marker->isReadable())
        return QString();
    const QString name = QString::fromLatin1(marker->readLine(4096)).simplified();
    return isStickDevice(name) ? name : QString();
}

bool StickMarker::isStickDevice(const QString &device)
{
    static const QRegularExpression form(QStringLiteral("^/dev/(sd[a-z]{1,2}[0-9]{0,3}|mmcblk[0-9]{1,2}(p[0-9]{1,2})?)$"));
    return form.match(device).hasMatch();
}
