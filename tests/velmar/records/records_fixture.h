// Fixtures the record tests share: the record-access document with the
// record access hooks installed, as the records read and write through them;
// measures for that document; and a white memory device that the global
// graphics state draws into, for tests that compare drawn pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "../db/record_access_document.h"
#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/record_access.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/records/measure_number_indiv_pos.h"
#include "win32/wingdi.h"

namespace records_fixture {

// Document 1, empty and current, in the score, read through the hooks.
class HookedDocumentTest : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        InstallRecordAccessHooks();
    }
};

// Measures 1..count in the current document, measure `unnumbered` (if any)
// left out of the numbering.
inline void AddMeasures(int32_t count, int32_t unnumbered = 0)
{
    MeasSpecListMgr* measures = GetDocumentList().GetMeasSpecListMgr();
    ASSERT_NE(measures, nullptr);
    for (int32_t m = 1; m <= count; ++m) {
        MeasSpecData spec;
        if (m == unnumbered)
            spec.meflag = kMeflagNotNumbered;
        ASSERT_EQ(measures->AppendMeasure(spec, false), m);
    }
}

// Base's fixture drawing into a white memory device of `width` by `height`
// pixels at 100 percent, device baseline 60, with text font `textFont` of
// the current document set up as DejaVu Sans. The global graphics state and
// the font cache are as before afterwards.
template <class Base>
class DrawingTest : public Base {
protected:
    DrawingTest(int width, int height, int16_t textFont) : width_(width), height_(height), textFont_(textFont) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Base::SetUp());
        savedState_ = GlobalGState;
        dc = CreateCompatibleDC(nullptr);
        bitmap_ = CreateCompatibleBitmap(dc, width_, height_);
        previousBitmap_ = SelectObject(dc, bitmap_);
        Wipe();
        ASSERT_TRUE(WindowsFontCache.AddFontDocRec(CurrentDocumentNumber, textFont_, 0x2001, 0, "DejaVu Sans"));
        GlobalGState.SetScaleXY(100.0f, 100.0f, false, true);
        ASSERT_TRUE(GlobalGState.BeginOutputToDC(dc, 100.0f, kOutputOffscreen, false));
        GlobalGState.SetHardDisplacement(0, 0);
        GlobalGState.SetDeviceYBase(60);
    }
    void TearDown() override
    {
        while (ScreenGraphicsContext.HasDevice())
            GlobalGState.EndOutput();
        SetDrawColor(0);
        ForgetDocumentFont(textFont_);
        GlobalGState = savedState_;
        ScreenGraphicsContext.fontState.Reset();
        SelectObject(dc, previousBitmap_);
        DeleteObject(bitmap_);
        DeleteDC(dc);
        Base::TearDown();
    }

    EGraphicsContext& context() { return *GlobalGState.GetCurrentContext(); }
    void Wipe() { PatBlt(dc, 0, 0, width_, height_, WHITENESS); }
    // The device's pixels, row by row.
    std::vector<uint32_t> Pixels() const
    {
        int width = 0, height = 0, stride = 0;
        const BYTE* pixels = StvGdiGetSurfacePixels(dc, &width, &height, &stride);
        std::vector<uint32_t> out;
        for (int y = 0; pixels && y < height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(pixels + y * stride);
            out.insert(out.end(), row, row + width);
        }
        return out;
    }
    bool IsBlank() const
    {
        for (const uint32_t pixel : Pixels())
            if ((pixel & 0x00FFFFFFu) != 0x00FFFFFFu)
                return false;
        return true;
    }

    HDC dc = nullptr;

private:
    int width_;
    int height_;
    int16_t textFont_;
    GState savedState_;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previousBitmap_ = nullptr;
};

}  // namespace records_fixture
