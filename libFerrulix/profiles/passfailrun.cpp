// PassFailAPI_Exec: one pass/fail inspection of one grey frame under the current profile and
// calibration factor, handing back the detailed and raw XML texts and the pass/fail mask.
#include "profiles/passfailapi.h"
#include "profiles/profilehelpers_p.h"

#include "binary/bitmap.h"
#include "profiles/detailedresult.h"
#include "image/imageinterfaces.h"
#include "endface/fiberengine.h"
#include "profiles/endfaceprofile.h"
#include "profiles/passfailstate.h"
#include "runtime/log.h"
#include "profiles/rawresult.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Largest frame accepted, in bytes of the padded copy (the image object's own limit is 2 GiB).
const int64_t kMaxFrameBytes = int64_t(1) << 28;

typedef InterfacePtr<IInspectFiber2, &IID_IInspectFiber2> EnginePtr;

// One configuration line of the log: the label, the value in the stream's default notation and
// whether the default was kept.
template <class T>
void LogNumber(const char* label, T value, bool own)
{
    if (!ferrulixlog::Enabled())
        return;
    std::ostringstream line;
    line << label << value << (own ? "" : " (Default value)");
    ferrulixlog::Line(line.str());
}

// One text setting: the default, replaced by the profile's value when it has one; logged as the
// engine reads it back.
void SetText(IInspectFiber2* engine, int32_t (IInspectFiber2::*put)(BSTR), int32_t (IInspectFiber2::*get)(BSTR*),
             const char* fallback, const std::string* value, const char* label)
{
    const bool own = value && !value->empty();
    _bstr_t text(own ? value->c_str() : fallback);
    (engine->*put)(text);
    BSTR back = nullptr;
    (engine->*get)(&back);
    ferrulixlog::Line(label + TextOf(back) + (own ? "" : " (Default value)"));
}

void SetNumber(IInspectFiber2* engine, int32_t (IInspectFiber2::*put)(double), int32_t (IInspectFiber2::*get)(double*),
               double fallback, bool own, double value, const char* label)
{
    (engine->*put)(own ? value : fallback);
    double back = 0;
    (engine->*get)(&back);
    LogNumber(label, back, own);
}

void SetFlag(IInspectFiber2* engine, int32_t (IInspectFiber2::*put)(int32_t), int32_t (IInspectFiber2::*get)(int32_t*),
             bool own, int32_t value, const char* label)
{
    (engine->*put)(own ? value : 0);
    int32_t back = 0;
    (engine->*get)(&back);
    LogNumber(label, back, own);
}

