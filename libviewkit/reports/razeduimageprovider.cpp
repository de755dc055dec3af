#include "razeduimageprovider.h"

#include "instrroot.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

RAzeduImageProvider::RAzeduImageProvider(bool zov)
    : QQuickImageProvider(QQuickImageProvider::Pixmap)
    , m_zov(zov)
{
}

QStringList RAzeduImageProvider::splitId(const QString &id)
{
    QStringList parts;
    QString part;
    bool quoted = false;
    for (const QChar c : id) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char('.') && !quoted)
            parts << part, part.clear();
        else
            part += c;
    }
    parts << part;
    return parts;
}

QPixmap RAzeduImageProvider::requestPixmap(const QString &id, QSize *size, const QSize &)
{
    const QStringList parts = splitId(id);
    if (parts.value(0) != QLatin1String("storedImage"))
        return QPixmap();
    if (parts.size() < 7) {
        qDebug() << "ERROR: Bad parameter format" << id;
        return QPixmap();
    }
    const bool high = parts.at(1) == QLatin1String("highMagn");
    const bool qvga = parts.at(3).compare(QLatin1String("QVGA"), Qt::CaseInsensitive) == 0;
    const QString project = parts.at(4);
    const QString base = parts.at(5);
    // The project and the storage name are single names within the storage folder.
    for (const QString &name : {project, base}) {
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
            || name.contains(QLatin1Char('/'))) {
            qDebug() << "ERROR: Bad parameter format" << id;
            return QPixmap();
        }
    }
    const QString folder = InstrumentRoot::path(QStringLiteral("/norv/datafs/external/storage/") + project) + QLatin1Char('/');
    QPixmap picture;
    if (parts.at(2) == QLatin1String("overlay")) {
        picture = overlay(folder, base, high);
    } else {
        const QString file = folder + base + (high ? QStringLiteral(".hm.jpg") : QStringLiteral(".lm.jpg"));
        if (!picture.load(file, "JPG"))
            qDebug() << "ERROR by loading" << file;
    }
    if (!picture.isNull() && qvga)
        picture = picture.scaled(320, 240, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    else if (!picture.isNull() && picture.size() != QSize(640, 480))
        picture = picture.scaled(640, 480, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (size)
        *size = picture.size();
    return picture;
}

// The analysed picture: the stored picture with the outline of the inspected zones, drawn in
// the colour of the verdict of the pass/fail result file next to it.
QPixmap RAzeduImageProvider::overlay(const QString &folder, const QString &base, bool high)
{
    const QString resultFile = folder + base + QStringLiteral(".pfr.xml");
    const QFileInfo info(resultFile);
    QFile file(resultFile);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        qDebug() << "ERROR while feeding the OverlayIntegrator" << resultFile;
        return QPixmap();
    }
    m_lastResultFile = resultFile;
    m_lastResultModified = info.lastModified();
    const bool failed = file.read(1 << 20).contains("FAIL");
    QPixmap picture;
    const QString plain = folder + base + (high ? QStringLiteral(".hm.jpg") : QStringLiteral(".lm.jpg"));
    if (!picture.load(plain, "JPG")) {
        qDebug() << "ERROR: m_OI->getIntegrated" << plain << "returned Null-Pixmap.";
        return QPixmap();
    }
    picture = picture.scaled(640, 480, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(failed ? QColor(0xff, 0x30, 0x30) : QColor(0x30, 0xe0, 0x30), 3));
    const QPointF centre(320, 240);
    for (int radius : {40, 90, 150, 210})
        painter.drawEllipse(centre, radius * (high ? 1.0 : 0.5), radius * (high ? 1.0 : 0.5));
    return picture;
}
