#include "profiles/passfailapi.h"
#include "runtime/log.h"

#include "runtime/configlocation.h"
#include "runtime/filestream.h"
#include "profiles/endfaceprofile.h"
#include "profiles/passfailstate.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

typedef InterfacePtr<IInspectionProfile, &IID_IInspectionProfile> ProfilePtr;

ProfilePtr& CurrentProfile()
{
    static ProfilePtr* profile = new ProfilePtr();
    return *profile;
}

double calibration = 0.0;

// Writes text cut to outLen - 1 characters; false when there is no room at all.
bool Write(char* out, int outLen, const std::string& text)
{
    if (!out || outLen <= 0)
        return false;
    const size_t n = std::min(text.size(), size_t(outLen - 1));
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return true;
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    char buffer[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    return buffer;
}

bool SameKey(const char* key, const char* name)
{
    return std::strcmp(key, name) == 0;
}

InterfacePtr<IInspectionCriteria, &IID_IInspectionCriteria> Criteria()
{
    InterfacePtr<IInspectionCriteria, &IID_IInspectionCriteria> criteria;
    if (CurrentProfile())
        CurrentProfile()->get_InspectionCriteria(&criteria);
    return criteria;
}

__attribute__((constructor)) void LibEntry()
{
    ferrulixlog::Line("Coucou");
}

__attribute__((destructor)) void LibExit()
{
    ferrulixlog::Line("Bye");
}

} // namespace

IInspectionProfile* passfail::CurrentProfile()
{
    return ::CurrentProfile();
}

double passfail::CalibrationFactor()
{
    return calibration;
}

intptr_t PassFailAPI_SetConfigLocation(const char* directory)
{
    const CString& stored = SetConfigLocation(directory);
    return reinterpret_cast<intptr_t>(&stored);
}

int PassFailAPI_LoadProfile(const char* path)
{
    try {
        const char* shown = path ? path : "";
        InterfacePtr<IPersistStreamInit, &IID_IPersistStreamInit> profile(CLSID_InspectionProfile);
        InterfacePtr<IStream, &IID_IStream> stream(path ? static_cast<IStream*>(CFileStream::CreateInputStream(path))
                                                        : nullptr);
        if (!profile || !stream) {
            std::fprintf(stderr, "LoadProfile: Error opening :%s\n", shown);
            return 0;
        }
        calibration = 0.0;
        if (profile->Load(stream) != S_OK) {
            std::fprintf(stderr, "LoadProfile: Error reading :%s\n", shown);
            return 0;
        }
        ::CurrentProfile() = ProfilePtr(profile);
        return 1;
    } catch (...) {
        return 0;
    }
}

int PassFailAPI_UpdateProfile(const char* key, ...)
{
    if (!key)
        return 0;
    va_list arguments;
    va_start(arguments, key);
    int result = 0;
    if (SameKey(key, "UMPerPixel")) {
        calibration = va_arg(arguments, double);
        result = 1;
    } else {
        typedef int32_t (IInspectionProfile::*Setter)(BSTR);
        const struct {
            const char* name;
            Setter setter;
        } setters[] = {{"AcquisitionDevice", &IInspectionProfile::put_AcquisitionDevice},
                       {"Microscope", &IInspectionProfile::put_Microscope},
                       {"Magnification", &IInspectionProfile::put_Magnification},
                       {"Sensor", &IInspectionProfile::put_Sensor}};
        for (const auto& s : setters) {
            if (!SameKey(key, s.name))
                continue;
            const char* text = va_arg(arguments, const char*);
            if (::CurrentProfile()) {
                _bstr_t value(text);
                (static_cast<IInspectionProfile*>(::CurrentProfile())->*s.setter)(value);
                result = 1;
            }
        }
    }
    va_end(arguments);
    return result;
}

