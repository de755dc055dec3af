// The interfaces of inspection profiles, criteria and zones, and the enumerations their
// records store. Strings are heap string handles (BSTR): a getter frees the handle it is given
// and stores a new copy that the caller frees.
#pragma once

#include "runtime/bstr.h"
#include "runtime/ids.h"
#include "runtime/unknown.h"

#include <cstdint>

// Where a zone is centred: 1 on the glass (cladding) centre, 2 on the hole centre. Other values
// are kept as they are.
typedef int32_t CenterType;
enum : int32_t { CenterGlass = 1, CenterHole = 2 };

// Coarse scratch sensitivity step, 0 to 9.
typedef int32_t ScratchSensitivityType;

// The fiber mode of profiles older than version 1.4: 1 is 62.5 um multimode, 2 is 50 um
// multimode, anything else single mode.
typedef int32_t LegacyFiberModeType;

class IInspectionResult;
class IInspectionZoneResult;
class IDetailedInspectionResult;

class IInspectionZone : public IUnknown {
public:
    virtual int32_t get_Name(BSTR* name) = 0;
    virtual int32_t put_Name(BSTR name) = 0;
    virtual int32_t Exec(IInspectionResult* result) = 0;
    virtual int32_t Exec2(IInspectionResult* result, IInspectionResult* reference) = 0;
    virtual int32_t get_InspectionZoneResult(IInspectionZoneResult** result) = 0;
    virtual int32_t get_InnerDiameterUM(double* value) = 0;
    virtual int32_t put_InnerDiameterUM(double value) = 0;
    virtual int32_t get_OuterDiameterUM(double* value) = 0;
    virtual int32_t put_OuterDiameterUM(double value) = 0;
    virtual int32_t get_MaximumDirtDiameterUM(double* value) = 0;
    virtual int32_t put_MaximumDirtDiameterUM(double value) = 0;
    virtual int32_t get_MaximumDirtAreaUM2(double* value) = 0;
    virtual int32_t put_MaximumDirtAreaUM2(double value) = 0;
    virtual int32_t get_MaximumDirtDiameterSumUM(double* value) = 0;
    virtual int32_t put_MaximumDirtDiameterSumUM(double value) = 0;
    virtual int32_t get_MaximumDirtAreaSumUM2(double* value) = 0;
    virtual int32_t put_MaximumDirtAreaSumUM2(double value) = 0;
    virtual int32_t get_MaximumNumberOfDirtParticles(int32_t* value) = 0;
    virtual int32_t put_MaximumNumberOfDirtParticles(int32_t value) = 0;
    virtual int32_t get_MinimumDirtDiameterUM(double* value) = 0;
    virtual int32_t put_MinimumDirtDiameterUM(double value) = 0;
    virtual int32_t get_MinimumDirtAreaUM2(double* value) = 0;
    virtual int32_t put_MinimumDirtAreaUM2(double value) = 0;
    virtual int32_t get_MaximumChipRadialExtentUM(double* value) = 0;
    virtual int32_t put_MaximumChipRadialExtentUM(double value) = 0;
    virtual int32_t get_MaximumChipDiameterUM(double* value) = 0;
    virtual int32_t put_MaximumChipDiameterUM(double value) = 0;
    virtual int32_t get_MaximumChipAreaUM2(double* value) = 0;
    virtual int32_t put_MaximumChipAreaUM2(double value) = 0;
    virtual int32_t get_MaximumChipRadialExtentSumUM(double* value) = 0;
    virtual int32_t put_MaximumChipRadialExtentSumUM(double value) = 0;
    virtual int32_t get_MaximumChipDiameterSumUM(double* value) = 0;
    virtual int32_t put_MaximumChipDiameterSumUM(double value) = 0;
    virtual int32_t get_MaximumChipAreaSumUM2(double* value) = 0;
    virtual int32_t put_MaximumChipAreaSumUM2(double value) = 0;
    virtual int32_t get_MaximumNumberOfChipParticles(int32_t* value) = 0;
    virtual int32_t put_MaximumNumberOfChipParticles(int32_t value) = 0;
    virtual int32_t get_MinimumChipRadialExtentUM(double* value) = 0;
    virtual int32_t put_MinimumChipRadialExtentUM(double value) = 0;
    virtual int32_t get_MinimumChipDiameterUM(double* value) = 0;
    virtual int32_t put_MinimumChipDiameterUM(double value) = 0;
    virtual int32_t get_MinimumChipAreaUM2(double* value) = 0;
    virtual int32_t put_MinimumChipAreaUM2(double value) = 0;
    virtual int32_t get_MaximumNumberOfScratches(int32_t* value) = 0;
    virtual int32_t put_MaximumNumberOfScratches(int32_t value) = 0;
    virtual int32_t get_MaximumScratchWidthUM(double* value) = 0;
    virtual int32_t put_MaximumScratchWidthUM(double value) = 0;
    virtual int32_t get_MinimumScratchWidthUM(double* value) = 0;
    virtual int32_t put_MinimumScratchWidthUM(double value) = 0;
    virtual int32_t get_MaximumDefectDiameterUM(double* value) = 0;
    virtual int32_t put_MaximumDefectDiameterUM(double value) = 0;
    virtual int32_t get_MaximumDefectAreaSumUM2(double* value) = 0;
    virtual int32_t get_MaximumNumberOfDefectParticles(int32_t* value) = 0;
    virtual int32_t put_MaximumNumberOfDefectParticles(int32_t value) = 0;
    virtual int32_t get_MinimumDefectDiameterUM(double* value) = 0;
    virtual int32_t put_MinimumDefectDiameterUM(double value) = 0;

protected:
    ~IInspectionZone() = default;
};

