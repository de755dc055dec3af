// Draws the PON topology picture of the PON meter GUI into the folder given as the argument, with
// a resource file that lists it under /PICTURES/pictures/ (the icons and row backgrounds come
// with the framework).
#include "toolusage.h"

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
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// A labelled box of the topology diagram.
void box(QPainter &p, const QRectF &r, const QString &text, const QColor &fill)
{
    p.setPen(QPen(QColor("#333333"), 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(r, 4, 4);
    p.setPen(Qt::black);
    p.drawText(r, Qt::AlignCenter, text);
}

// PON topology: central office (OLT) and head end (video) into a WDM coupler, a second coupler
// and a splitter towards the premises (ONT), with the three wavelengths.
QImage topology()
{
    QImage image = blank(320, 161);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(10);
    p.setFont(font);
    p.setPen(QPen(QColor("#666666"), 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(3, 14, 70, 120));
    p.setPen(QColor("#666666"));
    p.drawText(QRectF(3, 1, 70, 12), Qt::AlignCenter, QStringLiteral("Central Office"));
    box(p, QRectF(10, 28, 56, 28), QStringLiteral("OLT"), QColor("#cfe3f7"));
    box(p, QRectF(10, 92, 56, 28), QStringLiteral("Video"), QColor("#f7e3cf"));
    p.setPen(QColor("#666666"));
    p.drawText(QRectF(3, 136, 70, 12), Qt::AlignCenter, QStringLiteral("Head End"));
    box(p, QRectF(92, 58, 40, 34), QStringLiteral("WDM"), QColor("#e6e6e6"));
    box(p, QRectF(150, 58, 40, 34), QStringLiteral("WDM"), QColor("#e6e6e6"));
    box(p, QRectF(206, 58, 40, 34), QStringLiteral("1:N"), QColor("#e6e6e6"));
    box(p, QRectF(262, 58, 52, 34), QStringLiteral("ONT"), QColor("#d8f0d0"));
    p.setPen(QColor("#666666"));
    p.drawText(QRectF(252, 96, 68, 12), Qt::AlignCenter, QStringLiteral("Premises"));
    p.setPen(QPen(QColor("#1576c9"), 2));
    p.drawLine(QPointF(66, 42), QPointF(92, 66));
    p.setPen(QPen(QColor("#d50032"), 2));
    p.drawLine(QPointF(66, 106), QPointF(92, 84));
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(QPointF(132, 75), QPointF(150, 75));
    p.drawLine(QPointF(190, 75), QPointF(206, 75));
    p.drawLine(QPointF(246, 75), QPointF(262, 75));
    p.drawLine(QPointF(246, 68), QPointF(258, 50));
    p.drawLine(QPointF(246, 82), QPointF(258, 100));
    // Wavelength labels with their direction.
    const struct {
        const char *text;
        QColor colour;
        qreal y;
    } labels[] = {{"1490 nm voice/data \u2192", QColor("#1576c9"), 114},
                  {"1550 nm video \u2192", QColor("#d50032"), 128},
                  {"\u2190 1310 nm upstream", QColor("#2cb34a"), 142}};
    for (const auto &label : labels) {
        p.setPen(label.colour);
        p.drawText(QRectF(100, label.y, 160, 13), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(label.text));
    }
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    if (const int end = ToolUsage::check(argc, argv, "usage: guiponwatt_picgen <folder>\nDraws the PON meter GUI's pictures into <folder>.\n"); end != ToolUsage::GoOn)
        return end;
    if (argc != 2) {
        std::fprintf(stderr, "usage: guiponwatt_picgen <folder>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts for the diagram's texts
    const QString out = QString::fromLocal8Bit(argv[1]);
    const struct {
        const char *path;
        QImage image;
    } files[] = {
        {"PICTURES/pictures/pon-topo.png", topology()},
    };
    QString qrc = QStringLiteral("<RCC><qresource prefix=\"/\">\n");
    for (const auto &file : files) {
        const QString path = out + QLatin1Char('/') + QString::fromLatin1(file.path);
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!file.image.save(path)) {
            std::fprintf(stderr, "guiponwatt_picgen: cannot write %s\n", qPrintable(path));
            return 1;
        }
        qrc += QStringLiteral("<file alias=\"%1\">%2</file>\n").arg(QString::fromLatin1(file.path), path);
    }
    qrc += QStringLiteral("</qresource></RCC>\n");
    QFile list(out + QStringLiteral("/guiponwatt_pictures.qrc"));
    if (!list.open(QIODevice::WriteOnly) || list.write(qrc.toUtf8()) < 0)
        return 1;
    return 0;
}
