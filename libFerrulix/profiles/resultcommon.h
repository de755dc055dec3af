// What the fiber and the ball-lens inspection results share: the label image, the overlay lists
// of the defects and of the caller, the failure-highlighting switch, the overlay operations they
// do not support, the bounding box, the XML text copy-out and the copy-out of a stored text.
// Derived is the result class (its SaveXML(std::ostream&) writes the document); Interfaces are
// the interfaces whose operations are implemented here (each result answers all of them).
#pragma once

#include "binary/bitmap.h"
#include "image/imageinterfaces.h"
#include "profiles/resultoverlays.h"
#include "runtime/bstr.h"
#include "runtime/interfaceptr.h"
#include "runtime/status.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

template <class Derived, class... Interfaces>
class CInspectionResultCommon : public Interfaces... {
public:
    int32_t LoadXML(BSTR) override { return E_NOTIMPL; }

    // The document as a new text; the result of writing it.
    int32_t SaveXML(int32_t, BSTR* text) override
    {
        try {
            SysFreeString(*text);
            *text = nullptr;
            std::ostringstream out;
            const int32_t status = static_cast<Derived*>(this)->SaveXML(out);
            *text = new std::string(out.str());
            return status;
        } catch (...) {
            return E_FAIL;
        }
    }
    int32_t get_XMLSummary(int32_t unused, BSTR* text) override { return SaveXML(unused, text); }

    int32_t get_GraphicOverlayCount(int32_t* count) override { return resultoverlays::Count(m_overlays, count); }
    int32_t get_GraphicOverlay(int32_t index, IGraphicOverlay** overlay) override
    {
        return resultoverlays::At(m_overlays, index, overlay);
    }
    int32_t get_NumberOfOverlaysAux(int32_t* count) override { return resultoverlays::Count(m_overlaysAux, count); }
    int32_t get_OverlayAux(int32_t index, IGraphicOverlay** overlay) override
    {
        return resultoverlays::AuxAt(m_overlaysAux, index, overlay);
    }
    int32_t PushOverlayAux(IGraphicOverlay* overlay) override
    {
        if (overlay)
            m_overlaysAux.emplace_back(overlay);
        return S_OK;
    }
    int32_t ResetOverlaysAux() override
    {
        m_overlaysAux.clear();
        return S_OK;
    }

    int32_t get_HighlightFailures(int32_t* value) override
    {
        *value = m_highlightFailures ? 1 : 0;
        return S_OK;
    }
    int32_t get_Color(uint32_t*) override { return E_NOTIMPL; }
    int32_t put_Color(uint32_t) override { return E_NOTIMPL; }
    int32_t put_Description(BSTR) override { return E_NOTIMPL; }
    // The label image's extent.
    int32_t get_BoundingBox(tagRECT* box) override
    {
        int32_t width = 0, height = 0;
        LabelSize(&width, &height);
        box->left = box->top = 0;
        box->right = width;
        box->bottom = height;
        return S_OK;
    }

