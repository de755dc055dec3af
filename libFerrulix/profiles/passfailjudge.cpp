// The steps of a pass/fail run after the engine: judging, highlighting, mask and texts.
#include "binary/bitmap.h"
#include "runtime/log.h"
#include "profiles/detailedresult.h"
#include "profiles/profilehelpers_p.h"
#include "profiles/endfaceprofile.h"
#include "profiles/passfailstate.h"
#include "profiles/rawresult.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

char* CopyText(const std::string& text)
{
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

// ORs the flag into every mask byte whose pixel is set in the bitmap.
void Rasterise(IUnknown* overlay, unsigned char flag, unsigned char* mask, int width, int height)
{
    InterfacePtr<IBitmap, &IID_IBitmap> bitmap(static_cast<const IUnknown*>(overlay));
    if (!bitmap)
        return;
    tagBITMAP header;
    if (bitmap->get_BITMAP(&header) != S_OK || !header.bmBits)
        return;
    const unsigned char* bits = static_cast<const unsigned char*>(header.bmBits);
    const int rows = std::min(header.bmHeight, height), columns = std::min(header.bmWidth, width);
    for (int r = 0; r < rows; ++r) {
        const unsigned char* row = bits + int64_t(r) * header.bmWidthBytes;
        unsigned char* out = mask + int64_t(r) * width;
        // eight pixels a byte; most bytes are clear, and are passed over eight at a time
        for (int c = 0; c < columns; c += 8) {
            if ((c & 63) == 0 && c + 64 <= columns) {
                uint64_t eight = 0;
                std::memcpy(&eight, row + c / 8, sizeof eight);
                if (!eight) {
                    c += 56;
                    continue;
                }
            }
            const unsigned char byte = row[c / 8];
            if (!byte)
                continue;
            for (int k = 0; k < 8 && c + k < columns; ++k)
                if (byte & (0x80 >> k))
                    out[c + k] |= flag;
        }
    }
}

} // namespace

int passfail::JudgeAndReport(IInspectionResult* raw, IInspectionProfile* profile, int width, int height,
                             unsigned char* mask, char** detailedXml, char** rawXml)
{
    try {
        if (!raw || !profile || width < 1 || height < 1)
            return 0;
        InterfacePtr<IInspectionCriteria, &IID_IInspectionCriteria> criteria;
        if (profile->get_InspectionCriteria(&criteria) != S_OK || !criteria)
            return 0;
        BSTR name = nullptr;
        profile->get_Name(&name);
        criteria->put_Name(name);
        SysFreeString(name);
        ferrulixlog::Line("main: before pInspectionCriteria->Exec");
        const int32_t judged = criteria->Exec(raw);
        ferrulixlog::Line("main: after pInspectionCriteria->Exec");
        if (judged != S_OK)
            return 0;
        InterfacePtr<IDetailedInspectionResult, &IID_IDetailedInspectionResult> detailed;
        if (criteria->get_DetailedInspectionResult(&detailed) != S_OK || !detailed)
            return 0;
        InterfacePtr<IInspectionResultGraphicOverlay, &IID_IInspectionResultGraphicOverlay> overlay(raw);
        if (overlay)
            overlay->put_HighlightFailures(1);

        // Every output is made before any is handed out: a failure leaves them all untouched.
        BSTR detailedText = nullptr, rawText = nullptr;
        if (detailedXml && detailed->get_XMLSummary(0, &detailedText) != S_OK) {
            SysFreeString(detailedText);
            return 0;
        }
        InterfacePtr<IPersistXML, &IID_IPersistXML> xml(raw);
        if (rawXml && (!xml || xml->SaveXML(0, &rawText) != S_OK)) {
            SysFreeString(detailedText);
            SysFreeString(rawText);
            return 0;
        }
        if (mask) {
            std::memset(mask, 0, size_t(width) * size_t(height));
            const unsigned char flags[4] = {2, 1, 8, 4};
            for (int i = 0; i < 4; ++i) {
                InterfacePtr<IGraphicOverlay, &IID_IGraphicOverlay> slot;
                raw->get_GraphicOverlayPassFail(i, &slot);
                if (slot)
                    Rasterise(slot, flags[i], mask, width, height);
            }
        }
        if (detailedXml)
            *detailedXml = CopyText(TextOf(detailedText));
        if (rawXml)
            *rawXml = CopyText(TextOf(rawText));
        return 1;
    } catch (...) {
        return 0;
    }
}
