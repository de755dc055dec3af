// ferrulix_inspect: one complete inspection of a stored end-face image outside the instrument.
//   ferrulix_inspect <image.png> <profile.pro> <output-directory> [<configuration-directory>]
// The image is inspected with a fixed engine configuration, judged with the profile's criteria,
// written back as <output-directory>/inspected.png with the results as text entries, and the
// pass/fail bitmaps are dumped as <output-directory>/Test_BufPassFail_<n>.raw (width and height
// as 32-bit integers, then one byte a pixel: 255 set, 0 clear).
#include "binary/bitmap.h"
#include "runtime/configlocation.h"
#include "profiles/detailedresult.h"
#include "runtime/filestream.h"
#include "image/imageinterfaces.h"
#include "endface/fiberengine.h"
#include "profiles/endfaceprofile.h"
#include "runtime/persistendian.h"
#include "profiles/rawresult.h"
#include "toolusage.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

class Stopwatch {
public:
    // Seconds since the last reading; takes a new one.
    double Interval()
    {
        const auto now = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(now - m_last).count();
        m_last = now;
        return seconds;
    }

private:
    std::chrono::steady_clock::time_point m_last = std::chrono::steady_clock::now();
};

std::string TextOf(BSTR s)
{
    std::string t = s ? *s : std::string();
    SysFreeString(s);
    return t;
}