int PassFailAPI_GetProfileValue(const char* key, char* out, int outLen)
{
    try {
        ProfilePtr& profile = ::CurrentProfile();
        if (!key || !profile || !out || outLen <= 0)
            return 0;
        int result = 0;
        int32_t n = 0;
        double v = 0;
        if (SameKey(key, "FiberKind")) {
            static const char* const names[] = {"Simplex", "Ribbon", "Jewel", "BallLens", "Custom", "E2000", "FlatLens", "SFP"};
            if (profile->get_FiberKind(&n) == S_OK && n >= 0 && n <= 7)
                result = Write(out, outLen, names[n]);
        }
        typedef int32_t (IInspectionProfile::*RealGetter)(double*);
        const struct {
            const char* name;
            RealGetter getter;
        } reals[] = {{"CladdingDiam", &IInspectionProfile::get_CladdingDiameterUM},
                     {"CoreDiam", &IInspectionProfile::get_CoreDiameterUM},
                     {"CladdingDirtSensitivity", &IInspectionProfile::get_CladdingDirtSensitivity},
                     {"CladdingChipSensitivity", &IInspectionProfile::get_CladdingChipSensitivity},
                     {"FerruleDirtSensitivity", &IInspectionProfile::get_FerruleDirtSensitivity}};
        for (const auto& r : reals)
            if (SameKey(key, r.name) && (static_cast<IInspectionProfile*>(profile)->*r.getter)(&v) == S_OK && v != 0)
                result = Write(out, outLen, Format("%f", v));
        if (SameKey(key, "ScratchSensitivity") && profile->get_ScratchSensitivity(&n) == S_OK && n >= 0 && n <= 9)
            result = Write(out, outLen, Format("%d", n));
        if (SameKey(key, "FindScratches") && profile->get_FindScratches(&n) == S_OK)
            result = Write(out, outLen, Format("%d", n));
        if (SameKey(key, "FindDarkScratches") && profile->get_FindDarkScratches(&n) == S_OK)
            result = Write(out, outLen, Format("%d", n));
        if (SameKey(key, "MaximumScratches") && profile->get_MaximumScratches(&n) == S_OK)
            result = Write(out, outLen, Format("%ld", long(n)));
        const bool saturation = SameKey(key, "MaxCoreSaturation"), epoxy = SameKey(key, "MaxEpoxyRingGap");
        if (saturation || epoxy) {
            InterfacePtr<IInspectionCriteria, &IID_IInspectionCriteria> criteria = Criteria();
            if (criteria) {
                const int32_t status = saturation ? criteria->get_MaximumCoreSaturationPercent(&v)
                                                  : criteria->get_MaximumEpoxyRingGapUM(&v);
                // A limit beyond the integer range is written at the range's end.
                const double clamped = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : v;
                if (status == S_OK)
                    result = Write(out, outLen, Format("%d", int(clamped)));
                else if (status == S_FALSE)
                    result = Write(out, outLen, saturation ? "100" : "9999");
            }
        }
        return result;
    } catch (...) {
        return 0;
    }
}

