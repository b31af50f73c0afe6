// A layout document drawn on a page one device unit per VVPU, with measures
// of a stored width, recording every line, rectangle and text drawn. The
// drawing state is put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "layout_document.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/page_lines.h"

class DrawingDocument : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        saved = GlobalGState;
        GlobalGState.SetConversionFactors(288.0, 288.0);
        GlobalGState.SetHardDisplacement(0, 0);
        GlobalGState.SetDeviceYBase(0);
        GlobalGState.measureOnly = 0;
        GlobalGState.outputKind = 1;
        GlobalGState.updateArea = {INT_MIN, INT_MAX, INT_MAX, INT_MIN};
        Drawn().clear();
        SetPageDrawingObserver(&Record);
    }
    void TearDown() override
    {
        SetPageDrawingObserver(nullptr);
        GlobalGState = saved;
        LayoutDocument::TearDown();
    }

    // Appends measures of 4 beats of 1024 VDU, `width` VVPU wide.
    static void AppendMeasures(int16_t count, int16_t width)
    {
        for (int16_t m = 0; m < count; ++m) {
            MeasSpecData record;
            record.beats = 4;
            record.divBeat = 1024;
            record.measpace = width;
            ASSERT_NE(GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false), 0);
        }
    }

    static std::vector<PageDrawing>& Drawn()
    {
        static std::vector<PageDrawing> drawn;
        return drawn;
    }
    static std::vector<PageDrawing> OfKind(PageDrawing::Kind kind)
    {
        std::vector<PageDrawing> found;
        for (const PageDrawing& one : Drawn())
            if (one.kind == kind)
                found.push_back(one);
        return found;
    }

    GState saved;

private:
    static void Record(const PageDrawing& drawing) { Drawn().push_back(drawing); }
};
