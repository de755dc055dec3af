// The overlay composer of the microscope: takes the two snapshots of one inspection, its pass/fail
// result and its feature map, and draws the coloured feature pixels, the scratch lines and the
// zone, core and cladding circles onto them at three sizes and both magnifications. Every picture
// is made once and kept until the next reset.
#pragma once

#include "pfrxmlreader.h"
#include "viewkit_export.h"

#include <QByteArray>
#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointF>
#include <QVector>

class QPainter;

class VIEWKIT_EXPORT OverlayIntegrator : public QObject
{
    Q_OBJECT

public:
    enum ImageSizeType { SIZE_VGA = 0, SIZE_QVGA = 1, SIZE_QQVGA = 2 };
    enum MagnificationType { MAGN_HIGH = 0, MAGN_LOW = 1 };
    enum OverlayType { OVRL_DC = 0, OVRL_DCS = 1, OVRL_DCSZ = 2 };
    enum ZoomFactorType { ZOOM_OUT_2 = 1, ZOOM_OUT_4 = 2 };

    // 640 x 480 codes of 16 bits.
    static constexpr int FeatureMapSize = 640 * 480 * 2;
    // An unpacked feature map larger than this is no feature map (a PGM header and the codes).
    static constexpr qint64 MaxUnpackedMapSize = 4 * 1024 * 1024;

    OverlayIntegrator();
    ~OverlayIntegrator() override;

    void enterOptions(bool showCentre, bool scratchWidth, bool logResults, bool logDetails, bool logRunTime);

    // ---- inputs ----
    bool enterAllNeededFilesFromDir(QString dir, QString base);
    // base is a pattern: "*" and "?" are wildcards, a backslash makes the next character plain.
    QString getFullFileName(QString dir, QString suffix, QString base);
    // A packed feature map is unpacked in memory (unpackedMap()), never into a file beside it:
    // the stored results hold only what their store wrote. true when a whole map was unpacked.
    bool tryToUnzip(QString gzFileName);
    bool systemCallUnzip(QString gzFileName);
    const QByteArray &unpackedMap() const { return m_UnpackedMap; }
    bool enterFeatureMap(const QByteArray &map, const QString &from);
    bool enterRawSnapshot(const QImage &image, MagnificationType magnification);
    bool enterRawSnapshot(QString fileName, MagnificationType magnification);
    bool enterRawSnapshot(QByteArray encoded, MagnificationType magnification);
    bool enterFeatureMapFile(QString fileName);
    bool enterPfrXmlFile(QString fileName);
    bool enterPfrXmlString(QString xml);
    bool enterZones(QList<ZONE> zones);
    void reset();
    void resetImage(QImage **slot, QString slotName);

    // A base name with its wildcard characters made plain for getFullFileName.
    static QString escapePattern(const QString &base);

    // ---- drawing ----
    QPixmap getIntegrated(ImageSizeType size, MagnificationType magnification);
    QPixmap getDestPixmap(ImageSizeType size, MagnificationType magnification);
    QPixmap getRawOriginal(ImageSizeType size, MagnificationType magnification);
    bool drawInspectionResult(ImageSizeType size, MagnificationType magnification);
    bool drawBaseFeatures();
    void defineFeatureColorList();
    bool drawScratches(ImageSizeType size);
    bool drawScratches(QImage *source, QImage **slot, QPointF centre, float umPerPixel);
    bool drawZones(ImageSizeType size);
    bool drawZones(QImage *source, QImage **slot, QPointF centre, float umPerPixel);
    void drawLine(QPainter &painter, QColor colour, QPointF from, QPointF to, float width);
    void drawCircle(QPainter &painter, QColor colour, QPointF centre, float radius);
    QImage *imgCropVgaToQvga(QImage *source, QPoint centre);
    QImage *imgDigZoomOut(QImage *source, ZoomFactorType factor);
    QPointF get_Centrum(ImageSizeType size, MagnificationType magnification) const;
    float get_umPerPixel(ImageSizeType size, MagnificationType magnification) const;
    QImage *get_SrcImage(ImageSizeType size, MagnificationType magnification, OverlayType overlay);
    QImage **get_pDstImage(ImageSizeType size, MagnificationType magnification, OverlayType overlay);
    QImage *makeFMapVisible(QByteArray map);

    static QString toStr(ImageSizeType size);
    static QString toStr(ImageSizeType size, MagnificationType magnification);
    static QString sImg(const QImage *image);
    void qDebugFMapsAndImages(QString title);

    const PFR_DATA &pfrData() const { return m_PfrData; }
    const QByteArray &featureMap() const { return m_FeatureMap; }

private:
    void traceRunTime(const QString &what) const;
    static bool usableScale(float umPerPixel);

    bool m_ShowCentre = false;
    bool m_ScratchWidth = false;
    bool m_LogResults = false;
    bool m_LogDetails = false;
    bool m_LogRunTime = false;

    PFR_DATA m_PfrData;
    QVector<QRgb> m_FeatureColors;
    QByteArray m_FeatureMap;
    QByteArray m_UnpackedMap;

    QImage *m_Img_Clip_Raw_s1_VGA = nullptr;
    QImage *m_Img_Clip_DC_s1_VGA = nullptr;
    QImage *m_Img_Clip_DC_s2_QVGA = nullptr;
    QImage *m_Img_Clip_DC_s4_QQVGA = nullptr;
    QImage *m_Img_Clip_DCS_s1_VGA = nullptr;
    QImage *m_Img_Clip_DCS_s2_QVGA = nullptr;
    QImage *m_Img_Clip_DCS_s4_QQVGA = nullptr;
    QImage *m_Img_Clip_DCSZ_s1_VGA = nullptr;
    QImage *m_Img_Clip_DCSZ_s2_QVGA = nullptr;
    QImage *m_Img_Clip_DCSZ_s4_QQVGA = nullptr;
    QImage *m_Img_Pnrm_Raw_s2_VGA = nullptr;
    QImage *m_Img_Pnrm_DC_s2_VGA = nullptr;
    QImage *m_Img_Pnrm_DC_s4_QVGA = nullptr;
    QImage *m_Img_Pnrm_DC_s8_QQVGA = nullptr;
    QImage *m_Img_Pnrm_DCS_s2_VGA = nullptr;
    QImage *m_Img_Pnrm_DCS_s4_QVGA = nullptr;
    QImage *m_Img_Pnrm_DCS_s8_QQVGA = nullptr;
    QImage *m_Img_Pnrm_DCSZ_s2_VGA = nullptr;
    QImage *m_Img_Pnrm_DCSZ_s4_QVGA = nullptr;
    QImage *m_Img_Pnrm_DCSZ_s8_QQVGA = nullptr;

    QList<QImage *> m_DeletedImages;
    QElapsedTimer m_RunTime;
};
