// Draws the pictures of the PON extended meter GUI at build time, with a resource file that
// lists them: the pass and fail marks of the summary row, the arrow of the action-bar buttons and
// the application icon (the menu icons and row backgrounds come with the framework).
//
//     ponpluspictures <output folder>

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

} // namespace

int main(int argc, char **argv)
{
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
