// The feature map of a stored inspection (FeatureMap.fmap: a header of any length, then two
// bytes of code per pixel of the 640 x 480 picture) as the microscope's screens read it to draw
// the defects. The input gives the file: its first byte how long a header goes before the codes
// (and, when its top bit is set, that the file ends early), the rest the bytes that are repeated
// to fill it. Nothing may crash; a file of the map's size or more is taken, a shorter one is
// refused, and the picture of the map is always the whole 640 x 480.
#include "fuzz_qt.h"
#include "overlayintegrator.h"

#include <QImage>

#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir &folder = fuzzFolder("fuzz_featuremap");
    if (size < 2)
        return 0;
    const int header = data[0] & 0x3f;
    const bool short_ = data[0] & 0x80;
    const QByteArray pattern(reinterpret_cast<const char *>(data) + 1, int(size) - 1);
    int length = header + OverlayIntegrator::FeatureMapSize;
    if (short_)
        length = qMin(length - 1, int(size) * 97);
    QByteArray file;
    file.reserve(length);
    while (file.size() < length)
        file += pattern;
    file.truncate(length);
    const QString path = folder.filePath(QStringLiteral("FeatureMap.fmap"));
    fuzzWriteFile(path, file);

    OverlayIntegrator integrator;
    const bool taken = integrator.enterFeatureMapFile(path);
    if (taken != (file.size() >= OverlayIntegrator::FeatureMapSize))
        __builtin_trap();
    std::unique_ptr<QImage> picture(integrator.makeFMapVisible(file));
    if (!picture || picture->width() != 640 || picture->height() != 480)
        __builtin_trap();
    return 0;
}
