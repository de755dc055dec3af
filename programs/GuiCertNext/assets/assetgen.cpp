// Draws the Tier 1 GUI's pictures: the test states of the single-ended ("lb") and dual-ended
// ("lr") set-ups, two frames for the blinking ones, and the detail drawings; writes one PNG per
// name and a resource file that lists them under /Assets.
#include "toolusage.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <cstdio>

namespace {

const QColor grey(0x80, 0x80, 0x80), green(0x2c, 0xb3, 0x4a), blue(0x15, 0x76, 0xc9), red(0xd5, 0x00, 0x32),
    dark(0x4d, 0x4d, 0x4d), yellow(0xff, 0xc7, 0x2c);

void instrument(QPainter &p, const QRectF &r, const QColor &frame)
{
    p.setPen(QPen(frame, 2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(r, 3, 3);
    p.fillRect(QRectF(r.left() + 3, r.top() + 3, r.width() - 6, r.height() / 2 - 3), frame.lighter(160));
}

// One test-state picture (92 x 48): the local unit on the left, the fibers, and the remote unit on
// the right or a loop back to the local unit.
QImage statePicture(const QString &state, bool dualEnded, int frame)
{
    QImage image(92, 48, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QColor line = green;
    if (state == "disconnected")
        line = grey;
    else if (state == "pairing-error" || state == "test-error")
        line = red;
    else if (state.startsWith("testing"))
        line = blue;
    else if (state == "swap-cables")
        line = yellow.darker(120);
    instrument(p, QRectF(2, 10, 22, 28), dark);
    if (dualEnded)
        instrument(p, QRectF(68, 10, 22, 28), dark);
    QPen pen(line, 2);
    if (state == "disconnected" && frame == 2)
        pen.setStyle(Qt::DashLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const bool crossed = state == "swap-cables" && frame == 2;
    if (dualEnded) {
        p.drawLine(QPointF(24, 18), QPointF(68, crossed ? 30 : 18));
        p.drawLine(QPointF(24, 30), QPointF(68, crossed ? 18 : 30));
    } else {
        QPainterPath loop(QPointF(24, 18));
        loop.cubicTo(QPointF(crossed ? 60 : 80, 4), QPointF(crossed ? 60 : 80, 44), QPointF(24, 30));
        p.drawPath(loop);
    }
    if (state == "pairing-error" || state == "test-error") {
        p.setPen(QPen(red, 3));
        const QPointF m(46, 24);
        if (state == "pairing-error") {
            p.drawLine(m + QPointF(-6, -6), m + QPointF(6, 6));
            p.drawLine(m + QPointF(6, -6), m + QPointF(-6, 6));
        } else {
            p.drawLine(m + QPointF(0, -8), m + QPointF(0, 3));
            p.drawPoint(m + QPointF(0, 8));
        }
    } else if (state.startsWith("testing")) {
        // the light travelling along the fiber
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        p.drawEllipse(QPointF(frame == 1 ? 36 : 56, 18), 3.5, 3.5);
    } else if (state == "ready-straight" && frame == 2) {
        p.setPen(Qt::NoPen);
        p.setBrush(green);
        p.drawEllipse(QPointF(13, 6), 3, 3);
    }
    return image;
}

// The duplex link of the loss views: both units (or one with its loop) and two fibers.
QImage linkPicture(bool dualEnded, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal unitW = 28, unitH = height - 16;
    instrument(p, QRectF(2, 8, unitW, unitH), dark);
    if (dualEnded)
        instrument(p, QRectF(width - unitW - 2, 8, unitW, unitH), dark);
    p.setPen(QPen(blue, 2));
    const qreal y1 = 8 + unitH / 3, y2 = 8 + 2 * unitH / 3;
    const qreal right = dualEnded ? width - unitW - 2 : width - 8;
    p.drawLine(QPointF(unitW + 2, y1), QPointF(right, y1));
    p.drawLine(QPointF(unitW + 2, y2), QPointF(right, y2));
    if (!dualEnded)
        p.drawArc(QRectF(right - (y2 - y1) / 2, y1, y2 - y1, y2 - y1), -90 * 16, 180 * 16);
    return image;
}

QImage badge(const QString &letter, const QColor &colour, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
    p.setPen(Qt::white);
    QFont font;
    font.setPixelSize(size * 2 / 3);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, letter);
    return image;
}

QImage testButton(const QColor &colour, bool reference, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    const qreal m = size / 2.0;
    if (reference) {
        p.drawLine(QPointF(m - 10, m + 8), QPointF(m + 10, m + 8));
        p.drawLine(QPointF(m, m - 12), QPointF(m, m + 4));
        p.drawLine(QPointF(m - 6, m - 2), QPointF(m, m + 4));
        p.drawLine(QPointF(m + 6, m - 2), QPointF(m, m + 4));
    } else {
        QPolygonF play;
        play << QPointF(m - 7, m - 11) << QPointF(m + 11, m) << QPointF(m - 7, m + 11);
        p.setBrush(Qt::white);
        p.drawPolygon(play);
    }
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    if (const int end = ToolUsage::check(argc, argv, "usage: guicertnext_assetgen <folder> <qrc name>\nDraws the Tier 1 GUI's pictures into <folder> and lists them in the resource file <qrc name>.\n"); end != ToolUsage::GoOn)
        return end;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: guicertnext_assetgen <folder> <qrc name>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    QList<QPair<QString, QImage>> pictures;
    const char *const blinking[] = {"disconnected", "ready-straight", "testing-straight", "swap-cables"};
    for (const char *state : blinking)
        for (const char *end : {"lb", "lr"})
            for (int frame = 1; frame <= 2; ++frame)
                pictures.append({QString("pic_revo1-test-state-%1_%2_%3-2_92x48").arg(state, end).arg(frame),
                                 statePicture(state, QByteArray(end) == "lr", frame)});
    for (const char *state : {"pairing-error", "test-error"})
        for (const char *end : {"lb", "lr"})
            pictures.append({QString("pic_revo1-test-state-%1_%2_92x48").arg(state, end),
                             statePicture(state, QByteArray(end) == "lr", 1)});
    pictures.append({"pic_revo1-duplex-link_lr_240x60", linkPicture(true, 240, 60)});
    pictures.append({"pic_revo1-duplex-link_lb_240x60", linkPicture(false, 240, 60)});
    pictures.append({"pic_revo1-length_lr_240x40", linkPicture(true, 240, 40)});
    pictures.append({"pic_revo1-length_lb_240x40", linkPicture(false, 240, 40)});
    pictures.append({"pic_revo1-local-indicator_16x16", badge("L", blue, 16)});
    pictures.append({"pic_revo1-remote-indicator_16x16", badge("R", dark, 16)});
    pictures.append({"pic_revo1-test-button-auto-test_56x56", testButton(blue, false, 56)});
    pictures.append({"pic_revo1-test-button-set-reference_56x56", testButton(blue, true, 56)});
    pictures.append({"pic_revo1-test-button-disabled_56x56", testButton(grey.lighter(130), false, 56)});

    QFile qrc(folder + "/" + QString::fromLocal8Bit(argv[2]));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Text))
        return 1;
    QTextStream out(&qrc);
    out << "<RCC>\n    <qresource prefix=\"/Assets\">\n";
    for (const auto &picture : qAsConst(pictures)) {
        const QString file = picture.first + ".png";
        if (!picture.second.save(folder + "/" + file))
            return 1;
        out << "        <file>" << file << "</file>\n";
    }
    out << "    </qresource>\n</RCC>\n";
    return 0;
}
