// CScratch: one straight scratch the end-face engine found, with its end points, width,
// polarity, quality, radial extent from the glass and hole centres and the flags the zone
// evaluation sets; it owns the scratch overlay that stands for it. Its XML element, CSV row
// and "scra" record, and its geometric tests.
#pragma once

#include "runtime/comobject.h"
#include "ferrulix_export.h"
#include "geometry/graphicoverlay.h"
#include "runtime/interfaceptr.h"
#include "runtime/persist.h"
#include "runtime/propertybag.h"
#include "profiles/resultinterfaces.h"

#include <ostream>

class FERRULIX_EXPORT CScratch : public CComObjectRootEx<CComSingleThreadModel>,
                                 public CComCoClass<CScratch, &CLSID_Scratch>,
                                 public ISupportErrorInfo,
                                 public IScratchAux,
                                 public IPersistStreamInit,
                                 public CPropertyBag {
public:
    CScratch();
    ~CScratch() override;

    FX_DECLARE_UNKNOWN()
    FX_DECLARE_NEW(CScratch)

    void InitializeInterfaces();
    int32_t FinalConstruct();

    int32_t InterfaceSupportsErrorInfo(const _GUID& iid) override;

    int32_t get_Zones(int32_t* value);
    int32_t get_MinRadiusUM(double* value) override;
    int32_t get_MaxRadiusUM(double* value) override;
    int32_t get_MinRadiusHoleUM(double* value) override;
    int32_t get_MaxRadiusHoleUM(double* value) override;
    int32_t get_X1UM(double* value) override;
    int32_t get_Y1UM(double* value) override;
    int32_t get_X2UM(double* value) override;
    int32_t get_Y2UM(double* value) override;
    int32_t get_WidthUM(double* value) override;
    int32_t get_LengthUM(double* value) override;
    int32_t get_Dark(int32_t* dark) override;
    int32_t get_Quality(double* value) override;
    int32_t get_XMLSummary(int32_t unused, BSTR* text) override;
    int32_t get_Unknown(IUnknown** object) override;
    int32_t put_Unknown(IUnknown* object) override;
    int32_t get_OverWidth(int32_t* value) override;
    int32_t put_OverWidth(int32_t value) override;
    int32_t get_Passes(int32_t* value) override;
    int32_t put_Passes(int32_t value) override;
    int32_t get_IntersectsCore(int32_t* value) override;
    int32_t put_IntersectsCore(int32_t value) override;
    int32_t Intersects(IInspectionZoneResult* zone) override;
    int32_t get_Comment(BSTR* text) override;
    int32_t get_Zones(BSTR* text) override;
    int32_t put_Zones(BSTR text) override;

    int32_t GetClassID(_GUID* clsid) override;
    int32_t IsDirty() override;
    int32_t Load(IStream* stream) override;
    int32_t Save(IStream* stream, int32_t clearDirty) override;
    int32_t GetSizeMax(_ULARGE_INTEGER* size) override;
    int32_t InitNew() override;

    // Pixel geometry (also handed to the overlay), the engine's setters and working values.
    int32_t Create(double x1, double y1, double x2, double y2);
    int32_t Get(double* x1, double* y1, double* x2, double* y2);
    int32_t get_Width(double* width);
    int32_t put_Width(double width);
    // S_OK when every vertex of the polygon lies inside the scratch's rectangle.
    int32_t Contains(IUnknown* polygon);
    // The point of the scratch nearest to (x, y) and the end farther from it, in pixels; the
    // third and sixth outputs are left as they are.
    int32_t GetDistancesFromPoint(double x, double y, double* nearX, double* nearY, double* unused1, double* farX,
                                  double* farY, double* unused2);
    int32_t put_Zones(int32_t value);
    int32_t put_MinRadiusUM(double value);
    int32_t put_MaxRadiusUM(double value);
    int32_t put_MinRadiusHoleUM(double value);
    int32_t put_MaxRadiusHoleUM(double value);
    int32_t put_X1UM(double value);
    int32_t put_Y1UM(double value);
    int32_t put_X2UM(double value);
    int32_t put_Y2UM(double value);
    int32_t put_WidthUM(double value);
    int32_t put_LengthUM(double value);
    int32_t put_Dark(int32_t dark);
    int32_t put_Quality(double value);
    int32_t get_MaximumImportance(double* value);
    int32_t put_MaximumImportance(double value);
    int32_t get_AverageImportance(double* value);
    int32_t put_AverageImportance(double value);
    int32_t get_Importance(double* value);
    int32_t put_Importance(double value);
    int32_t get_SumImportance(double* value);
    int32_t put_SumImportance(double value);
    int32_t get_MaximumDensity(double* value);
    int32_t put_MaximumDensity(double value);
    int32_t PutMarkers(double a, double b);
    int32_t GetMarkers(double* a, double* b);
    int32_t PutSecondMarkers(double a, double b);
    int32_t GetSecondMarkers(double* a, double* b);
    int32_t put_Comment(BSTR text);

    int32_t SaveXML(std::ostream& out);
    int32_t SaveCSV(std::ostream& out, bool header);

    // The scratch overlay the record owns.
    ILineGraphicOverlay* Overlay() const { return m_overlay; }

private:
    double m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;
    double m_width = 0;
    double m_maximumImportance = 0, m_averageImportance = 0, m_importance = 0, m_sumImportance = 0,
           m_maximumDensity = 0;
    double m_markers[2] = {0, 0};
    double m_secondMarkers[2] = {0, 0};
    int32_t m_zones = 0;
    double m_minRadiusUM = 0, m_maxRadiusUM = 0, m_minRadiusHoleUM = 0, m_maxRadiusHoleUM = 0;
    double m_x1UM = 0, m_y1UM = 0, m_x2UM = 0, m_y2UM = 0;
    double m_widthUM = 0, m_lengthUM = 0;
    bool m_dark = false;
    double m_quality = 0;
    InterfacePtr<IUnknown, &IID_IUnknown> m_unknown;
    bool m_overWidth = false;
    bool m_passes = true;
    bool m_intersectsCore = false;
    _bstr_t m_comment;
    _bstr_t m_zonesText;
    bool m_dirty = false;
    bool m_initialised = false;
    InterfacePtr<ILineGraphicOverlay, &IID_ILineGraphicOverlay> m_overlay;
};
