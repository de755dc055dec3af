// The tuning tables of the end-face analysis, read from "Sensitivity.xml" in the configuration
// directory at every inspection.
//
// The file holds "TableEntry" elements keyed by the attributes "AcquisitionDevice",
// "Microscope", "Magnification", "FiberKind" and "Sensor"; their value elements carry the value
// as text, most of them once per sensitivity level ("Level" = "1", "5" or "10"; absent or empty:
// every level). Every entry that fits the engine's keys is read in document order, so the last
// matching value wins; a value no entry gives keeps its default (0 or false). A missing or
// broken file leaves the defaults (and what was read before the error), without a message.
#pragma once

#include "runtime/bstr.h"
#include "runtime/cstring.h"
#include "runtime/expatimpl.h"
#include "ferrulix_export.h"

#include <cstdint>
#include <vector>

class FERRULIX_EXPORT CParseSensitivity : public CExpatImplEx<CParseSensitivity>
{
public:
    CParseSensitivity(const char *acquisitionDevice, const char *microscope, const char *magnification,
                      const char *fiberKind, const char *sensor, double scratchSensitivity,
                      double claddingDirtSensitivity, double claddingChipSensitivity, double ferruleDirtSensitivity);
    ~CParseSensitivity() override;

    // The nearest of 0, 0.5 and 1 as its level name "1", "5" or "10"; NaN gives "1".
    static int32_t SensitivityToLevel(double sensitivity, _bstr_t &level);
    // True when the POSIX basic regular expression matches somewhere in the text.
    static bool RegExMatch(const char *pattern, const char *text);

    void OnStartElement(const char *name, const char **attributes);
    void OnCharacterData(const char *text, int length);
    void OnEndElement(const char *name);

    bool PitChipSubtraction = false;
    int32_t ClutterDilationSize = 0;
    double Smoothing = 0.0;
    double ThresholdingParameter = 0.0;
    double Phase1EdgeTimeConstant = 0.0;
    double Phase1Threshold = 0.0;
    double OrganizationalAgreement = 0.0;
    double DensityWindowLength = 0.0;
    double DensityWindowLengthUM = 0.0;
    double RequiredDensity = 0.0;
    double AngularAgreement = 0.0;
    // The scratch level is "10": scratches keep their whole chord.
    bool TopScratchLevel = false;
    double CladdingDirtContrast = 0.0;
    double CladdingChipContrast = 0.0;
    double FerruleDirtContrast = 0.0;
    bool ReportScratchQuality = false;
    bool ReportScratchWidth = false;
    bool PreFilter = false;

private:
    enum Group { ScratchGroup, CladdingDirtGroup, CladdingChipGroup, FerruleDirtGroup, NoGroup };
    static Group GroupOf(const char *name);

    _bstr_t m_acquisitionDevice, m_microscope, m_magnification, m_fiberKind, m_sensor;
    bool m_entryMatches = false;
    _bstr_t m_levels[4];
    bool m_levelMatches = false;
    std::vector<CString> m_elements;
};

class FERRULIX_EXPORT CParseBallLensSensitivity : public CExpatImplEx<CParseBallLensSensitivity>
{
public:
    CParseBallLensSensitivity(const char *acquisitionDevice, const char *microscope, const char *magnification,
                              const char *fiberKind, const char *sensor, double dirtSensitivity);
    ~CParseBallLensSensitivity() override;

    static int32_t SensitivityToLevel(double sensitivity, _bstr_t &level);

    void OnStartElement(const char *name, const char **attributes);
    void OnCharacterData(const char *text, int length);
    void OnEndElement(const char *name);

    double DirtContrast = 0.0;
    bool PreFilter = false;

private:
    _bstr_t m_acquisitionDevice, m_microscope, m_magnification, m_fiberKind, m_sensor;
    bool m_entryMatches = false;
    _bstr_t m_level;
    bool m_levelMatches = false;
    std::vector<CString> m_elements;
};