    // The engine's side.
    int32_t PushGraphicOverlay(IUnknown* overlay)
    {
        m_overlays.emplace_back(static_cast<const IUnknown*>(overlay));
        return S_OK;
    }
    int32_t put_LabelImage(IImageVPA* image)
    {
        m_labelImage = InterfacePtr<IImageVPA, &IID_IImageVPA>(static_cast<const IUnknown*>(image));
        m_dirty = true;
        return S_OK;
    }

protected:
    // A stored text handed out as a new string (none for an empty text).
    int32_t GetText(const _bstr_t& member, BSTR* value)
    {
        try {
            SysFreeString(*value);
            *value = nullptr;
            if (member.length() > 0)
                *value = member.copy();
            return S_OK;
        } catch (...) {
            *value = nullptr;
            return E_FAIL;
        }
    }
    // The label image's size; false without a 16-bit label image.
    bool LabelSize(int32_t* width, int32_t* height)
    {
        *width = *height = 0;
        if (!m_labelImage)
            return false;
        int32_t bands = 0, type = 0;
        m_labelImage->Dimensions(&bands, width, height);
        m_labelImage->DataType(0, &type);
        return type == 16 && *width > 0 && *height > 0;
    }
    // Band 0 of the label image bound once, for reading many labels; every label reads 0 when
    // the image gives no pixels.
    struct LabelView
    {
        const uint16_t* data = nullptr;
        const VPAEntry* entries = nullptr;
        uint16_t At(int32_t x, int32_t y) const { return data ? data[entries[x].x + entries[y].y] : 0; }
    };
    LabelView Labels()
    {
        LabelView view;
        void* data = nullptr;
        VPAEntry* entries = nullptr;
        if (m_labelImage && m_labelImage->VPA(0, &data, &entries) == S_OK && data && entries) {
            view.data = static_cast<const uint16_t*>(data);
            view.entries = entries;
        }
        return view;
    }
    // Calls visit(x, y, label) for each pixel of the label image whose label is not 0, row by
    // row, left to right. Rows laid out in one piece are read four labels at a time, so the
    // clear stretches between particles cost little.
    template <class Visit>
    void ForEachLabel(Visit visit)
    {
        int32_t width = 0, height = 0;
        if (!LabelSize(&width, &height))
            return;
        const LabelView view = Labels();
        if (!view.data)
            return;
        const bool plain = ColumnsSideBySide(view.entries, width);
        for (int32_t y = 0; y < height; ++y) {
            if (!plain) {
                for (int32_t x = 0; x < width; ++x)
                    if (const uint16_t n = view.At(x, y))
                        visit(x, y, n);
                continue;
            }
            const uint16_t* row = view.data + view.entries[0].x + view.entries[y].y;
            int32_t x = 0;
            for (; x + 4 <= width; x += 4) {
                uint64_t four = 0;
                std::memcpy(&four, row + x, sizeof four);
                if (!four)
                    continue;
                for (int32_t k = x; k < x + 4; ++k)
                    if (row[k])
                        visit(k, y, row[k]);
            }
            for (; x < width; ++x)
                if (row[x])
                    visit(x, y, row[x]);
        }
    }
    uint16_t LabelAt(int32_t x, int32_t y)
    {
        void* data = nullptr;
        VPAEntry* entries = nullptr;
        if (m_labelImage->VPA(0, &data, &entries) != S_OK || !data || !entries)
            return 0;
        return static_cast<const uint16_t*>(data)[entries[x].x + entries[y].y];
    }
    // The records of a stored list of findings, each made as a new T and loaded from the stream;
    // the count is bounded by the bytes the stream still holds. False when one fails.
    template <class T, class List>
    static bool LoadFindings(IStream* stream, uint32_t minRecord, List& list)
    {
        const int32_t count = records::GetCount(stream, minRecord);
        list.clear();
        for (int32_t i = 0; i < count; ++i) {
            CComObject<T>* finding = T::New();
            if (!finding)
                return false;
            list.emplace_back(finding);
            if (finding->Load(stream) != S_OK)
                return false;
        }
        return true;
    }
    // The stored size of an overlay list (the filled entries' records, without the count).
    static uint64_t OverlayListSize(const resultoverlays::OverlayList& list)
    {
        uint64_t n = 0;
        for (const auto& o : list)
            if (o)
                n += records::ObjectRecordSize(o);
        return n;
    }
    // An overlay list: the count of filled entries, then their records.
    static void SaveOverlayList(IStream* stream, const resultoverlays::OverlayList& list, int32_t clearDirty)
    {
        int32_t filled = 0;
        for (const auto& o : list)
            filled += o ? 1 : 0;
        records::Put(stream, filled);
        for (const auto& o : list)
            if (o)
                records::PutObjectRecord(stream, o, clearDirty);
    }

    // The tool tip of the labelled particle nearest to the display point (x, y): the label image
    // is searched 2 pixels around the point mapped to the image, and a particle nearer (in
    // chessboard distance) than *best gives its description (describe(index, &text)) as the
    // candidate and its distance as *best.
    template <class Map, class Describe>
    void NearestParticleTip(const Map& map, int32_t x, int32_t y, size_t particles, Describe describe, int32_t* best,
                            std::string* candidate)
    {
        int32_t x0, y0, x1, y1, xc, yc;
        map.Transform(x - 2, y - 2, &x0, &y0);
        map.Transform(x + 2, y + 2, &x1, &y1);
        map.Transform(x, y, &xc, &yc);
        int32_t width = 0, height = 0;
        const bool labels = LabelSize(&width, &height);
        for (int32_t i = x0; labels && i <= x1; ++i) {
            for (int32_t j = y0; j <= y1; ++j) {
                const uint16_t n = (i >= 0 && j >= 0 && i < width && j < height) ? LabelAt(i, j) : 0;
                if (n == 0 || n > particles)
                    continue;
                const int32_t d = std::max(std::abs(i - xc), std::abs(j - yc));
                if (d < *best) {
                    *best = d;
                    BSTR description = nullptr;
                    describe(size_t(n - 1), &description);
                    *candidate = description ? *description : std::string();
                    SysFreeString(description);
                }
            }
        }
    }

    // A cleared overlay bitmap of the colour, with one reference for the caller.
    CBITMAP* NewMask(int32_t width, int32_t height, uint32_t colour)
    {
        CComObject<CBITMAP>* mask = CBITMAP::New();
        if (!mask)
            throw E_FAIL;
        mask->AddRef();
        if (mask->Create(width, height, 1) != S_OK) {
            mask->Release();
            throw E_FAIL;
        }
        mask->put_Color(colour);
        return mask;
    }

    InterfacePtr<IImageVPA, &IID_IImageVPA> m_labelImage;
    resultoverlays::OverlayList m_overlays, m_overlaysAux;
    bool m_dirty = false;
    bool m_highlightFailures = false;
};
