#include "defects/sensitivity.h"

#include "runtime/configlocation.h"
#include "runtime/productid.h"

#include <cmath>
#include <cstring>
#include <regex.h>
#include <sstream>
#include <string>

namespace {

const char kFileName[] = "Sensitivity.xml";

bool Same(const char *a, const char *b)
{
    return std::strcmp(a, b) == 0;
}

// A key fits when equal or when either side is empty.
bool Fits(const char *entry, const _bstr_t &engine)
{
    return !*entry || engine.length() == 0 || Same(entry, engine.text());
}

const char *Attribute(const char **attributes, const char *name)
{
    if (!attributes)
        return "";
    for (const char **pair = attributes; pair[0] && pair[1]; pair += 2)
        if (Same(pair[0], name))
            return pair[1];
    return "";
}

bool LevelFits(const char **attributes, const _bstr_t &level)
{
    const char *value = Attribute(attributes, "Level");
    return !*value || level.length() == 0 || Same(value, level.text());
}

// Standard stream extraction of the whole text (a failed extraction gives 0).
template <class T>
T Read(const char *text, int length)
{
    std::istringstream in(std::string(text, size_t(length)));
    T value = T();
    in >> value;
    return value;
}

int32_t LevelOf(double sensitivity, _bstr_t &level)
{
    try {
        int name = 1;
        double best = std::fabs(sensitivity);
        if (std::fabs(sensitivity - 0.5) < best) {
            name = 5;
            best = std::fabs(sensitivity - 0.5);
        }
        if (std::fabs(sensitivity - 1.0) < best)
            name = 10;
        CString text;
        text.Format("%d", name);
        level = static_cast<const char *>(text);
        return 0;
    } catch (int32_t) {
        return E_FAIL;
    }
}

} // namespace

CParseSensitivity::CParseSensitivity(const char *acquisitionDevice, const char *microscope, const char *magnification,
                                     const char *fiberKind, const char *sensor, double scratchSensitivity,
                                     double claddingDirtSensitivity, double claddingChipSensitivity,
                                     double ferruleDirtSensitivity)
{
    try {
        m_acquisitionDevice = acquisitionDevice;
        m_microscope = microscope;
        m_magnification = magnification;
        m_fiberKind = fiberKind;
        m_sensor = sensor;
        SensitivityToLevel(scratchSensitivity, m_levels[ScratchGroup]);
        SensitivityToLevel(claddingDirtSensitivity, m_levels[CladdingDirtGroup]);
        SensitivityToLevel(claddingChipSensitivity, m_levels[CladdingChipGroup]);
        SensitivityToLevel(ferruleDirtSensitivity, m_levels[FerruleDirtGroup]);
        TopScratchLevel = Same(m_levels[ScratchGroup].text(), "10");
        const CString path = LocateConfigFile(kFileName);
        Load(path);
    } catch (int32_t) {
    }
}

CParseSensitivity::~CParseSensitivity() = default;

int32_t CParseSensitivity::SensitivityToLevel(double sensitivity, _bstr_t &level)
{
    return LevelOf(sensitivity, level);
}

bool CParseSensitivity::RegExMatch(const char *pattern, const char *text)
{
    regex_t expression;
    if (regcomp(&expression, pattern, REG_NOSUB) != 0)
        return false;
    const bool matched = regexec(&expression, text, 0, nullptr, 0) == 0;
    regfree(&expression);
    return matched;
}

CParseSensitivity::Group CParseSensitivity::GroupOf(const char *name)
{
    static const char *const scratch[] = {"Smoothing",       "ThresholdingParameter",   "Phase1EdgeTimeConstant",
                                          "Phase1Threshold", "OrganizationalAgreement", "DensityWindowLength",
                                          "DensityWindowLengthUM", "RequiredDensity",   "AngularAgreement",
                                          "ClutterDilationSize"};
    for (const char *s : scratch)
        if (Same(name, s))
            return ScratchGroup;
    if (Same(name, "CladdingDirtContrast"))
        return CladdingDirtGroup;
    if (Same(name, "CladdingChipContrast"))
        return CladdingChipGroup;
    if (Same(name, "FerruleDirtContrast"))
        return FerruleDirtGroup;
    return NoGroup;
}