int PassFailAPI_GetProfileZoneValue(intptr_t zone, const char* key, char* out, int outLen)
{
    try {
        InterfacePtr<IInspectionCriteria, &IID_IInspectionCriteria> criteria = Criteria();
        if (!key || !criteria || !out || outLen <= 0)
            return 0;
        int result = 0;
        int32_t n = 0;
        if (SameKey(key, "NumberOfInspectionZones") && criteria->get_NumberOfInspectionZones(&n) == S_OK)
            result = Write(out, outLen, Format("%ld", long(n)));
        if (zone < 0 || zone >= intptr_t(INT_MAX))
            return result;
        InterfacePtr<IInspectionZone, &IID_IInspectionZone> z;
        int32_t count = 0;
        criteria->get_NumberOfInspectionZones(&count);
        // An index outside the zones answers nothing (asked quietly: no error line).
        if (int32_t(zone) >= count || criteria->get_InspectionZone(int32_t(zone), &z) != S_OK || !z)
            return result;
        IInspectionZone* p = z;

        if (SameKey(key, "ZoneName")) {
            BSTR name = nullptr;
            if (p->get_Name(&name) == S_OK && name && !name->empty())
                result = Write(out, outLen, *name);
            SysFreeString(name);
        }
        typedef int32_t (IInspectionZone::*RealGetter)(double*);
        typedef int32_t (IInspectionZone::*CountGetter)(int32_t*);
        enum Rule { Plain, Max, Min };
        const struct {
            const char* name;
            RealGetter getter;
            Rule rule;
        } reals[] = {
            {"ZoneInnerDiameter", &IInspectionZone::get_InnerDiameterUM, Plain},
            {"ZoneOuterDiameter", &IInspectionZone::get_OuterDiameterUM, Plain},
            {"ZoneMaxDirtDiam", &IInspectionZone::get_MaximumDirtDiameterUM, Max},
            {"ZoneMaxDirtArea", &IInspectionZone::get_MaximumDirtAreaUM2, Max},
            {"ZoneMaxSumDirtDiam", &IInspectionZone::get_MaximumDirtDiameterSumUM, Max},
            {"ZoneMaxSumDirtArea", &IInspectionZone::get_MaximumDirtAreaSumUM2, Max},
            {"ZoneMinDirtDiam", &IInspectionZone::get_MinimumDirtDiameterUM, Min},
            {"ZoneMinDirtArea", &IInspectionZone::get_MinimumDirtAreaUM2, Min},
            {"ZoneMaxChipExtent", &IInspectionZone::get_MaximumChipRadialExtentUM, Max},
            {"ZoneMaxChipDiam", &IInspectionZone::get_MaximumChipDiameterUM, Max},
            {"ZoneMaxChipArea", &IInspectionZone::get_MaximumChipAreaUM2, Max},
            {"ZoneMaxSumChipExtent", &IInspectionZone::get_MaximumChipRadialExtentSumUM, Max},
            {"ZoneMaxSumChipArea", &IInspectionZone::get_MaximumChipAreaSumUM2, Max},
            {"ZoneMaxSumChipDiam", &IInspectionZone::get_MaximumChipDiameterSumUM, Max},
            {"ZoneMinChipExtent", &IInspectionZone::get_MinimumChipRadialExtentUM, Min},
            {"ZoneMinChipArea", &IInspectionZone::get_MinimumChipAreaUM2, Min},
            {"ZoneMinChipDiam", &IInspectionZone::get_MinimumChipDiameterUM, Min},
            {"ZoneMaxDefectDiam", &IInspectionZone::get_MaximumDefectDiameterUM, Max},
            {"ZoneMaxSumDefectArea", &IInspectionZone::get_MaximumDefectAreaSumUM2, Max},
            {"ZoneMinDefectDiam", &IInspectionZone::get_MinimumDefectDiameterUM, Min},
            {"ZoneMaxScratchWidth", &IInspectionZone::get_MaximumScratchWidthUM, Max},
            {"ZoneMinScratchWidth", &IInspectionZone::get_MinimumScratchWidthUM, Min},
        };
        for (const auto& r : reals) {
            if (!SameKey(key, r.name))
                continue;
            double v = 0;
            const int32_t status = (p->*r.getter)(&v);
            if (r.rule == Plain) {
                if (status == S_OK)
                    result = Write(out, outLen, Format("%f", v));
            } else if (status == S_OK) {
                result = Write(out, outLen, Format("%f", v));
            } else if (status == S_FALSE) {
                result = Write(out, outLen, r.rule == Max ? "INF" : "0");
            } else {
                Write(out, outLen, "");
                result = 0;
            }
        }
        const struct {
            const char* name;
            CountGetter getter;
        } counts[] = {{"ZoneMaxNumDirt", &IInspectionZone::get_MaximumNumberOfDirtParticles},
                      {"ZoneMaxNumChip", &IInspectionZone::get_MaximumNumberOfChipParticles},
                      {"ZoneMaxNumDefect", &IInspectionZone::get_MaximumNumberOfDefectParticles},
                      {"ZoneMaxNumScratch", &IInspectionZone::get_MaximumNumberOfScratches}};
        for (const auto& c : counts) {
            if (!SameKey(key, c.name))
                continue;
            int32_t v = 0;
            const int32_t status = (p->*c.getter)(&v);
            if (status == S_OK)
                result = Write(out, outLen, Format("%ld", long(v)));
            else if (status == S_FALSE)
                result = Write(out, outLen, "1000000");
            else {
                Write(out, outLen, "");
                result = 0;
            }
        }
        return result;
    } catch (...) {
        return 0;
    }
}
