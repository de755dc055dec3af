#include "pfrxmlreader.h"

#include <QDebug>
#include <QFile>
#include <QXmlInputSource>
#include <QXmlSimpleReader>

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

#include <cmath>

namespace {
bool flag(const QString &text)
{
    return text.toUpper().contains(QLatin1String("TRUE"));
}

float toFloat(const QString &text, bool *ok)
{
    bool converted = false;
    const double v = text.toDouble(&converted);
    if (!converted || !std::isfinite(v) || std::fabs(v) > 3.4e38) {
        *ok = false;
        return 0;
    }
    return float(v);
}

qint32 toInt(const QString &text, bool *ok)
{
    bool converted = false;
    const qint32 v = text.toInt(&converted, 10);
    if (!converted)
        *ok = false;
    return converted ? v : 0;
}
} // namespace

PfrXmlReader::PfrXmlReader()
{
    zonePath = QStringList{"PassFail_Result", "InspectionSummary", "DetailedInspectionResult", "InspectionZones", "InspectionZone"};
    magnPath = QStringList{"PassFail_Result", "InspectionSummary", "RawInspectionResult"};
    scratchPath = magnPath + QStringList{"Scratches", "Scratch"};
    particlePath = magnPath + QStringList{"Particles", "Particle"};
}

PfrXmlReader::~PfrXmlReader()
{
    delete openZone;
    delete openMagn;
}

void PfrXmlReader::enterOptions(bool showResult, bool traceAll)
{
    showSummary = showResult || traceAll;
    traceInput = traceValues = traceLevels = traceAll;
}

QStringList PfrXmlReader::hostShape(const QStringList &path)
{
    QStringList shape = path;
    shape.removeAll(QStringLiteral("InspectionSummary"));
    return shape;
}

bool PfrXmlReader::isCurrentLevel(const QStringList &path, bool parentOnly) const
{
    int count = levels.size();
    if (parentOnly) {
        if (count == 0)
            return path.isEmpty();
        --count;
    }
    if (count != path.size())
        return false;
    for (int i = 0; i < count; ++i) {
        if (levels.at(i).name != path.at(i))
            return false;
    }
    return true;
}

bool PfrXmlReader::atPath(const QStringList &path, bool parentOnly) const
{
    return isCurrentLevel(path, parentOnly) || isCurrentLevel(hostShape(path), parentOnly);
}

QString PfrXmlReader::getLvl() const
{
    QStringList names;
    for (const XmlLevel &l : levels)
        names << l.name;
    return names.join(QLatin1Char('/'));
}

bool PfrXmlReader::enterLevel(const QString &name, const QXmlAttributes &atts)
{
    levels.append(XmlLevel{name, atts});
    if (traceLevels)
        qDebug().noquote() << "PfrXmlReader: enter" << getLvl();
    return true;
}

bool PfrXmlReader::exitLevel(const QString &name)
{
    if (traceLevels)
        qDebug().noquote() << "PfrXmlReader: exit" << getLvl();
    if (levels.isEmpty() || levels.last().name != name)
        return false;
    levels.removeLast();
    return true;
}

bool PfrXmlReader::startElement(const QString &, const QString &localName, const QString &, const QXmlAttributes &atts)
{
    if (levels.size() >= MaxDepth)
        return false;
    enterLevel(localName, atts);
    if (localName == QLatin1String("InspectionZone"))
        enterZone(atts);
    else if (localName == QLatin1String("RawInspectionResult"))
        enterMagn(atts);
    else if (localName == QLatin1String("Scratch"))
        enterScratch(atts);
    else if (localName == QLatin1String("Particle"))
        enterParticle(atts);
    return true;
}

bool PfrXmlReader::endElement(const QString &, const QString &localName, const QString &)
{
    bool ok = true;
    if (localName == QLatin1String("InspectionZone"))
        ok = exitZone();
    else if (localName == QLatin1String("RawInspectionResult"))
        ok = exitMagn();
    else if (localName == QLatin1String("Scratch"))
        ok = exitScratch();
    else if (localName == QLatin1String("Particle"))
        ok = exitParticle();
    if (!ok)
        return false;
    return exitLevel(localName);
}

