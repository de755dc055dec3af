// Draws the pictures of the PON extended meter GUI at build time, with a resource file that
// lists them: the evaluation marks, the arrows, locks, check boxes and other small icons of the
// views, the two connection drawings of the message overlays, the demo screens and the
// application icon (the menu icons and row backgrounds come with the framework).
//
//     ponpluspictures <output folder>

#include "toolusage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <cstdio>

namespace {

QImage blank(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A white mark on a disc: a check for pass, a cross for fail.
QImage mark(bool pass, const QColor &disc)
{
    QImage image = blank(14, 14);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(QRectF(0.5, 0.5, 13, 13));
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (pass) {
        p.drawPolyline(QPolygonF({QPointF(3.5, 7.5), QPointF(6, 10), QPointF(10.5, 4.5)}));
    } else {
        p.drawLine(QPointF(4.5, 4.5), QPointF(9.5, 9.5));
        p.drawLine(QPointF(9.5, 4.5), QPointF(4.5, 9.5));
    }
    return image;
}


const QColor green(0x2c, 0xb3, 0x4a);
const QColor red(0xe0, 0x00, 0x35);
const QColor alertRed(0xd5, 0x00, 0x32);
const QColor purple(0x20, 0x00, 0x20);
const QColor greyDark(0x66, 0x66, 0x66);
const QColor greyLight(0xb0, 0xb0, 0xb0);

enum Glyph { Check, Cross, Bang, Dash };

// A glyph in a disc of the given size, the glyph in `ink`.
QImage disc(int size, const QColor &fill, Glyph glyph, const QColor &ink = Qt::white)
{
    QImage image = blank(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    const qreal s = size;
    p.drawEllipse(QRectF(0.5, 0.5, s - 1, s - 1));
    p.setPen(QPen(ink, s / 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (glyph) {
    case Check:
        p.drawPolyline(QPolygonF({QPointF(s * 0.25, s * 0.53), QPointF(s * 0.43, s * 0.71), QPointF(s * 0.75, s * 0.32)}));
        break;
    case Cross:
        p.drawLine(QPointF(s * 0.32, s * 0.32), QPointF(s * 0.68, s * 0.68));
        p.drawLine(QPointF(s * 0.68, s * 0.32), QPointF(s * 0.32, s * 0.68));
        break;
    case Bang:
        p.drawLine(QPointF(s / 2, s * 0.25), QPointF(s / 2, s * 0.55));
        p.drawPoint(QPointF(s / 2, s * 0.74));
        break;
    case Dash:
        p.drawLine(QPointF(s * 0.3, s / 2), QPointF(s * 0.7, s / 2));
        break;
    }
    return image;
}

// An outlined padlock.
QImage padlock(const QColor &ink)
{
    QImage image = blank(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 1.6));
    p.drawArc(QRectF(4.5, 1.5, 7, 8), 0, 180 * 16);
    p.drawLine(QPointF(4.5, 5.5), QPointF(4.5, 7.5));
    p.drawLine(QPointF(11.5, 5.5), QPointF(11.5, 7.5));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRoundedRect(QRectF(2.5, 7.5, 11, 7.5), 1.5, 1.5);
    return image;
}

// A waste bin with a full load.
QImage trash(const QColor &ink)
{
    QImage image = blank(24, 24);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(4, 6), QPointF(20, 6));
    p.drawLine(QPointF(9.5, 6), QPointF(10, 3.5));
    p.drawLine(QPointF(10, 3.5), QPointF(14, 3.5));
    p.drawLine(QPointF(14, 3.5), QPointF(14.5, 6));
    p.drawPolyline(QPolygonF({QPointF(6, 8), QPointF(7.5, 21), QPointF(16.5, 21), QPointF(18, 8)}));
    for (qreal x : {10.0, 14.0})
        p.drawLine(QPointF(x, 10), QPointF(x, 18));
    return image;
}

// A curved arrow back to the left.
QImage undo(const QColor &ink)
{
    QImage image = blank(24, 24);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    path.moveTo(6, 10);
    path.lineTo(15, 10);
    path.cubicTo(22, 10, 22, 20, 15, 20);
    path.lineTo(9, 20);
    p.drawPath(path);
    p.drawPolyline(QPolygonF({QPointF(10, 5.5), QPointF(5.5, 10), QPointF(10, 14.5)}));
    return image;
}

QImage checkbox(bool checked, bool focused)
{
    QImage image = blank(18, 18);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = focused ? purple : greyDark;
    p.setPen(QPen(ink, 1.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(1.5, 1.5, 15, 15), 2, 2);
    if (checked) {
        p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(4.5, 9), QPointF(7.5, 12.5), QPointF(13.5, 5)}));
    }
    return image;
}

QImage checkmark(const QColor &ink, int w, int h)
{
    QImage image = blank(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(1.5, h * 0.5), QPointF(w * 0.4, h - 1.5), QPointF(w - 1.5, 1.5)}));
    return image;
}

