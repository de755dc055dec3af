// How the filters bind a typed image: the destination (its bands, band to process, region of
// interest as runs, luminance range, display-dirty flag) and the source (through its IImageVPA).
// The image's filter operations (imageoperations.cpp) run each filter through Call.
#pragma once

#include "filters/filterimage.h"
#include "filters/filterinstances.h"
#include "image/imagebase.h"

namespace filters {

// The source as the filters see it: its bands through IImageVPA. False without a source.
FERRULIX_EXPORT bool SourceView(IImageVPA *source, ImageView *view);

template <class T, class A, class B>
class ImageBinding
{
public:
    typedef CImageBase<T, A, B> Image;

    // The image's rectangle morphology, made on first use.
    static RectMorphology<T> &RectWork(Image *self)
    {
        if (!self->m_rectMorphology)
            self->m_rectMorphology.reset(new RectMorphology<T>);
        return *self->m_rectMorphology;
    }

    // The typed image of this class behind a source (a front image hands out its typed part's
    // processing interface), or null for any other source.
    static Image *TypedImage(IImageVPA *source)
    {
        if (Image *typed = dynamic_cast<Image *>(source))
            return typed;
        void *process = nullptr;
        if (source->QueryInterface(IID_IFiberImageProcess, &process) != S_OK || !process)
            return nullptr;
        IFiberImageProcess *p = static_cast<IFiberImageProcess *>(process);
        Image *typed = dynamic_cast<Image *>(p);
        p->Release(); // the caller's reference keeps the source alive for the call
        return typed;
    }

    // The destination: its bands, settings and region as runs.
    static void Bind(Image *self, ImageView *view, Region *region, uint8_t *dirty)
    {
        SourceView(static_cast<IImageVPA *>(self), view);
        view->bandToProcess = self->m_bandToProcess;
        view->low = double(self->m_lumLow);
        view->high = double(self->m_lumHigh);
        view->displayDirty = dirty;
        view->region = nullptr;
        if (self->m_region) {
            tagRECT box = {0, 0, -1, -1};
            self->GetBoundingBox(&box);
            region->top = box.top;
            region->rows.clear();
            for (int32_t y = box.top; y <= box.bottom; ++y) {
                SRun *first = nullptr, *end = nullptr;
                self->GetRowRuns(y, &first, &end);
                std::vector<Run> runs;
                for (SRun *r = first; r && r != end; ++r)
                    runs.push_back(Run{r->first, r->last});
                region->rows.push_back(runs);
            }
            view->region = region;
        }
    }

    template <class F>
    static int32_t Call(Image *self, IImageVPA *source, const char *op, F filter)
    {
        return Guarded([&]() -> int32_t {
            ImageView d, s;
            Region region;
            uint8_t dirty = 0;
            if (!SourceView(source, &s))
                return ReportFailure(op, "no source image.");
            Bind(self, &d, &region, &dirty);
            const int32_t status = filter(d, s);
            if (dirty)
                self->put_DisplayDirty(1);
            return status;
        });
    }

    // Runs filter(d) on the destination alone (no source; the display flag is left alone).
    template <class F>
    static int32_t CallAlone(Image *self, F filter)
    {
        return Guarded([&]() -> int32_t {
            ImageView d;
            Region region;
            uint8_t dirty = 0;
            Bind(self, &d, &region, &dirty);
            return filter(d);
        });
    }
};

} // namespace filters