bool PfrXmlReader::enterZone(const QXmlAttributes &atts)
{
    if (!atPath(zonePath, false) || openZone)
        return false;
    openZone = new ZONE;
    openZone->valid = true;
    openZone->name = atts.value(QStringLiteral("ZoneName"));
    const QString colour = atts.value(QStringLiteral("ZoneColor"));
    bool ok = false;
    openZone->color = colour.toInt(&ok, 16);
    if (!ok)
        openZone->color = 0;
    return colour.isEmpty() || ok;
}

bool PfrXmlReader::exitZone()
{
    if (!atPath(zonePath, false) || !openZone)
        return false;
    zones.append(*openZone);
    delete openZone;
    openZone = nullptr;
    return true;
}

bool PfrXmlReader::enterMagn(const QXmlAttributes &atts)
{
    if (!atPath(magnPath, false) || openMagn)
        return false;
    openMagn = new MAGN;
    openMagn->valid = true;
    openMagn->isHigh = atts.value(QStringLiteral("Magnification")).toUpper().contains(QLatin1String("HIGH"));
    return true;
}

bool PfrXmlReader::exitMagn()
{
    if (!atPath(magnPath, false) || !openMagn)
        return false;
    if (openMagn->isHigh)
        magnHigh = *openMagn;
    else
        magnLow = *openMagn;
    delete openMagn;
    openMagn = nullptr;
    return true;
}

bool PfrXmlReader::enterScratch(const QXmlAttributes &)
{
    if (!atPath(scratchPath, false) || currentFeature.kind != 0)
        return false;
    currentFeature.kind = 2;
    return true;
}

bool PfrXmlReader::exitScratch()
{
    if (!atPath(scratchPath, false) || currentFeature.kind != 2)
        return false;
    features.append(currentFeature);
    currentFeature.kind = 0;
    return true;
}

bool PfrXmlReader::enterParticle(const QXmlAttributes &atts)
{
    if (!atPath(particlePath, false) || currentFeature.kind != 0)
        return false;
    currentFeature.kind = 1;
    currentFeature.isChip = atts.value(QStringLiteral("Kind")).toUpper().contains(QLatin1String("DIRT")) ? 0 : 1;
    return true;
}

bool PfrXmlReader::exitParticle()
{
    if (!atPath(particlePath, false) || currentFeature.kind != 1)
        return false;
    features.append(currentFeature);
    currentFeature.kind = 0;
    return true;
}

