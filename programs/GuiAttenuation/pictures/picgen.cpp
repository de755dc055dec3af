// Draws the pictures of the loss test and return-loss GUIs into the folder given as the argument,
// with a resource file that lists them under /PICTURES/pictures/: the laser warning sign lit and
// grey, the marker of an optical output and the check boxes of the laser tiles.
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

QImage warningSign(const QColor &fill, const QColor &ink)
{
    QImage image(90, 82, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(45, 3);
    triangle.lineTo(87, 78);
    triangle.lineTo(3, 78);
    triangle.closeSubpath();
    p.setPen(QPen(ink, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(triangle);
    // the laser symbol: a star of rays around a dot, and the beam to the right
    const QPointF centre(38, 55);
    p.setPen(QPen(ink, 2.5));
    for (int i = 0; i < 12; ++i) {
        QLineF ray(centre, centre + QPointF(13, 0));
        ray.setAngle(i * 30.0);
        ray.setP1(ray.pointAt(0.45));
        p.drawLine(ray);
    }
    p.setBrush(ink);
    p.drawEllipse(centre, 4, 4);
    p.drawLine(QPointF(50, 55), QPointF(68, 55));
    return image;
}

QImage outputSymbol()
{
    QImage image(21, 30, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#febf23"));
    p.drawRoundedRect(QRectF(5, 1, 11, 28), 2, 2);
    return image;
}

// The check box of a laser tile (the framework has none of its own).
QImage checkBox(bool on)
{
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor("#555555"), 1.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(1.5, 1.5, 17, 17), 3, 3);
    if (on) {
        p.setPen(QPen(QColor("#2cb34a"), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(5, 10), QPointF(9, 14), QPointF(15, 5)}));
    }
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    if (const int end = ToolUsage::check(argc, argv, "usage: lossgui_picgen <output folder>\nDraws the loss and return-loss GUIs' pictures into the folder.\n"); end != ToolUsage::GoOn)
        return end;
    QGuiApplication::setAttribute(Qt::AA_Use96Dpi);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.filePath(QStringLiteral("pictures"))))
        return 1;
    const QList<QPair<QString, QImage>> pictures{
        {QStringLiteral("Laser_State_On.png"), warningSign(QColor("#ffd500"), Qt::black)},
        {QStringLiteral("Laser_State_Off.png"), warningSign(QColor("#c8c8c8"), QColor("#707070"))},
        {QStringLiteral("OutputSymbol.png"), outputSymbol()},
        {QStringLiteral("CheckboxOn.png"), checkBox(true)},
        {QStringLiteral("Checkbox.png"), checkBox(false)},
    };
    QFile qrc(out.filePath(QStringLiteral("lossgui_pictures.qrc")));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Text))
        return 1;
    QTextStream list(&qrc);
    list << "<RCC>\n  <qresource prefix=\"/PICTURES\">\n";
    for (const auto &picture : pictures) {
        if (!picture.second.save(out.filePath(QStringLiteral("pictures/") + picture.first)))
            return 1;
        list << "    <file>pictures/" << picture.first << "</file>\n";
    }
    list << "  </qresource>\n</RCC>\n";
    return 0;
}