void Configure(IInspectFiber2* engine, IInspectionProfile* profile)
{
    auto text = [&](int32_t (IInspectionProfile::*get)(BSTR*), std::string* out) {
        BSTR value = nullptr;
        const bool ok = (profile->*get)(&value) == S_OK;
        *out = ok ? TextOf(value) : (SysFreeString(value), std::string());
        return out;
    };
    std::string device, microscope, magnification, sensor;
    SetText(engine, &IInspectFiber2::put_AcquisitionDevice, &IInspectFiber2::get_AcquisitionDevice, "USB2",
            text(&IInspectionProfile::get_AcquisitionDevice, &device), "get_AcquisitionDevice : ");
    SetText(engine, &IInspectFiber2::put_Microscope, &IInspectFiber2::get_Microscope, "PELK",
            text(&IInspectionProfile::get_Microscope, &microscope), "get_Microscope : ");
    char kind[64];
    const bool ownKind = PassFailAPI_GetProfileValue("FiberKind", kind, sizeof kind) == 1;
    const std::string kindText = ownKind ? kind : "";
    SetText(engine, &IInspectFiber2::put_FiberKind, &IInspectFiber2::get_FiberKind, "Simplex", &kindText,
            "get_FiberKind : ");
    SetText(engine, &IInspectFiber2::put_Magnification, &IInspectFiber2::get_Magnification, "High",
            text(&IInspectionProfile::get_Magnification, &magnification), "get_Magnification : ");
    SetText(engine, &IInspectFiber2::put_Sensor, &IInspectFiber2::get_Sensor, "UI148x-M",
            text(&IInspectionProfile::get_Sensor, &sensor), "get_Sensor : ");
    double v = 0;
    bool own = profile->get_CoreDiameterUM(&v) == S_OK && v != 0;
    SetNumber(engine, &IInspectFiber2::put_CoreDiameterUM, &IInspectFiber2::get_CoreDiameterUM, 9.0, own, v,
              "get_CoreDiameterUM : ");
    own = profile->get_CladdingDiameterUM(&v) == S_OK && v != 0;
    SetNumber(engine, &IInspectFiber2::put_CladdingDiameterUM, &IInspectFiber2::get_CladdingDiameterUM, 125.0, own,
              v, "get_CladdingDiameterUM : ");
    const double factor = passfail::CalibrationFactor();
    SetNumber(engine, &IInspectFiber2::put_UMPerPixel, &IInspectFiber2::get_UMPerPixel, 0.56, factor != 0, factor,
              "get_UMPerPixel : ");
    int32_t flag = 0;
    own = profile->get_FindScratches(&flag) == S_OK;
    SetFlag(engine, &IInspectFiber2::put_FindScratches, &IInspectFiber2::get_FindScratches, own, flag,
            "get_FindScratches : ");
    own = profile->get_FindDarkScratches(&flag) == S_OK;
    SetFlag(engine, &IInspectFiber2::put_FindDarkScratches, &IInspectFiber2::get_FindDarkScratches, own, flag,
            "get_FindDarkScratches : ");
    ScratchSensitivityType step = 0;
    own = profile->get_ScratchSensitivity(&step) == S_OK && step >= 0 && step <= 9;
    engine->put_ScratchSensitivity(own ? step / 9.0 : 5.0 / 9.0);
    engine->get_ScratchSensitivity(&v);
    LogNumber("get_ScratchSensitivity : ", int(v * 9), own);
    own = profile->get_CladdingDirtSensitivity(&v) == S_OK && v != 0;
    SetNumber(engine, &IInspectFiber2::put_CladdingDirtSensitivity, &IInspectFiber2::get_CladdingDirtSensitivity,
              0.5, own, v, "get_CladdingDirtSensitivity : ");
    own = profile->get_CladdingChipSensitivity(&v) == S_OK && v != 0;
    SetNumber(engine, &IInspectFiber2::put_CladdingChipSensitivity, &IInspectFiber2::get_CladdingChipSensitivity,
              0.5, own, v, "get_CladdingChipSensitivity : ");
    own = profile->get_FerruleDirtSensitivity(&v) == S_OK && v != 0;
    SetNumber(engine, &IInspectFiber2::put_FerruleDirtSensitivity, &IInspectFiber2::get_FerruleDirtSensitivity, 0.5,
              own, v, "get_FerruleDirtSensitivity : ");
}

// Why the last run gave no result (PassFailAPI_GetLastExecError).
int lastExecError = -1;

// A disc of the smallest size the profile limits must keep at least this share of its contrast
// under the image's blur to be seen: a pit of 72 grey levels then still stands out by the
// particle contrast of the factory table (12). For a Gaussian blur of spread s a disc of radius a
// keeps 1 - exp(-a^2 / (2 s^2)) of its contrast at its middle.
const double kLeastContrastKept = 1.0 / 6.0;

// The least size of defect a rule that counts every defect, or takes none, must see
// (micrometres): the standard's tables count no defect below 2 um anywhere ("no limit < 2 um").
const double kSmallestCountedDefectUM = 2.0;

