// Draws the microscope GUI's pictures into the folder given as the argument, with a resource file
// that lists them: the two probes for the not-connected panel, the application icons, the zoom
// icons of the magnification hint, the busy and the fail icon (the framework draws the others).
#include "toolusage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

QImage blank(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// A handheld probe lying on its side: grip, body, tip with its ferrule adapter and the cable.
QImage handheldProbe()
{
    QImage image = blank(200, 90);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor("#202020"), 2));
    p.setBrush(QColor("#3c3c44"));
    p.drawRoundedRect(QRectF(40, 25, 110, 40), 12, 12);
    p.setBrush(QColor("#d0d4d8"));
    p.drawRect(QRectF(150, 35, 30, 20));
    p.setBrush(QColor("#f0c020"));
    p.drawRect(QRectF(180, 40, 14, 10));
    p.setBrush(QColor("#1e90ff"));
    p.drawEllipse(QPointF(95, 45), 8, 8);
    p.setPen(QPen(QColor("#202020"), 4));
    QPainterPath cable(QPointF(40, 45));
    cable.cubicTo(20, 45, 20, 80, 4, 80);
    p.setBrush(Qt::NoBrush);
    p.drawPath(cable);
    return image;
}

// The built-in probe module: a box with its adapter port.
QImage probeModule()
{
    QImage image = blank(200, 90);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor("#202020"), 2));
    p.setBrush(QColor("#5a6470"));
    p.drawRoundedRect(QRectF(30, 15, 140, 60), 6, 6);
    p.setBrush(QColor("#d0d4d8"));
    p.drawEllipse(QPointF(100, 45), 20, 20);
    p.setBrush(QColor("#f0c020"));
    p.drawEllipse(QPointF(100, 45), 7, 7);
    return image;
}

// A round application icon with a microscope lens and a letter.
QImage appIcon(const QString &letter)
{
    QImage image = blank(52, 52);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(QColor("#1565c0"));
    p.drawEllipse(QRectF(2, 2, 48, 48));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(12, 12, 20, 20));
    p.drawLine(QPointF(30, 30), QPointF(40, 40));
    QFont font;
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(28, 8, 20, 16), Qt::AlignCenter, letter);
    return image;
}

// A magnifier with a plus or a minus.
QImage zoomIcon(bool in)
{
    QImage image = blank(30, 30);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2.5));
    p.drawEllipse(QRectF(3, 3, 17, 17));
    p.drawLine(QPointF(18, 18), QPointF(27, 27));
    p.drawLine(QPointF(7.5, 11.5), QPointF(15.5, 11.5));
    if (in)
        p.drawLine(QPointF(11.5, 7.5), QPointF(11.5, 15.5));
    return image;
}

QImage refreshIcon()
{
    QImage image = blank(40, 40);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(6, 6, 28, 28), 30 * 16, 280 * 16);
    QPainterPath head;
    head.moveTo(34, 8);
    head.lineTo(34, 20);
    head.lineTo(23, 15);
    head.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(head);
    return image;
}

QImage crossIcon(QColor colour)
{
    QImage image = blank(24, 24);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 2));
    p.drawEllipse(QRectF(2, 2, 20, 20));
    p.drawLine(QPointF(8, 8), QPointF(16, 16));
    p.drawLine(QPointF(16, 8), QPointF(8, 16));
    return image;
}

QImage checkIcon(QColor colour)
{
    QImage image = blank(24, 24);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(4, 13), QPointF(10, 19), QPointF(20, 5)}));
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    if (const int end = ToolUsage::check(argc, argv, "usage: guiscope_picgen <folder>\nDraws the microscope GUI's pictures into <folder>.\n"); end != ToolUsage::GoOn)
        return end;
    if (argc != 2) {
        std::fprintf(stderr, "usage: guiscope_picgen <folder>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts for the icons' letters
    const QString out = QString::fromLocal8Bit(argv[1]);
    const struct {
        const char *path;
        QImage image;
    } files[] = {
        {"PICTURES/pictures/Orbisk_Q7200i.png", handheldProbe()},
        {"PICTURES/pictures/ZOV.png", probeModule()},
        {"ICONS/icons/icons-blue-medium/icon_razedu-app_52x52.png", appIcon(QStringLiteral("R"))},
        {"ICONS/icons/icons-blue-medium/icon_zov-app_52x52.png", appIcon(QStringLiteral("Z"))},
        {"ICONS/icons/icons-black-old/267-zoomin.png", zoomIcon(true)},
        {"ICONS/icons/icons-black-old/268-zoomout.png", zoomIcon(false)},
        {"ICONS/icons/icons-black-old/01-refresh@2x.png", refreshIcon()},
        {"ICONS/icons/icons-black-old/298-circlex.png", crossIcon(Qt::black)},
        {"ICONS/icons/icons-white-old-old/258-checkmark.png", checkIcon(Qt::white)},
    };
    QString qrc = QStringLiteral("<RCC><qresource prefix=\"/\">\n");
    for (const auto &file : files) {
        const QString path = out + QLatin1Char('/') + QString::fromLatin1(file.path);
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!file.image.save(path)) {
            std::fprintf(stderr, "guiscope_picgen: cannot write %s\n", qPrintable(path));
            return 1;
        }
        qrc += QStringLiteral("<file alias=\"%1\">%2</file>\n").arg(QString::fromLatin1(file.path), path);
    }
    qrc += QStringLiteral("</qresource></RCC>\n");
    QFile list(out + QStringLiteral("/guiscope_pictures.qrc"));
    if (!list.open(QIODevice::WriteOnly) || list.write(qrc.toUtf8()) < 0)
        return 1;
    return 0;
}
