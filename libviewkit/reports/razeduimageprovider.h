#ifndef RAZEDUIMAGEPROVIDER_H
#define RAZEDUIMAGEPROVIDER_H

#include "viewkit_export.h"

#include <QDateTime>
#include <QPixmap>
#include <QQuickImageProvider>

// Pictures of the microscope: the stored end-face pictures of an inspection, plain or with the
// analysis overlay. Request ids are texts of parts separated by "." outside double quotes:
//     storedImage.<lowMagn|highMagn>.<noOverlay|overlay>.<VGA|QVGA>."<project>"."<storage name>".0
// Live pictures are not served here.
class VIEWKIT_EXPORT RAzeduImageProvider : public QQuickImageProvider
{
public:
    // false: the microscope application, true: the adapter microscope.
    explicit RAzeduImageProvider(bool zov);

    QPixmap requestPixmap(const QString &id, QSize *size, const QSize &requestedSize) override;

    // The id split at "." outside double quotes, the quotes removed.
    static QStringList splitId(const QString &id);

private:
    QPixmap overlay(const QString &folder, const QString &base, bool high);

    bool m_zov;
    QString m_lastResultFile;
    QDateTime m_lastResultModified;
};

#endif
