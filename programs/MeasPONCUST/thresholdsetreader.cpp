#include "thresholdsetreader.h"

#include <QDebug>
#include <QFile>
#include <QXmlStreamReader>

namespace {
const qint64 maxThresholdSetFileSize = 1024 * 1024;
}

bool readThresholdSetFile(const QString &path, const std::function<void(const QXmlStreamAttributes &)> &visit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // A set holds a few elements; anything far larger is not a threshold set.
    if (file.size() > maxThresholdSetFileSize) {
        qDebug().noquote() << QStringLiteral("(ERR) threshold set \"%1\": %2 bytes, not read").arg(path).arg(file.size());
        return true;
    }
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("wavelength"))
            visit(xml.attributes());
    }
    if (xml.hasError())
        qDebug().noquote() << QStringLiteral("(ERR) threshold set \"%1\": %2 at line %3")
                                  .arg(path, xml.errorString()).arg(xml.lineNumber());
    file.close();
    return true;
}