bool PfrXmlReader::characters(const QString &raw)
{
    const QString text = raw.trimmed();
    if (text.isEmpty() || levels.isEmpty())
        return true;
    const QString element = levels.last().name;
    bool ok = true;
    if (atPath(zonePath, true) && openZone) {
        const bool f = flag(text);
        if (element == QLatin1String("InnerDiameterUM"))
            openZone->innerDiameterUM = toFloat(text, &ok);
        else if (element == QLatin1String("OuterDiameterUM"))
            openZone->outerDiameterUM = toFloat(text, &ok);
        else if (element == QLatin1String("Passes"))
            openZone->passes = f;
        else if (element == QLatin1String("PassesDirt"))
            openZone->passesDirt = f;
        else if (element == QLatin1String("PassesChips"))
            openZone->passesChips = f;
        else if (element == QLatin1String("PassesDefects"))
            openZone->passesDefects = f;
        else if (element == QLatin1String("PassesScratches"))
            openZone->passesScratches = f;
    } else if (atPath(magnPath, true) && openMagn) {
        if (element == QLatin1String("XGlassPix"))
            openMagn->xGlassPix = toFloat(text, &ok);
        else if (element == QLatin1String("YGlassPix"))
            openMagn->yGlassPix = toFloat(text, &ok);
        else if (element == QLatin1String("UMPerPixel"))
            openMagn->umPerPixel = toFloat(text, &ok);
        else if (element == QLatin1String("FeatureYAxis"))
            yAxisDown = text.toUpper().contains(QLatin1String("DOWN"));
        else if (element == QLatin1String("XHoleUM"))
            xHoleUM = toFloat(text, &ok);
        else if (element == QLatin1String("YHoleUM"))
            yHoleUM = toFloat(text, &ok);
        else if (element == QLatin1String("HoleDiameterUM"))
            holeDiameterUM = toFloat(text, &ok);
        else if (element == QLatin1String("CoreDiameterUM"))
            coreDiameterUM = toFloat(text, &ok);
        else if (element == QLatin1String("CladdingDiameterUM"))
            claddingDiameterUM = toFloat(text, &ok);
    } else if (atPath(scratchPath, true) && currentFeature.kind == 2) {
        if (element == QLatin1String("Label"))
            currentFeature.label = toInt(text, &ok);
        else if (element == QLatin1String("X1UM"))
            currentFeature.x1UM = toFloat(text, &ok);
        else if (element == QLatin1String("Y1UM"))
            currentFeature.y1UM = toFloat(text, &ok);
        else if (element == QLatin1String("X2UM"))
            currentFeature.x2UM = toFloat(text, &ok);
        else if (element == QLatin1String("Y2UM"))
            currentFeature.y2UM = toFloat(text, &ok);
        else if (element == QLatin1String("WidthUM"))
            currentFeature.widthUM = toFloat(text, &ok);
        else if (element == QLatin1String("Passes"))
            currentFeature.passes = flag(text);
    } else if (atPath(particlePath, true) && currentFeature.kind == 1) {
        if (element == QLatin1String("Label"))
            currentFeature.label = toInt(text, &ok);
        else if (element == QLatin1String("AreaUM2"))
            currentFeature.areaUM2 = toFloat(text, &ok);
        else if (element == QLatin1String("Passes"))
            currentFeature.passes = flag(text);
    }
    if (traceValues)
        qDebug().noquote() << "PfrXmlReader:" << getLvl() << "=" << text.left(80) << (ok ? "" : "(not a number)");
    return ok;
}

bool PfrXmlReader::fatalError(const QXmlParseException &exception)
{
    fatal = true;
    qWarning().noquote() << QStringLiteral("PfrXmlReader::fatalError(): At line #%1, column %2, publicID: %3, systemID: %4, msg: \"%5\"")
                                .arg(exception.lineNumber())
                                .arg(exception.columnNumber())
                                .arg(exception.publicId(), exception.systemId(), exception.message());
    return true;
}

PFR_DATA PfrXmlReader::readFromString(QString xml)
{
    if (traceInput)
        qDebug().noquote() << "PfrXmlReader input:" << xml.left(2000);
    QXmlSimpleReader reader;
    QXmlInputSource source;
    source.setData(xml);
    reader.setContentHandler(this);
    reader.setErrorHandler(this);
    const bool complete = reader.parse(&source, false);
    // An empty text, XML that is not well formed or a document that ends early is no result.
    parsed = complete && !fatal && levels.isEmpty();
    return getParseResult();
}

PFR_DATA PfrXmlReader::readFromFile(QString fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxFileSize) {
        qWarning().noquote() << QStringLiteral("PfrXmlReader::readContentsFromFile (\"%1\"): Open for reading FAILED.").arg(fileName);
        return PFR_DATA();
    }
    QByteArray bytes = file.readAll();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return readFromString(QString::fromLatin1(bytes));
}

PFR_DATA PfrXmlReader::getParseResult()
{
    result.valid = parsed;
    result.zones = zones;
    result.features = features;
    result.magnHigh = magnHigh;
    result.magnLow = magnLow;
    result.yAxisDown = yAxisDown;
    result.xHoleUM = xHoleUM;
    result.yHoleUM = yHoleUM;
    result.holeDiameterUM = holeDiameterUM;
    result.coreDiameterUM = coreDiameterUM;
    result.claddingDiameterUM = claddingDiameterUM;
    if (showSummary)
        qDebug().noquote() << QStringLiteral("PfrXmlReader: valid %1, %2 zones, %3 features, high %4, low %5")
                                  .arg(result.valid)
                                  .arg(result.zones.size())
                                  .arg(result.features.size())
                                  .arg(result.magnHigh.valid)
                                  .arg(result.magnLow.valid);
    return result;
}
