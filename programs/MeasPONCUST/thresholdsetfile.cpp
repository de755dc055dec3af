#include "thresholdsetfile.h"

#include "setupdouble.h"
#include "thresholdsetreader.h"

#include <QDebug>
#include <QSaveFile>
#include <QXmlStreamAttributes>
#include <QXmlStreamWriter>

#include <cmath>

bool readThresholdSet(const QString &path, const ThresholdSetPolicy &policy, const ThresholdSetVisitor &visit)
{
    return readThresholdSetFile(path, [&](const QXmlStreamAttributes &attrs) {
        const QString id = attrs.value(QLatin1String("id")).toString();
        bool idOk = false;
        const int n = id.toInt(&idOk);
        if (!idOk || n < 1 || n > policy.wavelengthCount || (policy.idAsWritten && id != QString::number(n))) {
            qDebug().noquote() << QStringLiteral("(ERR) threshold set \"%1\": wavelength id \"%2\" ignored").arg(path, id);
            return;
        }
        const double fallback = policy.fallback ? policy.fallback(n) : 0.0;
        bool fellBack = false;
        const auto value = [&](const char *name) {
            bool ok = false;
            const double v = attrs.value(QLatin1String(name)).toDouble(&ok);
            if (ok && std::isfinite(v))
                return v;
            fellBack = true;
            return fallback;
        };
        PonThresholds values;
        values.over = value("over");
        values.pass = value("pass");
        values.warn = value("warn");
        visit(n, values, fellBack);
    });
}

bool writeThresholdSetFile(const QString &path, const QString &setName, const QString &comment,
                           const QVector<PonThresholds> &sets)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        qDebug().noquote() << QStringLiteral("(ERR) threshold set: unable to open \"%1\"").arg(path);
        return false;
    }
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(4);
    xml.setCodec("UTF-8");
    xml.writeStartDocument();
    if (!comment.isEmpty())
        xml.writeComment(comment);
    xml.writeStartElement(QStringLiteral("thresholdSet"));
    xml.writeAttribute(QStringLiteral("name"), setName);
    for (int n = 1; n <= sets.size(); ++n) {
        const PonThresholds &t = sets.at(n - 1);
        xml.writeEmptyElement(QStringLiteral("wavelength"));
        xml.writeAttribute(QStringLiteral("id"), QString::number(n));
        xml.writeAttribute(QStringLiteral("over"), QString::number(t.over, 'g', 6));
        xml.writeAttribute(QStringLiteral("pass"), QString::number(t.pass, 'g', 6));
        xml.writeAttribute(QStringLiteral("warn"), QString::number(t.warn, 'g', 6));
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    if (xml.hasError() || !file.commit()) {
        qDebug().noquote() << QStringLiteral("(ERR) threshold set: unable to write \"%1\"").arg(path);
        return false;
    }
    return true;
}

bool orderThresholds(const QString &path, SetupDouble *over, SetupDouble *pass, SetupDouble *warn, bool &busy)
{
    if (busy)
        return true;
    busy = true;
    const double o = over->getValue();
    const double p = pass->getValue();
    const double w = warn->getValue();
    bool known = true;
    if (path.contains(QLatin1String("SENS_THRS_OVER"))) {
        const double pn = o < p ? o : p;
        pass->setValue(pn);
        if (pn < w)
            warn->setValue(pn);
    } else if (path.contains(QLatin1String("SENS_THRS_PASS"))) {
        if (p < w)
            warn->setValue(p);
        if (o < p)
            over->setValue(p);
    } else if (path.contains(QLatin1String("SENS_THRS_WARN"))) {
        const double pn = p < w ? w : p;
        pass->setValue(pn);
        if (pn > o)
            over->setValue(pn);
    } else {
        known = false;
    }
    busy = false;
    return known;
}
