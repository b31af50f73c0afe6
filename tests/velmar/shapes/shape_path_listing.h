// Reading a built shape definition back in tests: every instruction up to
// the terminator as its two-letter tag and its data words (each in the form
// it is held in), and a fixture that measures smart-shape texts in a test
// font through the screen context.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../db/record_access_document.h"
#include "velmar/options/default_font_table.h"
#include "support/screen_surface.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/text_tag_list.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/text/raw_text.h"

namespace shape_path_listing {

struct ListedInstruction {
    std::string tag;
    std::vector<double> words;
    double operator[](size_t i) const { return i < words.size() ? words[i] : -999999.0; }
};

inline std::vector<ListedInstruction> ListShapePath(const SHAPEDEF& shape)
{
    std::vector<ListedInstruction> out;
    for (int32_t i = 0; i < shape.CountInstructions(); ++i) {
        const PATHINST& inst = shape.GetInstructions()[i];
        ListedInstruction listed;
        listed.tag = std::string{char(inst.tag >> 8), char(inst.tag & 0xFF)};
        for (int32_t k = 0; k < inst.numData; ++k) {
            const PATHDATA& d = shape.GetData()[inst.dataOff + k];
            listed.words.push_back(d.floatData ? double(d.f) : double(d.l));
        }
        out.push_back(listed);
    }
    return out;
}

// The tags in order, joined by spaces.
inline std::string ShapePathTags(const SHAPEDEF& shape)
{
    std::string tags;
    for (const ListedInstruction& inst : ListShapePath(shape))
        tags += (tags.empty() ? "" : " ") + inst.tag;
    return tags;
}

// Whether the definition ends with the terminator.
inline bool ShapePathTerminated(const SHAPEDEF& shape)
{
    const PATHINST* last = shape.GetInstruction(shape.CountInstructions());
    return last && last->tag == 0;
}

}  // namespace shape_path_listing

// A document whose smart-shape texts are set in a test font (entry 8 of the
// default-font table) and measured on a screen surface.
class ShapePathTextDocument : public RecordAccessDocument {
protected:
    static constexpr int16_t kShapePathTextFont = 31021;

    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        ResetRawTextCache();
        keptFont = DefaultFonts[8];
        DefaultFonts[8] = FONTSPEC{kShapePathTextFont, 12, 0};
        ASSERT_TRUE(surface.DefineFont());
        ASSERT_TRUE(surface.BeginOutput(0, 390));
    }
    void TearDown() override
    {
        surface.EndOutput();
        DefaultFonts[8] = keptFont;
        ResetRawTextCache();
        RecordAccessDocument::TearDown();
    }
    static uint16_t StoreShapeText(uint16_t number, const char* text)
    {
        EXPECT_TRUE(SaveText(kTextTagSmartShape, number, text));
        return number;
    }

    ScreenSurface surface{400, 400, kShapePathTextFont};
    FONTSPEC keptFont{};
};