std::string Number(double v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

void PutText(IInspectFiber2* engine, int32_t (IInspectFiber2::*put)(BSTR), const char* text)
{
    _bstr_t value(text);
    (engine->*put)(value);
}

std::string EngineText(IInspectFiber2* engine, int32_t (IInspectFiber2::*get)(BSTR*))
{
    BSTR value = nullptr;
    (engine->*get)(&value);
    return TextOf(value);
}

bool Dump(const std::string& path, IUnknown* overlay)
{
    InterfacePtr<IBitmap, &IID_IBitmap> bitmap(static_cast<const IUnknown*>(overlay));
    tagBITMAP header;
    if (!bitmap || bitmap->get_BITMAP(&header) != S_OK || !header.bmBits)
        return false;
    std::ofstream out(path, std::ios::binary);
    if (!out)
        return false;
    out.write(reinterpret_cast<const char*>(&header.bmWidth), 4);
    out.write(reinterpret_cast<const char*>(&header.bmHeight), 4);
    const unsigned char* bits = static_cast<const unsigned char*>(header.bmBits);
    std::vector<char> row(size_t(header.bmWidth));
    for (int32_t r = 0; r < header.bmHeight; ++r) {
        for (int32_t c = 0; c < header.bmWidth; ++c)
            row[size_t(c)] = (bits[int64_t(r) * header.bmWidthBytes + c / 8] & (0x80 >> (c % 8))) ? char(255) : 0;
        out.write(row.data(), std::streamsize(row.size()));
    }
    return bool(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (const int end = ToolUsage::check(argc, argv,
                                         "usage: ferrulix_inspect <image.png> <profile.pro> <output-directory> "
                                         "[<configuration-directory>]\n"
                                         "Inspects an end-face image with a profile and writes inspected.png into the "
                                         "output directory.\n");
        end != ToolUsage::GoOn)
        return end;
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: %s <image.png> <profile.pro> <output-directory> [<configuration-directory>]\n",
                     argv[0]);
        return 2;
    }
    const std::string input = argv[1], profilePath = argv[2], outputDir = argv[3];
    const std::string output = outputDir + "/inspected.png";
    Stopwatch watch;
    if (argc == 5)
        SetConfigLocation(argv[4]);
    std::printf("Chemin = %s\r\n", static_cast<const char*>(GetConfigLocation()));
    std::fprintf(stderr, "main: csTestInputFile=%s\nmain: csTestOutputFile=%s\nmain: csTestProfileFile=%s\n",
                 input.c_str(), output.c_str(), profilePath.c_str());

    InterfacePtr<IImageVPAExPlus, &IID_IImageVPAExPlus> image(CLSID_FiberImage);
    std::string inputCopy = input;
    if (!image || image->CreateFromFile(&inputCopy) != S_OK) {
        std::fprintf(stderr, "%s: cannot read the image %s\n", argv[0], input.c_str());
        return 1;
    }
    InterfacePtr<IInspectionProfile, &IID_IInspectionProfile> profile(CLSID_InspectionProfile);
    InterfacePtr<IStream, &IID_IStream> stream(static_cast<IStream*>(CFileStream::CreateInputStream(profilePath.c_str())));
    if (!stream || InterfacePtr<IPersistStreamInit, &IID_IPersistStreamInit>(profile)->Load(stream) != S_OK) {
        std::fprintf(stderr, "%s: cannot read the profile %s\n", argv[0], profilePath.c_str());
        return 1;
    }
    std::printf("Main: dLoadTime=%gs\n", watch.Interval());

    InterfacePtr<IInspectFiber2, &IID_IInspectFiber2> engine(CLSID_InspectFiber2);
    if (!engine)
        return 1;
    PutText(engine, &IInspectFiber2::put_AcquisitionDevice, "USB2");
    PutText(engine, &IInspectFiber2::put_Microscope, "Tarsel-B");
    engine->put_UMPerPixel(0.5);
    PutText(engine, &IInspectFiber2::put_FiberKind, "Simplex");
    PutText(engine, &IInspectFiber2::put_Magnification, "High");
    PutText(engine, &IInspectFiber2::put_Sensor, "UI148x-M");
    engine->put_CoreDiameterUM(9.0);
    engine->put_CladdingDiameterUM(125.0);
    engine->put_FindScratches(1);
    engine->put_FindDarkScratches(0);
    engine->put_ScratchSensitivity(4.0 / 9.0);
    engine->put_CladdingDirtSensitivity(0.5);
    engine->put_CladdingChipSensitivity(0.5);
    engine->put_FerruleDirtSensitivity(0.5);

    // A run that finds no fiber or fails is reported and ends with a non-zero status.
    if (engine->Exec(image, 2) != S_OK) {
        std::fprintf(stderr, "%s: the inspection did not complete\n", argv[0]);
        return 1;
    }
    InterfacePtr<IInspectionResult, &IID_IInspectionResult> raw;
    InterfacePtr<IInspectionCriteria, &IID_IInspectionCriteria> criteria;
    engine->get_InspectionResult(&raw);
    profile->get_InspectionCriteria(&criteria);
    if (!raw || !criteria)
        return 1;
    BSTR name = nullptr;
    profile->get_Name(&name);
    criteria->put_Name(name);
    const std::string profileName = TextOf(name);
    if (criteria->Exec(raw) != S_OK) {
        std::fprintf(stderr, "%s: the criteria could not judge the result\n", argv[0]);
        return 1;
    }
    std::printf("Main: dInspectTime=%gs\n", watch.Interval());
    InterfacePtr<IDetailedInspectionResult, &IID_IDetailedInspectionResult> detailed;
    criteria->get_DetailedInspectionResult(&detailed);
    if (!detailed)
        return 1;
    InterfacePtr<IInspectionResultGraphicOverlay, &IID_IInspectionResultGraphicOverlay>(raw)->put_HighlightFailures(1);

    InterfacePtr<IPortableNetworkGraphic, &IID_IPortableNetworkGraphic> png(image);
    png->ResettEXt();
    png->ResetzbIn();
    double umPerPixel = 0, elapsed = 0;
    engine->get_UMPerPixel(&umPerPixel);
    raw->get_ElapsedTimeSec(&elapsed);
    int32_t passes = 0;
    detailed->get_Passes(&passes);
    BSTR text = nullptr;
    raw->get_TimeStamp(&text);
    const std::string timeStamp = TextOf(text);
    text = nullptr;
    detailed->get_FailuresSummary(&text);
    const std::string failures = TextOf(text);
    text = nullptr;
    detailed->get_XMLSummary(0, &text);
    const std::string detailedXml = TextOf(text);
    text = nullptr;
    InterfacePtr<IPersistXML, &IID_IPersistXML>(raw)->SaveXML(0, &text);
    const std::string rawXml = TextOf(text);
    const std::pair<const char*, std::string> entries[] = {
        {"Source", "Ferrulix"},
        {"Microns Per Pixel", Number(umPerPixel)},
        {"AcquisitionDevice", EngineText(engine, &IInspectFiber2::get_AcquisitionDevice)},
        {"Microscope", EngineText(engine, &IInspectFiber2::get_Microscope)},
        {"Magnification", EngineText(engine, &IInspectFiber2::get_Magnification)},
        {"FiberKind", EngineText(engine, &IInspectFiber2::get_FiberKind)},
        {"Sensor", EngineText(engine, &IInspectFiber2::get_Sensor)},
        {"ProfileName", profileName},
        {"InspectionResult", passes ? "pass" : "fail"},
        {"TimeStamp", timeStamp},
        {"Inspection Failures", failures},
        {"DetailedInspectionResultXML", detailedXml},
        {"RawInspectionResultXML", rawXml},
        {"ElapsedTimeSec", Number(elapsed)},
    };
    for (const auto& e : entries)
        png->PushtEXt(e.first, e.second.c_str());
    PersistStreamInitPtr persist(detailed);
    if (persist) {
        InterfacePtr<IStream, &IID_IStream> overlay(static_cast<IStream*>(CMemoryStream::CreateOutputStream()));
        CPersistLittleEndian<_GUID>::Write(overlay, CLSID_DetailedInspectionResult);
        if (persist->Save(overlay, 0) == S_OK) {
            _LARGE_INTEGER start;
            start.QuadPart = 0;
            overlay->Seek(start, STREAM_SEEK_SET, nullptr);
            png->PushzbIn("Picture Overlay", overlay);
        }
    }
    _bstr_t outputPath(output.c_str());
    if (png->SaveToPng(outputPath) != S_OK) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], output.c_str());
        return 1;
    }
    for (int i = 0; i < 12; ++i) {
        InterfacePtr<IGraphicOverlay, &IID_IGraphicOverlay> overlay;
        raw->get_GraphicOverlayPassFail(i, &overlay);
        if (overlay)
            Dump(outputDir + "/Test_BufPassFail_" + std::to_string(i) + ".raw", overlay);
    }
    std::printf("Main: dSaveTime=%gs\n", watch.Interval());
    return 0;
}
