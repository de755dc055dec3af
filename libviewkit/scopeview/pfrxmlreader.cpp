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
        names << QLatin1Char('"') + l.name + QLatin1Char('"');
    return names.join(QStringLiteral(" : "));
}

bool PfrXmlReader::enterLevel(const QString &name, const QXmlAttributes &atts)
{
    levels.append(XmlLevel{name, atts});
    if (traceLevels)
        qDebug().noquote() << QStringLiteral("New element: \"%1\" (%2 attr.)").arg(name).arg(atts.count());
    return true;
}

bool PfrXmlReader::exitLevel(const QString &name)
{
    if (traceLevels && !levels.isEmpty())
        qDebug().noquote() << QStringLiteral("End element: \"%1\" (%2 attr.)").arg(levels.last().name).arg(levels.last().attributes.count());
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
    // A scratch without a label of its own labels no pixels: it must not take the label, and so
    // the colour, of the feature before it.
    currentFeature.label = 0;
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
    currentFeature.label = 0;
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
        else if (element == QLatin1String("Inspected"))
            openZone->inspected = f;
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
        qDebug().noquote() << QStringLiteral("%1 = %2").arg(getLvl(), text);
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
        qDebug().noquote() << QStringLiteral("::readFromString (%1)").arg(xml);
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
        printSummary();
    return result;
}

void PfrXmlReader::printSummary() const
{
    const QString i16(16, QLatin1Char(' ')), i35(35, QLatin1Char(' ')), i36(36, QLatin1Char(' '));
    auto flag = [](bool b) { return b ? QStringLiteral(" true") : QStringLiteral("false"); };
    auto verdict = [](const FEATURE &f) { return f.passes ? QStringLiteral("tolerated") : QStringLiteral("too large"); };
    qDebug().noquote() << QStringLiteral("Parsing result: The XML file contents is \"%1\": Diameters: Core: %2 um, Cladding: %3 um. Y-Axis points \"%4\".")
                              .arg(result.valid ? QStringLiteral("valid") : QStringLiteral("NOT valid"))
                              .arg(double(result.coreDiameterUM), 0, 'g')
                              .arg(double(result.claddingDiameterUM), 0, 'g')
                              .arg(result.yAxisDown ? QStringLiteral("Down") : QStringLiteral("Up"));
    for (const MAGN *m : {&result.magnHigh, &result.magnLow})
        qDebug().noquote() << QStringLiteral("%1%2 (%3): %4 um/Pxl. FiberCenter at: x: %5 Pxl, y: %6 Pxl.")
                                  .arg(i16, m == &result.magnHigh ? QStringLiteral("MagnHigh") : QStringLiteral("MagnLow "),
                                       m->valid ? QStringLiteral("Valid") : QStringLiteral("NOT valid"))
                                  .arg(double(m->umPerPixel), 5, 'f', 3)
                                  .arg(double(m->xGlassPix), 5, 'f', 1)
                                  .arg(double(m->yGlassPix), 5, 'f', 1);
    QString zoneLines;
    for (const ZONE &z : result.zones)
        zoneLines += QStringLiteral("\n%1 *** %2 (%3 - %4 um, Passing: Total: %5, Dirt: %6, Chips: %7, Defects: %8, Scratches: %9. Color: %10).")
                         .arg(i35, z.name)
                         .arg(double(z.innerDiameterUM), 3, 'g')
                         .arg(double(z.outerDiameterUM), 3, 'g')
                         .arg(flag(z.passes), flag(z.passesDirt), flag(z.passesChips), flag(z.passesDefects), flag(z.passesScratches))
                         .arg(z.color);
    qDebug().noquote() << QStringLiteral("%1%2 Zones    found: %3").arg(i16).arg(result.zones.size(), 2).arg(zoneLines);
    QString index;
    for (int k = 0; k < result.features.size(); ++k)
        index += QStringLiteral("Feat.[%1]: #%2, ").arg(k).arg(result.features.at(k).label, 2);
    qDebug().noquote() << index;
    QString lines;
    for (int k = 0; k < result.features.size(); ++k) {
        const FEATURE &f = result.features.at(k);
        const QString lead = k == 0 ? QString() : i36;
        const QString end = k + 1 < result.features.size() ? QStringLiteral("\n") : QString();
        if (f.kind == 2)
            lines += QStringLiteral("%1#%2 %3 (%4): From %5 /%6 ==> %7 /%8 (x/y um). Width: %9 um.")
                         .arg(lead)
                         .arg(f.label, 2)
                         .arg(QStringLiteral("Scratch"), verdict(f))
                         .arg(double(f.x1UM), 8, 'f', 3)
                         .arg(double(f.y1UM), 8, 'f', 3)
                         .arg(double(f.x2UM), 8, 'f', 3)
                         .arg(double(f.y2UM), 8, 'f', 3)
                         .arg(double(f.widthUM), 5, 'f', 3)
                     + end;
        else if (f.kind == 1)
            lines += QStringLiteral("%1#%2 %3    (%4: %5 um*um).")
                         .arg(lead)
                         .arg(f.label, 2)
                         .arg(f.isChip ? QStringLiteral("Chip") : QStringLiteral("Dirt"), verdict(f))
                         .arg(double(f.areaUM2), 8, 'f', 3)
                     + end;
        else
            lines += QStringLiteral("%1#%2 -Undef-(%3).").arg(lead).arg(f.label, 2).arg(verdict(f)) + end;
    }
    qDebug().noquote() << QStringLiteral("%1%2 %3 found: %4")
                              .arg(i16)
                              .arg(result.features.size(), 2)
                              .arg(result.features.size() == 1 ? QStringLiteral("Feature ") : QStringLiteral("Features"), lines);
}
