// The reader of a pass/fail result document (".pfr.xml"): zones with their verdicts and
// diameters, scratches and particles, and the fibre geometry of both magnifications. Free of GUI
// code: the measurement programs compile it in as well.
#pragma once

#include "liveimagesegment.h"

#include <QList>
#include <QString>
#include <QStringList>
// The SAX classes of QtXml are marked deprecated in Qt 5.15; they are what this reader is built on.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <QXmlDefaultHandler>

struct SCOPEVIEW_EXPORT ZONE
{
    bool valid = false;
    QString name;
    float innerDiameterUM = 0;
    float outerDiameterUM = 0;
    bool passes = false;
    bool passesDirt = false;
    bool passesChips = false;
    bool passesDefects = false;
    bool passesScratches = false;
    // False only when the document says the zone was not inspected ("Inspected" false).
    bool inspected = true;
    qint32 color = 0;
};

struct SCOPEVIEW_EXPORT FEATURE
{
    bool passes = false;
    qint32 label = 0;
    qint32 kind = 0; // 0 none, 1 particle, 2 scratch
    union {
        qint32 isChip;
        float x1UM;
    };
    union {
        float areaUM2;
        float y1UM;
    };
    float x2UM = 0;
    float y2UM = 0;
    float widthUM = 0;
    FEATURE()
        : x1UM(0)
        , y1UM(0)
    {
    }
};

struct SCOPEVIEW_EXPORT MAGN
{
    bool valid = false;
    bool isHigh = false;
    float xGlassPix = 0;
    float yGlassPix = 0;
    float umPerPixel = 0;
};

struct SCOPEVIEW_EXPORT PFR_DATA
{
    // The document was read to its end without a fatal error.
    bool valid = false;
    QList<ZONE> zones;
    QList<FEATURE> features;
    MAGN magnHigh;
    MAGN magnLow;
    bool yAxisDown = false;
    float xHoleUM = 0;
    float yHoleUM = 0;
    float holeDiameterUM = 0;
    float coreDiameterUM = 0;
    float claddingDiameterUM = 0;
};

struct XmlLevel
{
    QString name;
    QXmlAttributes attributes;
};

class SCOPEVIEW_EXPORT PfrXmlReader : public QXmlDefaultHandler
{
public:
    // Deeper documents are not pass/fail results: the reading stops.
    static constexpr int MaxDepth = 64;
    // Larger files are not read.
    static constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

    PfrXmlReader();
    ~PfrXmlReader() override;

    void enterOptions(bool showResult, bool traceAll);
    PFR_DATA readFromString(QString xml);
    PFR_DATA readFromFile(QString fileName);
    PFR_DATA getParseResult();
    QString getLvl() const;

    bool startElement(const QString &namespaceURI, const QString &localName, const QString &qName,
                      const QXmlAttributes &atts) override;
    bool endElement(const QString &namespaceURI, const QString &localName, const QString &qName) override;
    bool characters(const QString &text) override;
    bool fatalError(const QXmlParseException &exception) override;

    bool enterLevel(const QString &name, const QXmlAttributes &atts);
    bool exitLevel(const QString &name);
    bool isCurrentLevel(const QStringList &path, bool parentOnly) const;
    bool enterZone(const QXmlAttributes &atts);
    bool enterMagn(const QXmlAttributes &atts);
    bool enterScratch(const QXmlAttributes &atts);
    bool enterParticle(const QXmlAttributes &atts);
    bool exitZone();
    bool exitMagn();
    bool exitScratch();
    bool exitParticle();

private:
    // Either shape of the document: the probe's (below InspectionSummary) or the host's (the
    // evaluation directly below the root).
    bool atPath(const QStringList &path, bool parentOnly) const;
    static QStringList hostShape(const QStringList &path);
    void printSummary() const;

    QList<XmlLevel> levels;
    QStringList zonePath;
    QStringList magnPath;
    QStringList scratchPath;
    QStringList particlePath;
    bool traceInput = false;
    bool showSummary = false;
    bool traceValues = false;
    bool traceLevels = false;
    MAGN magnHigh;
    MAGN magnLow;
    MAGN *openMagn = nullptr;
    ZONE *openZone = nullptr;
    FEATURE currentFeature;
    QList<ZONE> zones;
    QList<FEATURE> features;
    bool yAxisDown = false;
    float xHoleUM = 0;
    float yHoleUM = 0;
    float holeDiameterUM = 0;
    float coreDiameterUM = 0;
    float claddingDiameterUM = 0;
    bool fatal = false;
    bool parsed = false;
    PFR_DATA result;
};

#pragma GCC diagnostic pop
