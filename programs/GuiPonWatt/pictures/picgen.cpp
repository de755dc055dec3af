// Draws the pictures and icons of the PON meter GUI into the folder given as the argument, with
// a resource file that lists them under /PICTURES/pictures/ and /ICONS/icons/.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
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

QImage selectBar(bool hover)
{
    QImage image(320, 40, QImage::Format_ARGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, 40);
    g.setColorAt(0, hover ? QColor("#f2f2f2") : QColor("#3b4856"));
    g.setColorAt(1, hover ? QColor("#c8c8c8") : QColor("#263039"));
    p.fillRect(image.rect(), g);
    p.setPen(hover ? QColor("#a0a0a0") : QColor("#1a2128"));
    p.drawLine(0, 39, 319, 39);
    return image;
}

enum Shape { Check, Cross, Warning };

QImage icon(Shape shape, const QColor &colour, int size)
{
    QImage image = blank(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    QPen pen(colour, qMax<qreal>(2.0, s / 8.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (shape == Check) {
        p.setPen(pen);
        p.drawLine(QPointF(0.18 * s, 0.55 * s), QPointF(0.42 * s, 0.78 * s));
        p.drawLine(QPointF(0.42 * s, 0.78 * s), QPointF(0.84 * s, 0.24 * s));
    } else if (shape == Cross) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QRectF(1, 1, s - 2, s - 2));
        p.setPen(QPen(Qt::white, s / 8.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0.32 * s, 0.32 * s), QPointF(0.68 * s, 0.68 * s));
        p.drawLine(QPointF(0.68 * s, 0.32 * s), QPointF(0.32 * s, 0.68 * s));
    } else {
        QPainterPath triangle;
        triangle.moveTo(0.5 * s, 0.06 * s);
        triangle.lineTo(0.96 * s, 0.92 * s);
        triangle.lineTo(0.04 * s, 0.92 * s);
        triangle.closeSubpath();
        p.setPen(QPen(QColor("#806000"), 1));
        p.setBrush(colour);
        p.drawPath(triangle);
        p.setPen(QPen(Qt::black, s / 10.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0.5 * s, 0.34 * s), QPointF(0.5 * s, 0.62 * s));
        p.drawPoint(QPointF(0.5 * s, 0.78 * s));
    }
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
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
        {"PICTURES/pictures/SelectBar_Hover.png", selectBar(true)},
        {"PICTURES/pictures/SelectBar_off.png", selectBar(false)},
        {"ICONS/icons/icons-black-old/298-circlex-red@2x.png", icon(Cross, QColor("#d50032"), 36)},
        {"ICONS/icons/icons-black-old/258-checkmark-green@2x.png", icon(Check, QColor("#2cb34a"), 36)},
        {"ICONS/icons/icons-black-old/184-warning-yellow@2x.png", icon(Warning, QColor("#ffc72c"), 36)},
        {"ICONS/icons/icons-black-old/258-checkmark.png", icon(Check, Qt::black, 18)},
        {"ICONS/icons/icons-white-old/258-checkmark.png", icon(Check, Qt::white, 18)},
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
