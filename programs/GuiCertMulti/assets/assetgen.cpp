// Draws the MPO Tier 1 receiver GUI's pictures: the test states (92 x 48), the polarity maps
// (222 x 70) and the referencing animations (animated GIFs, two frames); writes them and a
// resource file that lists them under /Assets.
#include "toolusage.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <QVector>

#include <cstdio>

namespace {

const QColor grey(0x80, 0x80, 0x80), green(0x2c, 0xb3, 0x4a), blue(0x15, 0x76, 0xc9), red(0xd5, 0x00, 0x32),
    dark(0x4d, 0x4d, 0x4d), yellow(0xff, 0xc7, 0x2c), aqua(0x00, 0xa8, 0xb5), light(0xe6, 0xe6, 0xe6);

// The colours a GIF frame may use; every pixel takes the nearest.
const QVector<QColor> palette = {Qt::white, Qt::black, grey, green, blue, red, dark, yellow, aqua, light,
                                 QColor(0xe8, 0xf2, 0xfa), QColor(0xb3, 0xb3, 0xb3)};

int nearest(QRgb rgb)
{
    int best = 0;
    long bestDistance = 1L << 40;
    for (int i = 0; i < palette.size(); ++i) {
        const long dr = qRed(rgb) - palette[i].red(), dg = qGreen(rgb) - palette[i].green(),
                   db = qBlue(rgb) - palette[i].blue();
        const long d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

void put16(QByteArray &out, int v)
{
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
}

// An endless animated GIF of equally sized frames. The image data are written with 8-bit LZW
// codes and a clear code every 100 pixels, so that the code width never grows: each code is
// one byte.
QByteArray gif(const QVector<QImage> &frames, int delayCs)
{
    const int w = frames.first().width(), h = frames.first().height();
    QByteArray out("GIF89a");
    put16(out, w);
    put16(out, h);
    out.append(char(0xf6)); // global table of 128 entries, 8 bits per primary
    out.append(char(0));
    out.append(char(0));
    for (int i = 0; i < 128; ++i) {
        const QColor c = palette.value(i, Qt::black);
        out.append(char(c.red()));
        out.append(char(c.green()));
        out.append(char(c.blue()));
    }
    out.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (const QImage &frame : frames) {
        out.append("\x21\xf9\x04\x04", 4);
        put16(out, delayCs);
        out.append(char(0));
        out.append(char(0));
        out.append(char(0x2c));
        put16(out, 0);
        put16(out, 0);
        put16(out, w);
        put16(out, h);
        out.append(char(0));
        out.append(char(7)); // minimum code size: clear 128, end 129
        QByteArray codes;
        int run = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (run == 0)
                    codes.append(char(0x80));
                codes.append(char(nearest(frame.pixel(x, y))));
                run = (run + 1) % 100;
            }
        codes.append(char(0x81));
        for (int i = 0; i < codes.size(); i += 255) {
            const QByteArray block = codes.mid(i, 255);
            out.append(char(block.size()));
            out.append(block);
        }
        out.append(char(0));
    }
    out.append(char(0x3b));
    return out;
}

void instrument(QPainter &p, const QRectF &r, const QColor &frame, const QString &label = QString())
{
    p.setPen(QPen(frame, 2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(r, 3, 3);
    p.fillRect(QRectF(r.left() + 3, r.top() + 3, r.width() - 6, r.height() / 2 - 3), frame.lighter(160));
    if (!label.isEmpty()) {
        QFont f = p.font();
        f.setPixelSize(11);
        f.setBold(true);
        p.setFont(f);
        p.setPen(dark);
        p.drawText(QRectF(r.left(), r.bottom() + 2, r.width(), 14), Qt::AlignHCenter | Qt::AlignTop, label);
    }
}

// One test-state picture: this instrument on the left, the partner on the right, the MPO link
// between them in the state's colour (dashed while unlinked, crossed out on an error).
QImage statePicture(const QString &state)
{
    QImage image(92, 48, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    instrument(p, QRectF(2, 10, 22, 28), dark);
    instrument(p, QRectF(68, 10, 22, 28), dark);
    QColor line = green;
    if (state == "connect" || state == "disconnected")
        line = grey;
    else if (state == "setup-error")
        line = red;
    else if (state == "testing" || state == "start")
        line = blue;
    QPen pen(line, 3);
    if (state == "disconnected")
        pen.setStyle(Qt::DashLine);
    p.setPen(pen);
    if (state == "connect" || state == "disconnected") {
        p.drawLine(QPointF(26, 24), QPointF(40, 24));
        p.drawLine(QPointF(52, 24), QPointF(66, 24));
    } else {
        p.drawLine(QPointF(26, 24), QPointF(66, 24));
    }
    if (state == "setup-error") {
        p.setPen(QPen(red, 3));
        p.drawLine(QPointF(40, 16), QPointF(52, 32));
        p.drawLine(QPointF(52, 16), QPointF(40, 32));
    } else if (state == "testing" || state == "start") {
        p.setBrush(state == "testing" ? blue : Qt::white);
        p.setPen(QPen(blue, 2));
        p.drawEllipse(QPointF(46, 24), 6, 6);
    }
    return image;
}

// A polarity picture: the twelve upper fiber positions joined to the lower ones as the polarity
// maps them (A straight, B reversed, C pairwise flipped).
QImage polarityPicture(const QString &polarity)
{
    QImage image(222, 70, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 12; ++i) {
        int j = i;
        if (polarity == "b")
            j = 11 - i;
        else if (polarity == "c")
            j = i ^ 1;
        const qreal x1 = 4 + i * 18 + 8, x2 = 4 + j * 18 + 8;
        p.setPen(QPen(i == j ? green : blue, 2));
        QPainterPath path(QPointF(x1, 0));
        path.cubicTo(QPointF(x1, 35), QPointF(x2, 35), QPointF(x2, 70));
        p.drawPath(path);
    }
    return image;
}

// The referencing animations: the light source (QSN) on the left, this meter (QPM) on the right,
// the cords of the step between them; the part the user is asked to handle blinks.
struct Scene {
    bool trc1 = false, trc2 = false, sc = false, fut = false, trc1Loose = false;
    QString blink; // "trc1", "trc2", "sc", "fut", "light", "warn", "done", "next", "qpm"
};

Scene sceneFor(const QString &method, int number)
{
    Scene s;
    const bool three = method == "3-cord";
    switch (number) {
    case 1:
        s.trc1 = true;
        s.trc2 = three;
        s.sc = three;
        s.blink = three ? "sc" : "trc1";
        break;
    case 2:
        s.trc1 = true, s.trc2 = three, s.sc = three, s.blink = "next";
        break;
    case 3:
        s.trc1 = true, s.trc2 = three, s.sc = three, s.blink = "light";
        break;
    case 4:
        s.trc1 = true, s.trc2 = three, s.sc = three, s.trc1Loose = !three, s.blink = three ? "sc" : "trc1";
        break;
    case 5:
        if (three) {
            s.trc1 = s.trc2 = s.sc = true, s.blink = "warn";
        } else {
            s.trc1 = true, s.trc1Loose = true, s.trc2 = true, s.blink = "trc2";
        }
        break;
    case 6:
        s.trc1 = s.trc2 = s.fut = true, s.blink = "fut";
        break;
    case 7:
        s.trc1 = s.trc2 = s.fut = true, s.blink = "done";
        break;
    case 8: // the source side's reference is taken: go on on the meter
        s.trc1 = true, s.trc2 = three, s.sc = three, s.blink = "qpm";
        break;
    default: // 9: the reference is low, check the cord
        s.trc1 = true, s.blink = "warn";
        break;
    }
    return s;
}

QImage animationFrame(const QString &method, bool singleMode, int number, bool on)
{
    const Scene s = sceneFor(method, number);
    QImage image(232, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    instrument(p, QRectF(4, 20, 40, 56), dark, "QSN");
    instrument(p, QRectF(188, 20, 40, 56), dark, "QPM");
    const QColor jacket = singleMode ? yellow : aqua;
    auto cord = [&](qreal x1, qreal x2, const QString &name, const QString &label) {
        const bool hidden = s.blink == name && !on;
        QPen pen(hidden ? light : jacket, 5, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        p.drawLine(QPointF(x1, 48), QPointF(x2, 48));
        p.setPen(hidden ? light : dark);
        p.setBrush(hidden ? light : dark);
        p.drawRect(QRectF(x1 - 3, 44, 6, 8));
        p.drawRect(QRectF(x2 - 3, 44, 6, 8));
        QFont f = p.font();
        f.setPixelSize(10);
        f.setBold(false);
        p.setFont(f);
        p.setPen(hidden ? light : dark);
        p.drawText(QRectF(x1, 28, x2 - x1, 14), Qt::AlignCenter, label);
    };
    if (s.fut) {
        cord(46, 84, "trc1", "TRC-1");
        cord(92, 140, "fut", "FUT");
        cord(148, 186, "trc2", "TRC-2");
    } else if (s.sc) {
        cord(46, 90, "trc1", "TRC-1");
        cord(98, 134, "sc", "SC");
        cord(142, 186, "trc2", "TRC-2");
    } else {
        cord(46, s.trc1Loose ? 150 : 186, "trc1", "TRC-1");
        if (s.trc2)
            cord(158, 186, "trc2", "TRC-2");
    }
    p.setPen(Qt::NoPen);
    if (s.blink == "light" && on) {
        p.setBrush(red);
        for (int x = 60; x < 180; x += 30)
            p.drawEllipse(QPointF(x, 48), 3, 3);
    } else if (s.blink == "warn" && on) {
        p.setBrush(yellow);
        QPainterPath triangle;
        triangle.moveTo(116, 62);
        triangle.lineTo(130, 90);
        triangle.lineTo(102, 90);
        triangle.closeSubpath();
        p.drawPath(triangle);
        p.setPen(QPen(Qt::black, 3));
        p.drawLine(QPointF(116, 70), QPointF(116, 80));
        p.drawPoint(QPointF(116, 86));
    } else if (s.blink == "done") {
        p.setPen(QPen(green, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(104, 78), QPointF(112, 88));
        p.drawLine(QPointF(112, 88), QPointF(128, 66));
    } else if (s.blink == "qpm" && on) {
        p.setPen(QPen(blue, 3));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(183.5, 15.5, 46, 80), 4, 4); // around the meter and its name
    } else if (s.blink == "next" && on) {
        p.setBrush(blue);
        QPainterPath arrow;
        arrow.moveTo(104, 68);
        arrow.lineTo(128, 78);
        arrow.lineTo(104, 88);
        arrow.closeSubpath();
        p.drawPath(arrow);
    }
    return image;
}

bool write(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

} // namespace

int main(int argc, char *argv[])
{
    if (const int end = ToolUsage::check(argc, argv, "usage: guicertmulti_assetgen <folder> <resource file name>\nDraws the MPO Tier 1 GUI's pictures into <folder> and lists them in the resource file.\n"); end != ToolUsage::GoOn)
        return end;
    QGuiApplication::setAttribute(Qt::AA_Use96Dpi);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <folder> <resource file name>\n", argv[0]);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);
    QStringList files;
    for (const char *state : {"connected", "connect", "disconnected", "setup-error", "start", "testing"}) {
        const QString name = QStringLiteral("pic_mpo-test-state-%1_92x48.png").arg(state);
        if (!statePicture(state).save(dir + "/" + name))
            return 1;
        files << name;
    }
    for (const char *polarity : {"a", "b", "c"}) {
        const QString name = QStringLiteral("pic_polarity-map-%1_222x70.png").arg(polarity);
        if (!polarityPicture(polarity).save(dir + "/" + name))
            return 1;
        files << name;
    }
    for (const QString &method : {QStringLiteral("1-cord"), QStringLiteral("3-cord")})
        for (const bool singleMode : {true, false}) {
            // 8 is the source side's last step (go on on the meter)
            const QList<int> numbers = method == "1-cord" ? QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9} : QList<int>{1, 2, 3, 4, 5, 6, 7, 8};
            for (int n : numbers) {
                const QString name = QStringLiteral("revo1mfx_ref-screen-animation_%1_%2_%3.gif")
                                         .arg(method, singleMode ? "sm" : "mm")
                                         .arg(n, 2, 10, QLatin1Char('0'));
                if (!write(dir + "/" + name, gif({animationFrame(method, singleMode, n, true),
                                                   animationFrame(method, singleMode, n, false)},
                                                  60)))
                    return 1;
                files << name;
            }
        }
    QByteArray qrc("<RCC>\n    <qresource prefix=\"/Assets\">\n");
    for (const QString &f : files)
        qrc += "        <file>" + f.toUtf8() + "</file>\n";
    qrc += "    </qresource>\n</RCC>\n";
    return write(dir + "/" + QString::fromLocal8Bit(argv[2]), qrc) ? 0 : 1;
}
