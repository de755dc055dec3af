// Draws the PON drawing of the XG-PON meter GUI's info view at build time, with a resource file
// that lists it (the icons and row backgrounds come with the framework).
//
//     xgspictures <output folder>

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

QStringList written;

bool save(const QString &folder, const QString &name, const QImage &image)
{
    const QString path = folder + QLatin1Char('/') + name;
    QDir().mkpath(QFileInfo(path).path());
    if (!image.save(path, "PNG"))
        return false;
    written << name;
    return true;
}

void box(QPainter &p, const QRectF &r, const QString &text, const QColor &fill)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(fill);
    p.drawRoundedRect(r, 3, 3);
    p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, text);
}

void arrow(QPainter &p, QPointF from, QPointF to, const QColor &color, const QString &label, bool above)
{
    p.setPen(QPen(color, 2));
    p.drawLine(from, to);
    const double dir = to.x() > from.x() ? -1 : 1;
    QPainterPath head;
    head.moveTo(to);
    head.lineTo(to.x() + dir * 6, to.y() - 4);
    head.lineTo(to.x() + dir * 6, to.y() + 4);
    head.closeSubpath();
    p.fillPath(head, color);
    const QRectF textRect(qMin(from.x(), to.x()), above ? from.y() - 13 : from.y() + 1, qAbs(to.x() - from.x()), 12);
    p.setPen(color);
    p.drawText(textRect, Qt::AlignCenter, label);
}

// A PON from the central office to the premises with its wavelengths.
QImage topology()
{
    QImage image(320, 161, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(9);
    p.setFont(font);
    const QColor light(0xe1, 0xe2, 0xe2);
    box(p, QRectF(4, 8, 48, 34), QStringLiteral("Central\nOffice OLT"), light);
    box(p, QRectF(4, 112, 48, 34), QStringLiteral("Head End\nVideo"), light);
    box(p, QRectF(84, 58, 40, 40), QStringLiteral("WDM"), QColor(0xcc, 0xdd, 0xee));
    box(p, QRectF(150, 58, 40, 40), QStringLiteral("Coupler"), QColor(0xcc, 0xdd, 0xee));
    box(p, QRectF(214, 58, 40, 40), QStringLiteral("Splitter"), QColor(0xdd, 0xee, 0xcc));
    box(p, QRectF(272, 58, 44, 40), QStringLiteral("ONT"), light);
    p.setPen(QPen(Qt::darkGray, 2));
    p.drawLine(QPointF(52, 25), QPointF(84, 70));
    p.drawLine(QPointF(52, 129), QPointF(84, 86));
    p.drawLine(QPointF(124, 78), QPointF(150, 78));
    p.drawLine(QPointF(190, 78), QPointF(214, 78));
    p.drawLine(QPointF(254, 78), QPointF(272, 78));
    arrow(p, QPointF(130, 24), QPointF(300, 24), QColor(0x15, 0x76, 0xc9), QStringLiteral("1490 nm / 1578 nm"), true);
    arrow(p, QPointF(130, 44), QPointF(300, 44), QColor(0x50, 0x07, 0x78), QStringLiteral("1550 nm video"), true);
    arrow(p, QPointF(300, 118), QPointF(130, 118), QColor(0x2c, 0xb3, 0x4a), QStringLiteral("1310 nm / 1270 nm"), false);
    return image;
}

}

int main(int argc, char **argv)
{
    if (const int end = ToolUsage::check(argc, argv, "usage: xgspictures <output folder>\nDraws the XGS-PON meter GUI's pictures into the folder.\n"); end != ToolUsage::GoOn)
        return end;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: xgspictures <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    bool ok = save(folder, QStringLiteral("PICTURES/pictures/xgpon-topo.png"), topology());
    if (!ok) {
        std::fprintf(stderr, "xgspictures: cannot write into %s\n", argv[1]);
        return 1;
    }
    QFile qrc(folder + QStringLiteral("/xgspictures.qrc"));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    QTextStream out(&qrc);
    out << "<RCC><qresource prefix=\"/\">\n";
    for (const QString &name : written)
        out << "<file>" << name << "</file>\n";
    out << "</qresource></RCC>\n";
    return 0;
}
