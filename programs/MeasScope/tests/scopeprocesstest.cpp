#include "scopeprocesstest.h"

#include "pfrxmlreader.h"
#include "tests/iecprofiles.h"

#include <QFile>
#include <QMap>
#include <QSet>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <zlib.h>

const QString ScopeProcessTest::commonProfiles = QStringLiteral("/norv/datafs/external/RAZEDU/settings/profiles/");

void ScopeProcessTest::processOutput()
{
    const QByteArray text = m_process.readAllStandardOutput();
    m_output += text;
    fwrite(text.constData(), 1, size_t(text.size()), stderr);
}

void ScopeProcessTest::setUpInstrument()
{
    // The segment key lives in the temporary folder: this test's own for it and the programs.
    QVERIFY(m_tmp.isValid());
    m_root = std::make_unique<TempInstrumentRoot>();
    QVERIFY(m_root->mkpath("/dev"));
    QVERIFY(m_root->mkpath("/sys/bus/platform/devices/wyx-usb"));
    // The analysis library and its tuning table where the probe library looks for them.
    QVERIFY(m_root->mkpath("/norv/lib"));
    QVERIFY(QFile::link(FERRULIX_LIB, m_root->path("/norv/lib/libFerrulix.so")));
    QVERIFY(m_root->mkpath("/brellis/storage/Scope/PassFail"));
    QVERIFY(QFile::link(SENSITIVITY_XML, m_root->path("/brellis/storage/Scope/PassFail/Sensitivity.xml")));
    m_standIn = std::make_unique<StandInClient>();
    QVERIFY(m_standIn->start());
    m_peer = std::make_unique<ProbePeer>();
    QVERIFY(m_peer->start());
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &ScopeProcessTest::processOutput, Qt::UniqueConnection);
    m_output.clear();
    QVERIFY(m_root->writeFile(commonProfiles + "iec-sm-upc.pro", iecprofiles::SmUpc()));
}

void ScopeProcessTest::tearDownInstrument()
{
    MeasProcessTest::stopProgram(m_process);
    m_peer.reset();
    m_standIn.reset();
    m_root.reset();
    // (a program killed by the test left its segment)
    QVERIFY(m_tmp.release());
}

bool ScopeProcessTest::startScope(const QString &program, const QString &appId, const QString &device,
                                  const QString &visible)
{
    m_service = QStringLiteral("com.norv.wyx.app.") + appId.toLower();
    m_standIn->setQuiet("/APP_ID_VSBL", QString(), visible);
    if (!device.isEmpty() && !m_peer->linkAs(device))
        return false;
    if (!MeasProcessTest::startProgram(m_process, program))
        return false;
    return MeasProcessTest::waitUntilRunning(m_service);
}

int ScopeProcessTest::resultStatus(const QString &path)
{
    const QVariantList comp = result(path).toList();
    return comp.size() >= 2 ? comp.at(comp.size() - 2).toInt() : -1;
}

QString ScopeProcessTest::command(const QString &text)
{
    const int blank = text.indexOf(QLatin1Char(' '));
    const QString header = blank < 0 ? text : text.left(blank);
    const QString parameter = blank < 0 ? QString() : text.mid(blank + 1);
    return command(header, {parameter});
}

QString ScopeProcessTest::command(const QString &header, QStringList parameters)
{
    while (parameters.size() < 4)
        parameters << QString();
    return get(QStringLiteral("/MEAS_APPL_OBJ"), QStringLiteral("executeRemoteCommand"),
               {header, parameters[0], parameters[1], parameters[2], parameters[3]})
        .toString();
}

QMap<QString, QString> ScopeProcessTest::resultLines(const QString &file)
{
    QMap<QString, QString> lines;
    const QList<QByteArray> all = m_root->readFile(file).split('\n');
    for (int i = 0; i + 1 < all.size(); i += 2)
        lines.insert(QString::fromUtf8(all[i]), QString::fromUtf8(all[i + 1]));
    return lines;
}

bool ScopeProcessTest::logged(int flag, const QString &text, int from) const
{
    for (const QByteArray &line : m_output.mid(from).split('\n'))
        if (line.contains(QStringLiteral("Flag%1: ").arg(flag).toUtf8()) && line.contains(text.toUtf8()))
            return true;
    return false;
}