void CParseSensitivity::OnStartElement(const char *name, const char **attributes)
{
    m_elements.push_back(CString(name));
    if (Same(name, "TableEntry")) {
        m_entryMatches = false;
        const char *microscope = Attribute(attributes, "Microscope");
        const char *kind = Attribute(attributes, "FiberKind");
        const bool microscopeFits =
            Fits(microscope, m_microscope) || RegExMatch(microscope, m_microscope.text());
        const bool kindFits =
            Fits(kind, m_fiberKind) || CFiberKindType::CustomSimplexMatch(m_fiberKind.text(), kind);
        m_entryMatches = Fits(Attribute(attributes, "AcquisitionDevice"), m_acquisitionDevice) && microscopeFits &&
                         Fits(Attribute(attributes, "Magnification"), m_magnification) && kindFits &&
                         Fits(Attribute(attributes, "Sensor"), m_sensor);
        return;
    }
    const Group group = GroupOf(name);
    if (group != NoGroup) {
        m_levelMatches = false;
        m_levelMatches = LevelFits(attributes, m_levels[group]);
    }
}

void CParseSensitivity::OnCharacterData(const char *text, int length)
{
    if (m_elements.empty() || !m_entryMatches)
        return;
    const char *e = m_elements.back();
    if (Same(e, "PitChipSubtraction"))
        PitChipSubtraction = Read<bool>(text, length);
    else if (Same(e, "ReportScratchQuality"))
        ReportScratchQuality = Read<bool>(text, length);
    else if (Same(e, "ReportScratchWidth"))
        ReportScratchWidth = Read<bool>(text, length);
    else if (Same(e, "PreFilter"))
        PreFilter = Read<bool>(text, length);
    else if (!m_levelMatches)
        return;
    else if (Same(e, "ClutterDilationSize"))
        ClutterDilationSize = Read<int32_t>(text, length);
    else {
        struct Field
        {
            const char *name;
            double *value;
        };
        const Field fields[] = {{"Smoothing", &Smoothing},
                                {"ThresholdingParameter", &ThresholdingParameter},
                                {"Phase1EdgeTimeConstant", &Phase1EdgeTimeConstant},
                                {"Phase1Threshold", &Phase1Threshold},
                                {"OrganizationalAgreement", &OrganizationalAgreement},
                                {"DensityWindowLength", &DensityWindowLength},
                                {"DensityWindowLengthUM", &DensityWindowLengthUM},
                                {"RequiredDensity", &RequiredDensity},
                                {"AngularAgreement", &AngularAgreement},
                                {"CladdingDirtContrast", &CladdingDirtContrast},
                                {"CladdingChipContrast", &CladdingChipContrast},
                                {"FerruleDirtContrast", &FerruleDirtContrast}};
        for (const Field &f : fields)
            if (Same(e, f.name)) {
                *f.value = Read<double>(text, length);
                return;
            }
    }
}

void CParseSensitivity::OnEndElement(const char *)
{
    if (!m_elements.empty())
        m_elements.pop_back();
}

CParseBallLensSensitivity::CParseBallLensSensitivity(const char *acquisitionDevice, const char *microscope,
                                                     const char *magnification, const char *fiberKind,
                                                     const char *sensor, double dirtSensitivity)
{
    try {
        m_acquisitionDevice = acquisitionDevice;
        m_microscope = microscope;
        m_magnification = magnification;
        m_fiberKind = fiberKind;
        m_sensor = sensor;
        SensitivityToLevel(dirtSensitivity, m_level);
        const CString path = LocateConfigFile(kFileName);
        Load(path);
    } catch (int32_t) {
    }
}

CParseBallLensSensitivity::~CParseBallLensSensitivity() = default;

int32_t CParseBallLensSensitivity::SensitivityToLevel(double sensitivity, _bstr_t &level)
{
    return LevelOf(sensitivity, level);
}

void CParseBallLensSensitivity::OnStartElement(const char *name, const char **attributes)
{
    m_elements.push_back(CString(name));
    if (Same(name, "TableEntry")) {
        m_entryMatches = Fits(Attribute(attributes, "AcquisitionDevice"), m_acquisitionDevice) &&
                         Fits(Attribute(attributes, "Microscope"), m_microscope) &&
                         Fits(Attribute(attributes, "Magnification"), m_magnification) &&
                         Fits(Attribute(attributes, "FiberKind"), m_fiberKind) &&
                         Fits(Attribute(attributes, "Sensor"), m_sensor);
    } else if (Same(name, "DirtContrast")) {
        m_levelMatches = LevelFits(attributes, m_level);
    }
}

void CParseBallLensSensitivity::OnCharacterData(const char *text, int length)
{
    if (m_elements.empty() || !m_entryMatches)
        return;
    const char *e = m_elements.back();
    if (Same(e, "PreFilter"))
        PreFilter = Read<bool>(text, length);
    else if (Same(e, "DirtContrast") && m_levelMatches)
        DirtContrast = Read<double>(text, length);
}

void CParseBallLensSensitivity::OnEndElement(const char *)
{
    if (!m_elements.empty())
        m_elements.pop_back();
}