// The smallest diameter (micrometres) of defect, dirt or chip that a rule of the profile must
// see: a largest size allowed, the least size that a count limit counts ("5 from 2 to 5 um"),
// and for a zone that takes none at all (a largest size of 0) or counts every one of any size
// ("4 <= 5 um", counted from 0) the least size counted, kSmallestCountedDefectUM; 0 when no rule
// limits one.
double SmallestLimitedDefectUM(IInspectionProfile* profile)
{
    InterfacePtr<IInspectionCriteria, &IID_IInspectionCriteria> criteria;
    if (profile->get_InspectionCriteria(&criteria) != S_OK || !criteria)
        return 0.0;
    int32_t zones = 0;
    if (criteria->get_NumberOfInspectionZones(&zones) != S_OK)
        return 0.0;
    double smallest = 0.0;
    auto take = [&smallest](double v) {
        if (v > 0.0 && v < 1e300 && (smallest == 0.0 || v < smallest))
            smallest = v;
    };
    for (int32_t i = 0; i < zones; ++i) {
        InterfacePtr<IInspectionZone, &IID_IInspectionZone> zone;
        if (criteria->get_InspectionZone(i, &zone) != S_OK || !zone)
            continue;
        // per kind: its largest size, the count of it, the size the count counts from
        struct Rule {
            int32_t (IInspectionZone::*largest)(double*);
            int32_t (IInspectionZone::*count)(int32_t*);
            int32_t (IInspectionZone::*least)(double*);
        };
        const Rule rules[] = {
            {&IInspectionZone::get_MaximumDefectDiameterUM, &IInspectionZone::get_MaximumNumberOfDefectParticles,
             &IInspectionZone::get_MinimumDefectDiameterUM},
            {&IInspectionZone::get_MaximumDirtDiameterUM, &IInspectionZone::get_MaximumNumberOfDirtParticles,
             &IInspectionZone::get_MinimumDirtDiameterUM},
            {&IInspectionZone::get_MaximumChipDiameterUM, &IInspectionZone::get_MaximumNumberOfChipParticles,
             &IInspectionZone::get_MinimumChipDiameterUM}};
        for (const Rule& rule : rules) {
            double largest = 0.0, least = 0.0;
            int32_t count = 0;
            const bool sized = (zone->*rule.largest)(&largest) == S_OK;
            const bool counted = (zone->*rule.count)(&count) == S_OK;
            const bool from = (zone->*rule.least)(&least) == S_OK && least > 0.0;
            if (sized)
                take(largest > 0.0 ? largest : kSmallestCountedDefectUM);
            if (counted)
                take(from ? least : kSmallestCountedDefectUM);
        }
    }
    return smallest;
}

// The widest blur (pixels) at which the profile's smallest limited defect (*smallest, um) is
// still seen at the engine's scale; false where no rule limits one or the scale is not known.
bool WidestJudgedBlur(IInspectionProfile* profile, IInspectFiber2* engine, double* widest, double* smallest)
{
    double umPerPixel = 0.0;
    if (engine->get_UMPerPixel(&umPerPixel) != S_OK || !(umPerPixel > 0.0))
        return false;
    *smallest = SmallestLimitedDefectUM(profile);
    if (!(*smallest > 0.0))
        return false;
    const double radius = *smallest / 2.0 / umPerPixel;
    *widest = radius / std::sqrt(-2.0 * std::log(1.0 - kLeastContrastKept));
    return true;
}

// True when a blur of this spread (pixels) is too wide for the profile's smallest limited defect
// to be seen at the engine's scale: such a face gets no verdict.
bool TooBlurred(double spread, IInspectionProfile* profile, IInspectFiber2* engine)
{
    if (!(spread > 0.0))
        return false;
    double widest = 0.0, smallest = 0.0;
    if (!WidestJudgedBlur(profile, engine, &widest, &smallest))
        return false;
    ferrulixlog::Line("blur spread " + std::to_string(spread) + " px, at most " + std::to_string(widest) +
                      " px for a defect of " + std::to_string(smallest) + " um");
    return spread > widest;
}

// The same for the raw result's blur.
bool TooBlurred(IInspectionResult* raw, IInspectionProfile* profile, IInspectFiber2* engine)
{
    double spread = 0.0;
    InterfacePtr<IPropertyBag, &IID_IPropertyBag> bag(raw);
    if (!bag || CBag<double>::Read(bag, "BlurSpreadPix", spread) != 0)
        return false;
    return TooBlurred(spread, profile, engine);
}

} // namespace

