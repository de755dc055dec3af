// Draws the picture of the meter's input position ("PICTURES/pictures/InputSymbol.png": a
// connector face with its ferrule, white on transparent) and writes the resource file that
// lists it: inputsymbolgen <output folder>.
#include "toolusage.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>

int main(int argc, char **argv)
{
    if (const int end = ToolUsage::check(argc, argv, "usage: guiwattage_picgen <output folder>\nDraws the power meter GUI's input symbols into the folder.\n"); end != ToolUsage::GoOn)
        return end;
    QGuiApplication::setAttribute(Qt::AA_Use96Dpi);
    if (argc != 2)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(out + QStringLiteral("/PICTURES/pictures")))
        return 1;
    QImage image(25, 25, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(3, 3, 19, 19), 3, 3);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(12.5, 12.5), 4, 4);
    }
    if (!image.save(out + QStringLiteral("/PICTURES/pictures/InputSymbol.png")))
        return 1;
    QFile qrc(out + QStringLiteral("/guiwattage_pictures.qrc"));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    QTextStream(&qrc) << "<RCC>\n  <qresource prefix=\"/\">\n"
                      << "    <file>PICTURES/pictures/InputSymbol.png</file>\n"
                      << "  </qresource>\n</RCC>\n";
    return 0;
}