class IInspectionZoneAux : public IInspectionZone {
public:
    virtual int32_t get_Passes(int32_t* passes) = 0;
    virtual int32_t get_Center(CenterType* center) = 0;
    virtual int32_t put_Center(CenterType center) = 0;
    virtual int32_t get_OuterDiameterColor(uint32_t* colour) = 0;
    virtual int32_t put_OuterDiameterColor(uint32_t colour) = 0;
    virtual int32_t get_Unknown(IUnknown** object) = 0;
    virtual int32_t put_Unknown(IUnknown* object) = 0;
    virtual int32_t get_ActiveCriteria(int32_t* value) = 0;
    virtual int32_t put_ActiveCriteria(int32_t value) = 0;

protected:
    ~IInspectionZoneAux() = default;
};

class IInspectionCriteria : public IUnknown {
public:
    virtual int32_t get_Name(BSTR* name) = 0;
    virtual int32_t put_Name(BSTR name) = 0;
    virtual int32_t Exec(IInspectionResult* result) = 0;
    virtual int32_t Exec2(IInspectionResult* result, IInspectionResult* reference) = 0;
    virtual int32_t get_DetailedInspectionResult(IDetailedInspectionResult** result) = 0;
    virtual int32_t get_NumberOfInspectionZones(int32_t* count) = 0;
    virtual int32_t put_NumberOfInspectionZones(int32_t count) = 0;
    virtual int32_t get_InspectionZone(int32_t index, IInspectionZone** zone) = 0;
    virtual int32_t put_InspectionZone(int32_t index, IInspectionZone* zone) = 0;
    virtual int32_t get_MaximumEpoxyRingGapUM(double* value) = 0;
    virtual int32_t put_MaximumEpoxyRingGapUM(double value) = 0;
    virtual int32_t get_MaximumCoreSaturationPercent(double* value) = 0;
    virtual int32_t put_MaximumCoreSaturationPercent(double value) = 0;

protected:
    ~IInspectionCriteria() = default;
};

class IInspectionCriteriaAux : public IInspectionCriteria {
public:
    virtual int32_t get_Passes(int32_t* passes) = 0;
    virtual int32_t get_Unknown(IUnknown** object) = 0;
    virtual int32_t put_Unknown(IUnknown* object) = 0;
    virtual int32_t get_ActiveInspectionZone(int32_t* index) = 0;
    virtual int32_t put_ActiveInspectionZone(int32_t index) = 0;

protected:
    ~IInspectionCriteriaAux() = default;
};

class IInspectionProfile : public IUnknown {
public:
    virtual int32_t get_Name(BSTR* name) = 0;
    virtual int32_t put_Name(BSTR name) = 0;
    virtual int32_t get_ScratchSensitivity(ScratchSensitivityType* value) = 0;
    virtual int32_t put_ScratchSensitivity(ScratchSensitivityType value) = 0;
    virtual int32_t get_CladdingDirtSensitivity(double* value) = 0;
    virtual int32_t put_CladdingDirtSensitivity(double value) = 0;
    virtual int32_t get_CladdingChipSensitivity(double* value) = 0;
    virtual int32_t put_CladdingChipSensitivity(double value) = 0;
    virtual int32_t get_FerruleDirtSensitivity(double* value) = 0;
    virtual int32_t put_FerruleDirtSensitivity(double value) = 0;
    virtual int32_t get_AcquisitionDevice(BSTR* value) = 0;
    virtual int32_t put_AcquisitionDevice(BSTR value) = 0;
    virtual int32_t get_Microscope(BSTR* value) = 0;
    virtual int32_t put_Microscope(BSTR value) = 0;
    virtual int32_t get_Magnification(BSTR* value) = 0;
    virtual int32_t put_Magnification(BSTR value) = 0;
    virtual int32_t get_Sensor(BSTR* value) = 0;
    virtual int32_t put_Sensor(BSTR value) = 0;
    virtual int32_t get_FiberKind(int32_t* kind) = 0;
    virtual int32_t put_FiberKind(int32_t kind) = 0;
    virtual int32_t get_CoreDiameterUM(double* value) = 0;
    virtual int32_t put_CoreDiameterUM(double value) = 0;
    virtual int32_t get_CladdingDiameterUM(double* value) = 0;
    virtual int32_t put_CladdingDiameterUM(double value) = 0;
    virtual int32_t get_FindScratches(int32_t* value) = 0;
    virtual int32_t put_FindScratches(int32_t value) = 0;
    virtual int32_t get_FindDarkScratches(int32_t* value) = 0;
    virtual int32_t put_FindDarkScratches(int32_t value) = 0;
    virtual int32_t get_MaximumScratches(int32_t* value) = 0;
    virtual int32_t put_MaximumScratches(int32_t value) = 0;
    virtual int32_t get_InspectionCriteria(IInspectionCriteria** criteria) = 0;
    virtual int32_t put_InspectionCriteria(IInspectionCriteria* criteria) = 0;

protected:
    ~IInspectionProfile() = default;
};
