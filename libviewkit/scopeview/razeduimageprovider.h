#ifndef RAZEDUIMAGEPROVIDER_H
#define RAZEDUIMAGEPROVIDER_H

#include "viewkit_export.h"

#include <QPixmap>
#include <QQuickImageProvider>
#include <QSharedMemory>

class OverlayIntegrator;

// Pictures of the microscope for its views and the HTML report, by request id (parts separated
// by "." outside double quotes):
//     liveImage[...]                                    the live frame in the shared segment
//     image.<magn>.<noOverlay|overlay>.<VGA|QVGA>.<n>    the latest capture ("/var/tmp/<app>/")
//     storedImage.<magn>.<noOverlay|overlay>.<VGA|QVGA>."<project>"."<storage name>".<n>
// Every answer is a copy of the picture handed out last: a failed request answers the previous
// one (a null picture before the first), after one warning line.
class VIEWKIT_EXPORT RAzeduImageProvider : public QQuickImageProvider
{
public:
    // false: the microscope application (RAZEDU), true: the adapter microscope (ZOV).
    explicit RAzeduImageProvider(bool forZOV);
    ~RAzeduImageProvider() override;

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
    QPixmap requestPixmap(const QString &id, QSize *size, const QSize &requestedSize) override;

    int calculateImageSize();
    bool isSameAsLast(QString pfrPath);
    static QStringList quotedSplit(QString text, QChar separator);

    // A part of an id that names a folder or a file base: one plain name, never "." or "..",
    // without separators or control characters.
    static bool isPlainName(const QString &name);

private:
    bool attachSegment();
    QString volatileDirectory() const;

    bool m_forZOV;
    QSharedMemory m_sharedMemory;
    QString m_imageFormat;
    int m_imageSize = 0;
    QPixmap m_pixmap;
    OverlayIntegrator *m_OI = nullptr;
    QString m_lastPfrPath;
    QString m_lastPfrTime;
};

#endif
