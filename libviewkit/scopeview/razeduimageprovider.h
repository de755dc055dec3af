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
// The project and the storage name (as the lists show it: the label as typed, "." and the
// number) are percent-encoded inside the id, and the id as a whole once more as any image address
// is (storedImageId() builds it); the result's files are found under the name they are stored by.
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
    // The id of a stored result's picture (without the provider's part of the address), encoded
    // as an image address carries it.
    static QString storedImageId(const QString &magnification, const QString &overlay, const QString &size,
                                 const QString &project, const QString &storageName, const QString &counter);

    // A part of an id that names a folder or a file base: one plain name, never "." or "..",
    // without separators or control characters.
    static bool isPlainName(const QString &name);
    // The file base under which the result named `shownName` (its storage name as the lists
    // show it: the label as typed, a "." and the number) keeps its file ending in `ending` in
    // `directory`: the label in its file-name form, as results are stored, or, for a result
    // stored under the label as typed, that one. Empty when neither is a plain name; the stored
    // form when no such file exists. A name with a control character names nothing (empty).
    static QString storedBase(const QString &directory, const QString &shownName, const QString &ending);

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
