// Draws the pictures of the PON customer GUI at build time: the info picture of a PON
// ("PICTURES/pictures/pon-topo.png", 320 x 161), and writes the resource list
// "poncustomer_pictures.qrc" beside it (the verdict and selection icons come with the framework).
#include "toolusage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <cmath>
#include <cstdio>

namespace {

void box(QPainter &p, const QRectF &r, const QString &text, const QColor &fill)
{
    p.setPen(QPen(QColor(0x30, 0x3c, 0x48), 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(r, 4, 4);
    p.setPen(Qt::black);
    p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, text);
}

void arrow(QPainter &p, QPointF from, QPointF to, const QColor &colour, const QString &label, QPointF labelAt)
{
    p.setPen(QPen(colour, 2));
    p.drawLine(from, to);
    const QPointF d = (to - from) / std::max(1.0, std::hypot(to.x() - from.x(), to.y() - from.y()));
    const QPointF n(-d.y(), d.x());
    QPainterPath head;
    head.moveTo(to);
    head.lineTo(to - d * 7 + n * 4);
    head.lineTo(to - d * 7 - n * 4);
    head.closeSubpath();
    p.fillPath(head, colour);
    p.setPen(colour);
    p.drawText(labelAt, label);
}

QImage topology()
{
    QImage image(320, 161, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(9);
    p.setFont(font);
    const QColor office(0xdd, 0xe8, 0xf4);
    const QColor passive(0xf4, 0xf5, 0xf5);
    box(p, QRectF(4, 10, 62, 36), QStringLiteral("Central office\nOLT"), office);
    box(p, QRectF(4, 112, 62, 36), QStringLiteral("Head end\nVideo"), office);
    box(p, QRectF(92, 58, 46, 36), QStringLiteral("WDM\ncoupler"), passive);
    box(p, QRectF(156, 58, 40, 36), QStringLiteral("Coupler"), passive);
    box(p, QRectF(212, 58, 44, 36), QStringLiteral("Splitter"), passive);
    box(p, QRectF(270, 50, 46, 52), QStringLiteral("ONT\npremises"), office);
    p.setPen(QPen(Qt::darkGray, 1.5));
    p.drawLine(QPointF(66, 28), QPointF(92, 70));
    p.drawLine(QPointF(66, 130), QPointF(92, 84));
    p.drawLine(QPointF(138, 76), QPointF(156, 76));
    p.drawLine(QPointF(196, 76), QPointF(212, 76));
    p.drawLine(QPointF(256, 76), QPointF(270, 76));
    arrow(p, QPointF(150, 30), QPointF(250, 30), QColor(0x15, 0x76, 0xc9), QStringLiteral("1490 nm voice/data"),
          QPointF(160, 24));
    arrow(p, QPointF(150, 118), QPointF(250, 118), QColor(0xd5, 0x00, 0x32), QStringLiteral("1550 nm video"),
          QPointF(160, 132));
    arrow(p, QPointF(250, 146), QPointF(150, 146), QColor(0x2c, 0xb3, 0x4a), QStringLiteral("1310 nm upstream"),
          QPointF(160, 158));
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    if (const int end = ToolUsage::check(argc, argv, "usage: poncustomer_picturegen <output folder>\nDraws the PON customer GUI's pictures into the folder.\n"); end != ToolUsage::GoOn)
        return end;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts for the picture's labels
    const QString out = QString::fromLocal8Bit(argv[1]);
    struct Entry {
        QString file;
        QImage image;
    };
    QList<Entry> entries{{QStringLiteral("PICTURES/pictures/pon-topo.png"), topology()}};

    QString qrc;
    QTextStream list(&qrc);
    list << "<RCC>\n  <qresource prefix=\"/\">\n";
    for (const Entry &entry : entries) {
        const QString path = out + QLatin1Char('/') + entry.file;
        if (!QDir().mkpath(QFileInfo(path).path()) || !entry.image.save(path))
            return 1;
        list << "    <file>" << entry.file << "</file>\n";
    }
    list << "  </qresource>\n</RCC>\n";
    list.flush();
    QFile file(out + QStringLiteral("/poncustomer_pictures.qrc"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    file.write(qrc.toUtf8());
    return 0;
}