// An arrow head pointing left or right, 6 x 12.
QImage chevron(bool right, const QColor &ink)
{
    QImage image = blank(6, 12);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (right)
        p.drawPolyline(QPolygonF({QPointF(1, 1), QPointF(5, 6), QPointF(1, 11)}));
    else
        p.drawPolyline(QPolygonF({QPointF(5, 1), QPointF(1, 6), QPointF(5, 11)}));
    return image;
}

// A stack of records.
QImage storage(const QColor &ink)
{
    QImage image = blank(24, 24);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 1.8));
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QRectF(4, 3 + i * 6, 16, 6));
    p.drawLine(QPointF(4, 6), QPointF(4, 18));
    p.drawLine(QPointF(20, 6), QPointF(20, 18));
    return image;
}

// A map pin.
QImage pin(const QColor &ink)
{
    QImage image = blank(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(8, 15);
    path.cubicTo(2, 8, 2, 1, 8, 1);
    path.cubicTo(14, 1, 14, 8, 8, 15);
    p.fillPath(path, ink);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawEllipse(QRectF(5.5, 3.5, 5, 5));
    return image;
}

// Three nested bars for the ODN class, 16 x 12.
QImage odnClass(const QColor &ink)
{
    QImage image = blank(16, 12);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRect(1, 8, 4, 3);
    p.drawRect(6, 5, 4, 6);
    p.drawRect(11, 1, 4, 10);
    return image;
}

// A gear.
QImage gear(const QColor &ink)
{
    QImage image = blank(24, 24);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(12, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    for (int i = 0; i < 8; ++i) {
        p.drawRect(QRectF(-2, -11, 4, 5));
        p.rotate(45);
    }
    p.drawEllipse(QPointF(0, 0), 7.5, 7.5);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(0, 0), 3, 3);
    return image;
}

// A crossed-out circle: a result the instrument does not offer.
QImage unavailable(const QColor &ink)
{
    QImage image = blank(24, 24);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 2));
    p.drawEllipse(QRectF(3, 3, 18, 18));
    p.drawLine(QPointF(6.5, 17.5), QPointF(17.5, 6.5));
    return image;
}

