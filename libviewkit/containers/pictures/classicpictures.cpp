// Draws the pictures the classic views name from the framework: the verdict icons (cross, check
// mark, warning) and the check marks of list rows, in the "icons-<colour>-old" folders and their
// newer twins, and the two row backgrounds "SelectBar". Writes one PNG each and a resource file
// that lists them under /ICONS/icons/ and /PICTURES/pictures/.
#include "toolusage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QPolygonF>
#include <QTextStream>

#include <cstdio>

namespace {

enum Shape { Cross, Check, Warning };

// A verdict icon: at 30 pixels and more a filled disc (or triangle) with a white sign, below
// that the bare check mark in the given colour (the mark of a selected list row).
QImage icon(Shape shape, const QColor &colour, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    const QPen pen(shape == Check && size < 30 ? colour : Qt::white, s / 9, Qt::SolidLine, Qt::RoundCap,
                   Qt::RoundJoin);
    switch (shape) {
    case Cross:
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QRectF(s * 0.05, s * 0.05, s * 0.9, s * 0.9));
        p.setPen(pen);
        p.drawLine(QPointF(s * 0.32, s * 0.32), QPointF(s * 0.68, s * 0.68));
        p.drawLine(QPointF(s * 0.68, s * 0.32), QPointF(s * 0.32, s * 0.68));
        break;
    case Check:
        if (size >= 30) {
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawEllipse(QRectF(s * 0.05, s * 0.05, s * 0.9, s * 0.9));
        }
        p.setPen(pen);
        p.drawPolyline(QPolygonF({QPointF(s * 0.27, s * 0.52), QPointF(s * 0.44, s * 0.69), QPointF(s * 0.74, s * 0.33)}));
        break;
    case Warning:
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPolygon(QPolygonF({QPointF(s * 0.5, s * 0.06), QPointF(s * 0.95, s * 0.9), QPointF(s * 0.05, s * 0.9)}));
        p.setPen(QPen(Qt::black, s / 10, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * 0.5, s * 0.36), QPointF(s * 0.5, s * 0.62));
        p.drawPoint(QPointF(s * 0.5, s * 0.77));
        break;
    }
    return image;
}

// The background of a list row across the display: dark when off, light under the highlight.
QImage selectBar(const QColor &top, const QColor &bottom, const QColor &line)
{
    QImage image(320, 40, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, 40);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(image.rect(), g);
    p.setPen(line);
    p.drawLine(0, 39, 319, 39);
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    if (const int end = ToolUsage::check(argc, argv, "usage: viewkit_classicpictures <output folder>\nDraws the classic views' pictures into the folder.\n"); end != ToolUsage::GoOn)
        return end;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    struct Entry {
        QString file;
        QImage image;
    };
    QList<Entry> entries{
        {QStringLiteral("PICTURES/pictures/SelectBar_off.png"),
         selectBar(QColor(0x3a, 0x48, 0x56), QColor(0x2a, 0x34, 0x3e), QColor(0x20, 0x20, 0x20))},
        {QStringLiteral("PICTURES/pictures/SelectBar_Hover.png"),
         selectBar(QColor(0xf4, 0xf5, 0xf5), QColor(0xc8, 0xca, 0xca), QColor(0xa0, 0xa0, 0xa0))}};
    const QColor red(0xd5, 0x00, 0x32), green(0x2c, 0xb3, 0x4a), yellow(0xff, 0xc7, 0x2c);
    for (const QString &folder : {QStringLiteral("icons-black-old"), QStringLiteral("icons-black")}) {
        const QString dir = QStringLiteral("ICONS/icons/") + folder + QLatin1Char('/');
        entries.append({dir + QStringLiteral("298-circlex-red@2x.png"), icon(Cross, red, 48)});
        entries.append({dir + QStringLiteral("258-checkmark-green@2x.png"), icon(Check, green, 48)});
        entries.append({dir + QStringLiteral("184-warning-yellow@2x.png"), icon(Warning, yellow, 48)});
        entries.append({dir + QStringLiteral("258-checkmark.png"), icon(Check, Qt::black, 24)});
    }
    for (const QString &folder : {QStringLiteral("icons-white-old"), QStringLiteral("icons-white")})
        entries.append({QStringLiteral("ICONS/icons/") + folder + QStringLiteral("/258-checkmark.png"),
                        icon(Check, Qt::white, 24)});

    QString qrc;
    QTextStream list(&qrc);
    list << "<RCC>\n  <qresource prefix=\"/\">\n";
    for (const Entry &entry : entries) {
        const QString path = out + QLatin1Char('/') + entry.file;
        if (!QDir().mkpath(QFileInfo(path).path()) || !entry.image.save(path)) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(path));
            return 1;
        }
        list << "    <file>" << entry.file << "</file>\n";
    }
    list << "  </qresource>\n</RCC>\n";
    list.flush();
    QFile file(out + QStringLiteral("/viewkit_classicpictures.qrc"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(qrc.toUtf8()) < 0)
        return 1;
    return 0;
}