int PassFailAPI_GetLastExecError(void)
{
    return lastExecError;
}

int PassFailAPI_Exec(int width, int height, int bytesPerPixel, const void* pixels, unsigned char* mask,
                     char** detailedXml, char** rawXml)
{
    lastExecError = -1;
    try {
        IInspectionProfile* profile = passfail::CurrentProfile();
        if (!pixels || !profile)
            return 0;
        // The frame's size is the caller's word: refuse what no frame can be before reading it.
        if (width < 1 || height < 1 || (bytesPerPixel != 1 && bytesPerPixel != 2))
            return 0;
        const int64_t row = int64_t(width) * bytesPerPixel;
        const int64_t stride = (row + 3) / 4 * 4;
        if (stride * height > kMaxFrameBytes)
            return 0;
        // The image's rows are padded to four bytes; the frame's are not: copy row by row, the
        // padding cleared (every byte is written once, none twice).
        std::unique_ptr<unsigned char[]> copy(new unsigned char[size_t(stride * height)]);
        for (int y = 0; y < height; ++y) {
            unsigned char* to = copy.get() + int64_t(y) * stride;
            std::memcpy(to, static_cast<const unsigned char*>(pixels) + int64_t(y) * row, size_t(row));
            std::memset(to + row, 0, size_t(stride - row));
        }
        InterfacePtr<IImageVPAExPlus, &IID_IImageVPAExPlus> image(CLSID_FiberImage);
        if (!image || image->AttachBuffer(copy.get(), width, height, 1, 8 * bytesPerPixel, 0) != S_OK) {
            std::fprintf(stderr, "AttachBuffer echoue\n");
            return 0;
        }
        EnginePtr engine(CLSID_InspectFiber2);
        if (!engine)
            return 0;
        Configure(engine, profile);
        // The engine ends a face too blurred to be judged (below) after its edge.
        double widest = 0.0, smallest = 0.0;
        CInspectFiber2* own = dynamic_cast<CInspectFiber2*>(static_cast<IInspectFiber2*>(engine));
        if (own && WidestJudgedBlur(profile, engine, &widest, &smallest) && widest > 0.0)
            own->put_LargestJudgedBlur(widest);
        ferrulixlog::Line("Main: before Exec");
        const int32_t status = engine->Exec(image, 2);
        ferrulixlog::Line("Main: after Exec");
        if (status != S_OK) {
            if (status == S_FALSE)
                lastExecError = -2;
            // a glass partly out of the light is no more to be judged than one out of focus
            else if (status == IInspectFiber2::kPartlyUnlit)
                lastExecError = -6;
            // a lit glass without a core or a ring seen is out of focus when its edge is blurred
            // beyond what the profile can judge; else no fiber told from an empty bore or a cap
            // (and one whose edge is blurred beyond what the profile judges: out of focus)
            else if (status == IInspectFiber2::kRefusedBlurred || status == CInspectFiber2::kBeyondBlurLimit) {
                double spread = 0.0;
                lastExecError = engine->get_RefusedGlassBlur(&spread) == S_OK && TooBlurred(spread, profile, engine) ? -6 : -2;
            }
            return 0;
        }
        InterfacePtr<IInspectionResult, &IID_IInspectionResult> raw;
        if (engine->get_InspectionResult(&raw) != S_OK || !raw)
            return 0;
        // A face too blurred for the smallest defect the profile limits gets no verdict: a PASS
        // would say that what cannot be seen is not there.
        if (TooBlurred(raw, profile, engine)) {
            lastExecError = -6;
            return 0;
        }
        const int done = passfail::JudgeAndReport(raw, profile, width, height, mask, detailedXml, rawXml);
        if (done)
            lastExecError = 0;
        return done;
    } catch (...) {
        return 0;
    }
}