// The top of the instrument with its two ports, as a line drawing of 206 x 146: both connectors
// being pushed in, or (`reconnect`) the left one plugged and the right one to be pulled out
// (arrow 1) and plugged in again (arrow 2).
QImage connectDrawing(bool reconnect)
{
    QImage image = blank(206, 146);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPen line(QColor(0x33, 0x33, 0x33), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(line);
    // the housing, seen from above, with its two ports
    p.drawRoundedRect(QRectF(28, 92, 150, 50), 10, 10);
    p.drawLine(QPointF(28, 112), QPointF(178, 112));
    const qreal ports[] = {73, 133};
    for (qreal x : ports)
        p.drawRect(QRectF(x - 9, 98, 18, 10));
    auto connector = [&](qreal x, qreal bottom) {
        p.drawRect(QRectF(x - 7, bottom - 24, 14, 24));
        p.drawRect(QRectF(x - 4, bottom - 40, 8, 16));
        p.drawLine(QPointF(x, bottom - 40), QPointF(x, bottom - 70));
    };
    auto arrow = [&](qreal x, qreal from, qreal to, const QString &label) {
        QPen pen = line;
        pen.setColor(QColor(0x15, 0x76, 0xc9));
        p.setPen(pen);
        p.drawLine(QPointF(x, from), QPointF(x, to));
        const qreal head = to > from ? -6 : 6;
        p.drawPolyline(QPolygonF({QPointF(x - 5, to + head), QPointF(x, to), QPointF(x + 5, to + head)}));
        if (!label.isEmpty()) {
            QFont f = p.font();
            f.setPixelSize(12);
            f.setBold(true);
            p.setFont(f);
            p.drawText(QRectF(x + 6, qMin(from, to), 14, qAbs(to - from)), Qt::AlignCenter, label);
        }
        p.setPen(line);
    };
    if (!reconnect) {
        connector(ports[0], 88);
        connector(ports[1], 88);
        arrow(ports[0] - 20, 20, 60, QString());
        arrow(ports[1] + 20, 20, 60, QString());
    } else {
        connector(ports[0], 106);
        connector(ports[1], 80);
        arrow(ports[1] - 22, 62, 18, QStringLiteral("1"));
        arrow(ports[1] + 22, 18, 62, QStringLiteral("2"));
    }
    return image;
}

QImage arrowDown()
{
    QImage image = blank(6, 5);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(6, 0);
    path.lineTo(3, 5);
    path.closeSubpath();
    p.fillPath(path, QColor(0x66, 0x66, 0x66));
    return image;
}

// The application icon: a power meter reading over a split fibre.
QImage appIcon()
{
    QImage image = blank(52, 52);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor blue(0x6f, 0xb1, 0xea);
    p.setPen(QPen(blue, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(6, 4, 40, 26), 4, 4);
    p.setPen(QPen(blue, 2));
    p.drawLine(QPointF(26, 30), QPointF(26, 38));
    p.drawLine(QPointF(26, 38), QPointF(10, 48));
    p.drawLine(QPointF(26, 38), QPointF(26, 48));
    p.drawLine(QPointF(26, 38), QPointF(42, 48));
    QFont f = p.font();
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(6, 4, 40, 26), Qt::AlignCenter, QStringLiteral("PON"));
    return image;
}


// ---- demo screens: the views of this application as they look on the instrument ----

struct Tile {
    QString caption;
    QString value;
    QString verdict; // "PASS", "FAIL" or empty
};

struct MainScreen {
    bool passed = true;
    QString ponId;
    QString oltType;
    QString serial;
    QString serialState;
    QColor serialColor = Qt::black;
    QColor stateColor = QColor(0x2c, 0xb3, 0x4a);
    QList<Tile> tiles;
};

void text(QPainter &p, const QRectF &r, const QString &t, int px, const QColor &c, bool bold = false,
          Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter)
{
    QFont f = p.font();
    f.setPixelSize(px);
    f.setBold(bold);
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, a, t);
}

void watermark(QPainter &p, const QSize &size)
{
    p.save();
    p.translate(size.width() / 2.0, size.height() / 2.0);
    p.rotate(-30);
    QFont f = p.font();
    f.setPixelSize(64);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x15, 0x76, 0xc9, 46));
    p.drawText(QRectF(-200, -50, 400, 100), Qt::AlignCenter, QStringLiteral("DEMO"));
    p.restore();
}

void actionBar(QPainter &p)
{
    p.fillRect(QRectF(0, 174, 320, 1), QColor(0xcb, 0xcb, 0xcb));
    p.fillRect(QRectF(0, 175, 320, 42), QColor(0xf0, 0xf0, 0xf0));
    p.fillRect(QRectF(160, 175, 1, 42), QColor(0xcb, 0xcb, 0xcb));
    text(p, QRectF(20, 178, 120, 14), QStringLiteral("ODN CLASS"), 11, greyDark, false, Qt::AlignCenter);
    text(p, QRectF(20, 192, 120, 20), QStringLiteral("B+ Auto"), 14, QColor(0x22, 0x22, 0x22), true, Qt::AlignCenter);
    text(p, QRectF(180, 178, 120, 14), QStringLiteral("LOCATION"), 11, greyDark, false, Qt::AlignCenter);
    text(p, QRectF(180, 192, 120, 20), QStringLiteral("ONU"), 14, QColor(0x22, 0x22, 0x22), true, Qt::AlignCenter);
}

