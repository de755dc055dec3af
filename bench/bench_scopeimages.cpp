// The microscope's image provider against decoding the same pictures with QImage alone: a live
// frame of the shared segment (provider: attach, header, decode under the lock) against
// QImage::fromData of the same PGM bytes, and a VGA overlay picture of a stored result
// (provider: feed the integrator with both snapshots, the result and the feature map, colour,
// draw) against decoding its low-magnification JPEG. Prints both ratios of one run.
//   bench_scopeimages [ROUNDS]
#include "liveimagesegment.h"
#include "razeduimageprovider.h"
#include "scopefixtures.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? qMax(1, atoi(argv[1])) : 200;
    QTemporaryDir root;
    qputenv("INSTR_ROOT", root.path().toLocal8Bit());
    qputenv("TMPDIR", root.path().toLocal8Bit());
    const QString dir = root.path() + QStringLiteral("/norv/datafs/external/storage/B");
    QDir().mkpath(dir);
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    const QByteArray jpeg = ScopeFixtures::jpeg(QColor(128, 128, 128));
    if (!write(dir + "/R.000001.hm.jpg", jpeg) || !write(dir + "/R.000001.lm.jpg", jpeg)
        || !write(dir + "/R.000001.pfr.xml", ScopeFixtures::pfrXml())
        || !write(dir + "/R.000001.fmap.pgm.gz", ScopeFixtures::gzip(ScopeFixtures::featureMap()))) {
        std::fprintf(stderr, "bench_scopeimages: cannot write the fixture result\n");
        return 1;
    }
    LiveImageSegment writer(LiveImageSegment::keyFor(QStringLiteral("RAZEDU")));
    if (!writer.create() || !writer.initialise()) {
        std::fprintf(stderr, "bench_scopeimages: no live segment\n");
        return 1;
    }
    QByteArray frame(LiveImageSegment::FrameSize, '\0');
    for (int i = 0; i < frame.size(); ++i)
        frame[i] = char(i % 251);
    writer.writeFrame(reinterpret_cast<const unsigned char *>(frame.constData()));
    const QByteArray pgm = writer.readPicture();

    RAzeduImageProvider provider(false);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i)
        provider.requestPixmap(QStringLiteral("liveImage.%1").arg(i), nullptr, QSize());
    const qint64 liveProvider = timer.nsecsElapsed();
    timer.restart();
    for (int i = 0; i < rounds; ++i)
        QImage::fromData(pgm, "PGM");
    const qint64 liveDecode = timer.nsecsElapsed();

    // Every overlay request feeds anew: the result file's time moves on each round.
    const int overlayRounds = qMax(1, rounds / 10);
    QFile pfr(dir + "/R.000001.pfr.xml");
    pfr.open(QIODevice::ReadWrite);
    qint64 overlayProvider = 0;
    for (int i = 0; i < overlayRounds; ++i) {
        pfr.setFileTime(QDateTime::currentDateTime().addSecs(i + 1), QFileDevice::FileModificationTime);
        timer.restart();
        provider.requestPixmap(QStringLiteral("storedImage.lowMagn.overlay.VGA.\"B\".\"R.000001\".%1").arg(i), nullptr, QSize());
        overlayProvider += timer.nsecsElapsed();
    }
    timer.restart();
    for (int i = 0; i < overlayRounds; ++i)
        QImage::fromData(jpeg, "JPG");
    const qint64 overlayDecode = timer.nsecsElapsed();

    std::printf("live frame: provider %.3f ms, QImage %.3f ms, ratio %.2f (%d rounds)\n", liveProvider / 1e6 / rounds,
                liveDecode / 1e6 / rounds, double(liveProvider) / double(qMax<qint64>(1, liveDecode)), rounds);
    std::printf("VGA overlay: provider %.3f ms, JPEG decode %.3f ms, ratio %.2f (%d rounds)\n",
                overlayProvider / 1e6 / overlayRounds, overlayDecode / 1e6 / overlayRounds,
                double(overlayProvider) / double(qMax<qint64>(1, overlayDecode)), overlayRounds);
    return 0;
}
