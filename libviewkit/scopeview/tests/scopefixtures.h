// Fixture files of one microscope inspection for tests: snapshots, a feature map and pass/fail
// result documents of both shapes, and gzip packing.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

#include <zlib.h>

namespace ScopeFixtures {

inline QByteArray jpeg(QColor colour, QSize size = QSize(640, 480))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 95);
    return bytes;
}

inline QByteArray gzip(const QByteArray &data)
{
    z_stream s{};
    deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&s, uLong(data.size()))) + 64, Qt::Uninitialized);
    s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    s.avail_in = uInt(data.size());
    s.next_out = reinterpret_cast<Bytef *>(out.data());
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    out.resize(int(s.total_out));
    deflateEnd(&s);
    return out;
}

// A PGM header and 640 x 480 codes of 16 bits, low byte first: a dirt particle (label 5) in a 4 x 4
// block at (300, 200) of the low-magnification picture, a code no feature carries at (100, 100),
// the cladding (code 1) beside the centre.
inline QByteArray featureMap()
{
    QByteArray codes(640 * 480 * 2, '\0');
    const auto set = [&codes](int x, int y, int code) {
        codes[2 * (640 * y + x)] = char(code & 0xff);
        codes[2 * (640 * y + x) + 1] = char(code >> 8);
    };
    for (int y = 200; y < 204; ++y)
        for (int x = 300; x < 304; ++x)
            set(x, y, 5);
    set(100, 100, 700);
    for (int x = 330; x < 340; ++x)
        set(x, 250, 1);
    return QByteArray("P5\n640\n480\n65535\n") + codes;
}

// A probe-evaluated result (below InspectionSummary) or the host's shape (without it): zones A
// (25 um) and B (120 um, failing), a failing scratch of 40 um across the centre and the dirt
// particle of the map. The low magnification is centred at (320, 240) with 1 um per pixel, the
// high one at (330, 250) with 0.5.
inline QByteArray pfrXml(bool summary = true, bool withLow = true)
{
    const QByteArray zones =
        "<DetailedInspectionResult Version=\"1.1\"><Passes>false</Passes><InspectionZones>"
        "<InspectionZone ZoneName=\"A\"><Passes>true</Passes><InnerDiameterUM>0</InnerDiameterUM><OuterDiameterUM>25</OuterDiameterUM></InspectionZone>"
        "<InspectionZone ZoneName=\"B\"><Passes>false</Passes><InnerDiameterUM>25</InnerDiameterUM><OuterDiameterUM>120</OuterDiameterUM></InspectionZone>"
        "</InspectionZones></DetailedInspectionResult>";
    const QByteArray high =
        "<RawInspectionResult Version=\"1.1\" Magnification=\"High\"><XGlassPix>330</XGlassPix><YGlassPix>250</YGlassPix>"
        "<UMPerPixel>0.5</UMPerPixel><CoreDiameterUM>9</CoreDiameterUM><CladdingDiameterUM>150</CladdingDiameterUM>"
        "<Scratches><Scratch><X1UM>-20</X1UM><Y1UM>0</Y1UM><X2UM>20</X2UM><Y2UM>0</Y2UM><WidthUM>2</WidthUM><Passes>false</Passes></Scratch></Scratches>"
        "<Particles><Particle Kind=\"Dirt\"><Label>5</Label><AreaUM2>12</AreaUM2><Passes>true</Passes></Particle></Particles>"
        "</RawInspectionResult>";
    const QByteArray low = withLow ? QByteArray("<RawInspectionResult Version=\"0.0\" Magnification=\"Low\"><XGlassPix>320</XGlassPix>"
                                                "<YGlassPix>240</YGlassPix><UMPerPixel>1.0</UMPerPixel></RawInspectionResult>")
                                   : QByteArray();
    const QByteArray body = zones + high + low;
    return "<PassFail_Result>\n  <Measurement_Info><Profile_Name>SM</Profile_Name></Measurement_Info>\n"
           + (summary ? "<InspectionSummary>" + body + "</InspectionSummary>" : body) + "\n</PassFail_Result>\n";
}

} // namespace ScopeFixtures