QImage mainScreen(const MainScreen &m)
{
    QImage image(320, 217, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(QRectF(0, 0, 320, 20), m.passed ? green : red);
    {
        const QString summary = m.passed ? QStringLiteral("ALL TESTS PASSED") : QStringLiteral("TESTS FAILED!");
        QFont f = p.font();
        f.setPixelSize(12);
        f.setBold(true);
        const qreal tw = QFontMetricsF(f).horizontalAdvance(summary);
        const qreal x = (320 - 14 - 6 - tw) / 2;
        p.drawImage(QPointF(x, 3), disc(14, Qt::white, m.passed ? Check : Cross, m.passed ? green : red));
        text(p, QRectF(x + 20, 0, tw + 2, 20), summary, 12, Qt::white, true);
    }
    const QColor caption(0x66, 0x66, 0x66);
    text(p, QRectF(16, 20, 69, 42), QStringLiteral("OLT"), 12, caption);
    text(p, QRectF(85, 20, 154, 42), m.ponId, 12, m.ponId.startsWith(QLatin1String("No")) ? QColor(0x7a, 0x7a, 0x7a) : Qt::black, true);
    text(p, QRectF(239, 20, 80, 42), m.oltType, 12, green, true);
    p.fillRect(QRectF(10, 61, 300, 1), QColor(0xdb, 0xdb, 0xdb));
    text(p, QRectF(16, 62, 69, 42), QStringLiteral("ONU/ONT"), 12, caption);
    text(p, QRectF(85, 62, 160, 42), m.serial, 11, m.serialColor, true);
    text(p, QRectF(245, 62, 72, 42), m.serialState, 11, m.stateColor, true);
    p.fillRect(QRectF(10, 103, 300, 1), QColor(0xdb, 0xdb, 0xdb));
    const qreal w = 300.0 / m.tiles.size();
    for (int i = 0; i < m.tiles.size(); ++i) {
        const Tile &t = m.tiles.at(i);
        const qreal x = 10 + i * w;
        if (i > 0)
            p.fillRect(QRectF(x, 113, 1, 48), QColor(0xdb, 0xdb, 0xdb));
        const QImage mark = t.verdict == QLatin1String("PASS") ? disc(16, green, Check)
                          : t.verdict == QLatin1String("FAIL") ? disc(16, alertRed, Cross) : disc(16, greyLight, Dash);
        p.drawImage(QPointF(x + w / 2 - 8, 113), mark);
        const bool judged = !t.verdict.isEmpty();
        text(p, QRectF(x + 1, 131, w - 2, 14), t.caption, 10, judged ? caption : greyLight, false, Qt::AlignCenter);
        text(p, QRectF(x + 1, 145, w - 2, 14), t.value, 11, judged ? Qt::black : greyLight, true, Qt::AlignCenter);
    }
    actionBar(p);
    watermark(p, image.size());
    return image;
}

QList<Tile> fourTiles(const QString &loss, const QString &lossVerdict)
{
    return {{QStringLiteral("U/S 1310nm"), QStringLiteral("+2.10 dBm"), QStringLiteral("PASS")},
            {QStringLiteral("D/S 1490nm"), QStringLiteral("-18.2 dBm"), QStringLiteral("PASS")},
            {QStringLiteral("Video 1550nm"), QStringLiteral("-6.40 dBm"), QStringLiteral("PASS")},
            {QStringLiteral("ODN Loss"), loss, lossVerdict}};
}

// A detail overlay with data rows.
QImage dataScreen(const QString &header, const QList<QPair<QString, QString>> &rows)
{
    QImage image(320, 217, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    text(p, QRectF(10, 16, 120, 18), header, 14, Qt::black, true);
    text(p, QRectF(10 + 8 + 70, 18, 120, 18), QStringLiteral("Data"), 12, greyDark);
    p.fillRect(QRectF(11, 44, 4, rows.size() * 20), QColor(0xe0, 0xe0, 0xe0));
    for (int i = 0; i < rows.size(); ++i) {
        text(p, QRectF(22, 44 + i * 20, 100, 18), rows.at(i).first, 11, greyDark);
        text(p, QRectF(122, 44 + i * 20, 190, 18), rows.at(i).second, 11, Qt::black, true);
    }
    actionBar(p);
    watermark(p, image.size());
    return image;
}

// The upstream power on its bar graph between two thresholds, with both margins.
QImage barScreen()
{
    QImage image(320, 217, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    text(p, QRectF(10, 16, 100, 18), QStringLiteral("G-PON U/S"), 14, Qt::black, true);
    text(p, QRectF(96, 18, 150, 18), QStringLiteral("1310nm | Optical Power"), 12, greyDark);
    p.drawImage(QPointF(256, 17), disc(16, green, Check));
    text(p, QRectF(270, 16, 40, 18), QStringLiteral("PASS"), 14, green, true, Qt::AlignRight | Qt::AlignVCenter);
    const qreal top = 80, h = 12, u = 40, o = 40, w = 300, x0 = 10;
    const qreal marker = x0 + u + 10.0 * (w - u - o) / 20.0;
    p.fillRect(QRectF(x0, top, u, h), QColor(0xdb, 0xdb, 0xdb));
    p.fillRect(QRectF(x0 + u, top, marker - x0 - u, h), green);
    p.fillRect(QRectF(marker, top, x0 + w - o - marker, h), QColor(0x54, 0xd8, 0x54));
    p.fillRect(QRectF(x0 + w - o, top, o, h), QColor(0xdb, 0xdb, 0xdb));
    p.fillRect(QRectF(marker, top - 10, 1, h + 10), QColor(0x22, 0x22, 0x22));
    text(p, QRectF(marker - 60, top - 36, 120, 24), QStringLiteral("+2.10 dBm"), 20, QColor(0x22, 0x22, 0x22), true, Qt::AlignCenter);
    for (qreal mx : {x0 + u + 1, x0 + w - o}) {
        p.fillRect(QRectF(mx, top, 1, 58), QColor(0xe0, 0xe0, 0xe0));
        p.fillRect(QRectF(mx - 1, top + 55, 3, 3), QColor(0xe0, 0xe0, 0xe0));
    }
    text(p, QRectF(x0 + u + 5, top + h + 4, 80, 14), QStringLiteral("Lower Margin"), 11, green);
    text(p, QRectF(x0 + u + 5, top + h + 16, 80, 16), QStringLiteral("6.10 dB"), 14, green, true);
    text(p, QRectF(x0 + w - o - 85, top + h + 4, 80, 14), QStringLiteral("Upper Margin"), 11, QColor(0x54, 0xd8, 0x54), false,
         Qt::AlignRight | Qt::AlignVCenter);
    text(p, QRectF(x0 + w - o - 85, top + h + 16, 80, 16), QStringLiteral("2.90 dB"), 14, QColor(0x54, 0xd8, 0x54), true,
         Qt::AlignRight | Qt::AlignVCenter);
    text(p, QRectF(x0, top + 58, 100, 14), QStringLiteral("Lower Threshold"), 11, greyDark);
    text(p, QRectF(x0, top + 70, 100, 16), QStringLiteral("-4.0 dBm"), 14, greyDark, true);
    text(p, QRectF(x0 + w - 100, top + 58, 100, 14), QStringLiteral("Upper Threshold"), 11, greyDark, false, Qt::AlignRight | Qt::AlignVCenter);
    text(p, QRectF(x0 + w - 100, top + 70, 100, 16), QStringLiteral("+5.0 dBm"), 14, greyDark, true, Qt::AlignRight | Qt::AlignVCenter);
    actionBar(p);
    watermark(p, image.size());
    return image;
}

QImage demoScreen(int n)
{
    MainScreen m;
    m.ponId = QStringLiteral("N O R V 0 0 1");
    m.oltType = QStringLiteral("G-PON");
    m.serial = QStringLiteral("A B C D - 01  02  03  04");
    m.serialState = QStringLiteral("Activated");
    m.tiles = fourTiles(QStringLiteral("18.40 dB"), QStringLiteral("PASS"));
    switch (n) {
    case 1:
        return mainScreen(m);
    case 2:
        m.ponId = QStringLiteral("No PON-ID");
        m.tiles = fourTiles(QStringLiteral("N/A"), QString());
        return mainScreen(m);
    case 3:
        return barScreen();
    case 4:
        return dataScreen(QStringLiteral("OLT"), {{QStringLiteral("OLT Type"), QStringLiteral("G-PON")},
                                                  {QStringLiteral("PON-ID"), m.ponId},
                                                  {QStringLiteral("Tx Opt. Level"), QStringLiteral("+3.0 dBm")},
                                                  {QStringLiteral("Tx Type"), QStringLiteral("OLT")},
                                                  {QStringLiteral("ODN Class (det.)"), QStringLiteral("B+")}});
    case 5:
        return dataScreen(QStringLiteral("ONU/ONT"), {{QStringLiteral("ONU State"), QStringLiteral("Activated")},
                                                      {QStringLiteral("ONU Type"), QStringLiteral("G-PON")},
                                                      {QStringLiteral("ONU Ser. Numb."), m.serial},
                                                      {QStringLiteral("ONU-ID"), QStringLiteral("5")}});
    case 6:
        m.passed = false;
        m.serialState = QStringLiteral("Deactivated");
        m.stateColor = red;
        m.tiles[0] = {QStringLiteral("U/S 1310nm"), QStringLiteral("LOW"), QStringLiteral("FAIL")};
        return mainScreen(m);
    default:
        m.passed = false;
        m.serial = QStringLiteral("Alien Device detected!");
        m.serialColor = red;
        m.serialState.clear();
        m.tiles[0] = {QStringLiteral("U/S 1310nm"), QStringLiteral("+7.20 dBm"), QStringLiteral("FAIL")};
        return mainScreen(m);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (const int end = ToolUsage::check(argc, argv, "usage: ponpluspictures <output folder>\nDraws the PON extended GUI's pictures into the folder.\n"); end != ToolUsage::GoOn)
        return end;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    const struct {
        QString file;
        QImage image;
    } entries[] = {
        {QStringLiteral("ICONS/icons/icons-green-medium/icon_pass_14x14.png"), mark(true, QColor(0x2c, 0xb3, 0x4a))},
        {QStringLiteral("ICONS/icons/icons-red-medium/icon_fail_14x14.png"), mark(false, QColor(0xe0, 0x00, 0x35))},
        {QStringLiteral("PICTURES/pictures/selection_arrow_down.png"), arrowDown()},
        {QStringLiteral("ICONS/icons/icons-blue-light/icon_ponextended-app_52x52.png"), appIcon()},
        {QStringLiteral("ICONS/icons/icons-red-medium/icon_alert_14x14.png"), disc(14, red, Bang)},
        {QStringLiteral("PICTURES/pictures/pic_pass-fail-disabled_disabled_16x16.png"), disc(16, greyLight, Dash)},
        {QStringLiteral("PICTURES/pictures/pic_alert_d50032_16x16.png"), disc(16, alertRed, Bang)},
        {QStringLiteral("PICTURES/pictures/pic_fail_d50032_16x16.png"), disc(16, alertRed, Cross)},
        {QStringLiteral("PICTURES/pictures/pic_pass_2cb34a_16x16.png"), disc(16, green, Check)},
        {QStringLiteral("ICONS/icons/icons-purple-medium/icon_configuration_24x24.png"), gear(purple)},
        {QStringLiteral("PICTURES/pictures/con_pon_image.png"), connectDrawing(false)},
        {QStringLiteral("PICTURES/pictures/discon_onu_image.png"), connectDrawing(true)},
        {QStringLiteral("ICONS/icons/icons-purple-medium/icon_locked_16x16.png"), padlock(purple)},
        {QStringLiteral("ICONS/icons/icons-grey-dark/icon_locked_16x16.png"), padlock(greyDark)},
        {QStringLiteral("ICONS/icons/icons-red-medium/icon_trash-not-undoable-full_24x24.png"), trash(red)},
        {QStringLiteral("ICONS/icons/icons-grey-dark/icon_trash-not-undoable-full_24x24.png"), trash(greyDark)},
        {QStringLiteral("ICONS/icons/icons-purple-medium/icon_undo_24x24.png"), undo(purple)},
        {QStringLiteral("ICONS/icons/icons-grey-dark/icon_undo_24x24.png"), undo(greyDark)},
        {QStringLiteral("PICTURES/pictures/pic_checkmark_inverted_11x9.png"), checkmark(Qt::white, 11, 9)},
        {QStringLiteral("PICTURES/pictures/pic_checkbox-checked_focused_18x18.png"), checkbox(true, true)},
        {QStringLiteral("PICTURES/pictures/pic_checkbox-unchecked_focused_18x18.png"), checkbox(false, true)},
        {QStringLiteral("PICTURES/pictures/pic_checkbox-checked_normal_18x18.png"), checkbox(true, false)},
        {QStringLiteral("PICTURES/pictures/pic_checkbox-unchecked_normal_18x18.png"), checkbox(false, false)},
        {QStringLiteral("ICONS/icons/icons-purple-medium/icon_data-storage_24x24.png"), storage(purple)},
        {QStringLiteral("PICTURES/pictures/pic_test-location_ffffff_16x16.png"), pin(Qt::white)},
        {QStringLiteral("PICTURES/pictures/pic_odn-class_ffffff_16x12.png"), odnClass(Qt::white)},
        {QStringLiteral("ICONS/icons/icons-white/icon_pass-fail-disabled_16x16.png"), disc(16, Qt::white, Dash, QColor(0x15, 0x76, 0xc9))},
        {QStringLiteral("ICONS/icons/icons-white/icon_pass_14x14.png"), disc(14, Qt::white, Check, green)},
        {QStringLiteral("ICONS/icons/icons-white/icon_fail_14x14.png"), disc(14, Qt::white, Cross, red)},
        {QStringLiteral("ICONS/icons/icons-white/icon_item-left_6x12.png"), chevron(false, Qt::white)},
        {QStringLiteral("ICONS/icons/icons-white/icon_item-right_6x12.png"), chevron(true, Qt::white)},
        {QStringLiteral("ICONS/icons/icons-grey-dark/icon_item-left_6x12.png"), chevron(false, greyDark)},
        {QStringLiteral("ICONS/icons/icons-grey-dark/icon_item-right_6x12.png"), chevron(true, greyDark)},
        {QStringLiteral("ICONS/icons/icons-grey-dark/icon_feature-unavailable_24x24.png"), unavailable(greyDark)},
        {QStringLiteral("PICTURES/pictures/demo-screen_01.png"), demoScreen(1)},
        {QStringLiteral("PICTURES/pictures/demo-screen_02.png"), demoScreen(2)},
        {QStringLiteral("PICTURES/pictures/demo-screen_03.png"), demoScreen(3)},
        {QStringLiteral("PICTURES/pictures/demo-screen_04.png"), demoScreen(4)},
        {QStringLiteral("PICTURES/pictures/demo-screen_05.png"), demoScreen(5)},
        {QStringLiteral("PICTURES/pictures/demo-screen_06.png"), demoScreen(6)},
        {QStringLiteral("PICTURES/pictures/demo-screen_07.png"), demoScreen(7)},
    };
    QString qrc;
    QTextStream list(&qrc);
    list << "<RCC>\n  <qresource prefix=\"/\">\n";
    for (const auto &entry : entries) {
        const QString path = out + QLatin1Char('/') + entry.file;
        if (!QDir().mkpath(QFileInfo(path).path()) || !entry.image.save(path, "PNG")) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(path));
            return 1;
        }
        list << "    <file>" << entry.file << "</file>\n";
    }
    list << "  </qresource>\n</RCC>\n";
    list.flush();
    QFile file(out + QStringLiteral("/ponpluspictures.qrc"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(qrc.toUtf8()) < 0)
        return 1;
    return 0;
}