QStringList ScopeProcessTest::logged(const QString &part)
{
    processOutput();
    QStringList lines;
    for (const QByteArray &line : m_output.split('\n'))
        if (line.contains(part.toUtf8()))
            lines << QString::fromUtf8(line);
    return lines;
}

namespace {
// The bytes of a gzip stream, or the bytes themselves when they are not one.
QByteArray unpacked(const QByteArray &data)
{
    if (!data.startsWith("\x1f\x8b"))
        return data;
    z_stream stream = {};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return QByteArray();
    QByteArray out;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    int status = Z_OK;
    char block[65536];
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(block);
        stream.avail_out = sizeof block;
        status = inflate(&stream, Z_NO_FLUSH);
        out.append(block, int(sizeof block - stream.avail_out));
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END ? out : QByteArray();
}
} // namespace

QString ScopeProcessTest::mapDisagreement(const QByteArray &map, const QByteArray &passFailXml)
{
    const QByteArray pgm = unpacked(map);
    // "P5", width, height and maximum, separated by white space, then the samples.
    QList<QByteArray> fields;
    int pos = 0;
    while (fields.size() < 4 && pos < pgm.size()) {
        while (pos < pgm.size() && QChar(pgm.at(pos)).isSpace())
            ++pos;
        const int start = pos;
        while (pos < pgm.size() && !QChar(pgm.at(pos)).isSpace())
            ++pos;
        fields << pgm.mid(start, pos - start);
    }
    while (pos < pgm.size() && QChar(pgm.at(pos)).isSpace() && (pgm.size() - pos) % 2)
        ++pos;
    const int width = fields.value(1).toInt(), height = fields.value(2).toInt();
    if (fields.value(0) != "P5" || fields.value(3) != "65535" || width <= 0 || height <= 0
        || pgm.size() - pos != qint64(width) * height * 2)
        return QStringLiteral("no 16-bit map: %1 bytes").arg(pgm.size());
    PfrXmlReader reader;
    const PFR_DATA record = reader.readFromString(QString::fromLatin1(passFailXml));
    if (!record.valid || !record.magnLow.valid || record.magnLow.umPerPixel <= 0)
        return QStringLiteral("no pass/fail document");
    QMap<int, bool> passes; // by label
    for (const FEATURE &feature : record.features)
        passes.insert(feature.label, feature.passes);
    // The centre of every labelled region of the map.
    struct Sum { double x = 0, y = 0; int n = 0; };
    QMap<int, Sum> regions;
    const auto *samples = reinterpret_cast<const uchar *>(pgm.constData() + pos);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const qint64 k = qint64(y) * width + x;
            const int label = samples[2 * k] | (samples[2 * k + 1] << 8);
            // Codes below 2 are no features.
            if (label < 2)
                continue;
            Sum &s = regions[label];
            s.x += x;
            s.y += y;
            ++s.n;
        }
    QSet<int> zonesWithFailing;
    for (auto it = regions.cbegin(); it != regions.cend(); ++it) {
        const double dx = it->x / it->n - record.magnLow.xGlassPix, dy = it->y / it->n - record.magnLow.yGlassPix;
        const double diameter = 2 * std::sqrt(dx * dx + dy * dy) * record.magnLow.umPerPixel;
        for (int z = 0; z < record.zones.size(); ++z) {
            const ZONE &zone = record.zones.at(z);
            if (diameter < zone.innerDiameterUM || diameter >= zone.outerDiameterUM)
                continue;
            if (!passes.value(it.key(), true)) {
                zonesWithFailing << z;
                if (zone.passes)
                    return QStringLiteral("a failing defect (label %1) in zone %2, which passes").arg(it.key()).arg(zone.name);
            }
        }
    }
    for (int z = 0; z < record.zones.size(); ++z)
        if (record.zones.at(z).inspected && !record.zones.at(z).passes && !zonesWithFailing.contains(z))
            return QStringLiteral("zone %1 fails with no failing defect of the map in it").arg(record.zones.at(z).name);
    return QString();
}
