// The interfaces of the records an inspection leaves: particles, scratches and zone results.
// Strings are heap string handles (BSTR).
#pragma once

#include "runtime/bstr.h"
#include "runtime/ids.h"
#include "profiles/profileinterfaces.h"
#include "runtime/unknown.h"

#include <cstdint>

// 0 dirt, anything else a chip (crack or chip).
typedef int32_t ParticleKindType;
enum : int32_t { ParticleDirt = 0, ParticleChip = 1 };

class IScratch;

class IParticle : public IUnknown {
public:
    virtual int32_t get_MinRadiusUM(double* value) = 0;
    virtual int32_t get_MaxRadiusUM(double* value) = 0;
    virtual int32_t get_ParticleKind(ParticleKindType* kind) = 0;
    virtual int32_t get_DiameterUM(double* value) = 0;
    virtual int32_t get_AreaUM2(double* value) = 0;
    virtual int32_t get_XCentroidUM(double* value) = 0;
    virtual int32_t get_YCentroidUM(double* value) = 0;
    virtual int32_t get_Contrast(double* value) = 0;
    virtual int32_t get_XMLSummary(int32_t unused, BSTR* text) = 0;

protected:
    ~IParticle() = default;
};

class IParticleAux : public IParticle {
public:
    virtual int32_t get_Label(uint16_t* label) = 0;
    virtual int32_t get_MinRadiusHoleUM(double* value) = 0;
    virtual int32_t get_MaxRadiusHoleUM(double* value) = 0;
    virtual int32_t get_Unknown(IUnknown** object) = 0;
    virtual int32_t put_Unknown(IUnknown* object) = 0;
    virtual int32_t get_Passes(int32_t* passes) = 0;
    virtual int32_t put_Passes(int32_t passes) = 0;
    virtual int32_t get_Description(BSTR* text) = 0;
    virtual int32_t put_Description(BSTR text) = 0;

protected:
    ~IParticleAux() = default;
};

class IScratch : public IUnknown {
public:
    virtual int32_t get_MinRadiusUM(double* value) = 0;
    virtual int32_t get_MaxRadiusUM(double* value) = 0;
    virtual int32_t get_X1UM(double* value) = 0;
    virtual int32_t get_Y1UM(double* value) = 0;
    virtual int32_t get_X2UM(double* value) = 0;
    virtual int32_t get_Y2UM(double* value) = 0;
    virtual int32_t get_LengthUM(double* value) = 0;
    virtual int32_t get_WidthUM(double* value) = 0;
    virtual int32_t get_Dark(int32_t* dark) = 0;
    virtual int32_t get_Quality(double* value) = 0;
    virtual int32_t get_XMLSummary(int32_t unused, BSTR* text) = 0;

protected:
    ~IScratch() = default;
};

class IScratchAux : public IScratch {
public:
    virtual int32_t get_Unknown(IUnknown** object) = 0;
    virtual int32_t put_Unknown(IUnknown* object) = 0;
    virtual int32_t get_OverWidth(int32_t* value) = 0;
    virtual int32_t put_OverWidth(int32_t value) = 0;
    virtual int32_t get_Passes(int32_t* value) = 0;
    virtual int32_t put_Passes(int32_t value) = 0;
    virtual int32_t get_IntersectsCore(int32_t* value) = 0;
    virtual int32_t put_IntersectsCore(int32_t value) = 0;
    virtual int32_t Intersects(IInspectionZoneResult* zone) = 0;
    virtual int32_t get_Comment(BSTR* text) = 0;
    virtual int32_t get_Zones(BSTR* text) = 0;
    virtual int32_t put_Zones(BSTR text) = 0;
    virtual int32_t get_MinRadiusHoleUM(double* value) = 0;
    virtual int32_t get_MaxRadiusHoleUM(double* value) = 0;

protected:
    ~IScratchAux() = default;
};

class IInspectionZoneResult : public IUnknown {
public:
    virtual int32_t get_Name(BSTR* name) = 0;
    virtual int32_t get_Passes(int32_t* value) = 0;
    virtual int32_t get_PassesDirt(int32_t* value) = 0;
    virtual int32_t get_PassesChips(int32_t* value) = 0;
    virtual int32_t get_PassesScratches(int32_t* value) = 0;
    virtual int32_t get_PassesDefects(int32_t* value) = 0;
    virtual int32_t get_InnerDiameterUM(double* value) = 0;
    virtual int32_t get_OuterDiameterUM(double* value) = 0;
    virtual int32_t get_XMLSummary(int32_t unused, BSTR* text) = 0;

protected:
    ~IInspectionZoneResult() = default;
};

class IInspectionZoneResultAux : public IInspectionZoneResult {
public:
    virtual int32_t get_Center(CenterType* center) = 0;
    virtual int32_t get_OuterDiameterColor(uint32_t* colour) = 0;
    virtual int32_t get_XCenterPix(double* value) = 0;
    virtual int32_t get_YCenterPix(double* value) = 0;
    virtual int32_t get_InnerRadiusPix(double* value) = 0;
    virtual int32_t get_OuterRadiusPix(double* value) = 0;
    virtual int32_t get_DirtParticleCount(int32_t* value) = 0;
    virtual int32_t get_DirtParticleAreaUM2(double* value) = 0;
    virtual int32_t get_ChipParticleCount(int32_t* value) = 0;
    virtual int32_t get_ChipParticleAreaUM2(double* value) = 0;
    virtual int32_t get_ScratchCount(int32_t* value) = 0;
    virtual int32_t get_DefectParticleCount(int32_t* value) = 0;

protected:
    ~IInspectionZoneResultAux() = default;
};
