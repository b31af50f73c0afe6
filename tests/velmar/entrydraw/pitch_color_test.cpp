// Pitch colours and notehead layer sizes.
#include <gtest/gtest.h>

#include "../db/record_access_document.h"
#include "velmar/options/document_options.h"
#include "velmar/options/pitch_color.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"

namespace pitch_color_test {

// Packs red into the lowest byte, as COLORREF does: (1, 2, 3) becomes 0x030201.
constexpr COLORREF kPitchTestRgb(uint8_t r, uint8_t g, uint8_t b)
{
    return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}

// Loading and saving work on the global DocPitchColors, so its defaults are restored before the
// base class tears down.
class PitchColorRecords : public RecordAccessDocument {
protected:
    void TearDown() override
    {
        DocPitchColors.ResetToDefaults();
        RecordAccessDocument::TearDown();
    }
};

}  // namespace pitch_color_test

using namespace pitch_color_test;

TEST(PitchColors, TheBuiltInTableColoursEachPitchClass)
{
    const PitchColorTable table;
    EXPECT_EQ(table.isDefault, 1);
    EXPECT_EQ(table.GetColor(0), kPitchTestRgb(226, 28, 72));
    EXPECT_EQ(table.GetColor(7), kPitchTestRgb(0, 156, 149));
    EXPECT_EQ(table.GetColor(11), kPitchTestRgb(238, 77, 155));
    // A channel is stored with the 8-bit value in its high byte: 226 becomes 57856.
    EXPECT_EQ(table.red[0], 226 * 256);
    // The pitch class is the key modulo 12: 60 = 5 * 12 gives class 0, and 67 gives 7.
    EXPECT_EQ(table.GetColorForKey(60), table.GetColor(0));
    EXPECT_EQ(table.GetColorForKey(67), table.GetColor(7));
}

TEST(PitchColors, IndexesOutsideTheTableAnswerTheCurrentDrawingColour)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    ASSERT_NE(context, nullptr);
    COLORREF saved = 0;
    context->GetColor(&saved);
    // A colour unlike the table entries checked above, so an answer equal to it points to the
    // context. The former colour is put back at the end because the context is shared.
    context->SetColor(kPitchTestRgb(1, 2, 3));
    COLORREF current = 0;
    context->GetColor(&current);
    const PitchColorTable table;
    EXPECT_EQ(table.GetColor(12), current);
    EXPECT_EQ(table.GetColor(-1), current);
    context->SetColor(saved);
}

TEST(PitchColors, AStoredColourKeepsItsChannelsAndCopiesCarryIt)
{
    PitchColorTable table;
    table.isDefault = 0;
    table.SetColor(4, kPitchTestRgb(255, 1, 128));
    table.SetColor(12, kPitchTestRgb(9, 9, 9));  // ignored
    EXPECT_EQ(table.GetColor(4), kPitchTestRgb(255, 1, 128));
    const PitchColorTable copy(table);
    // The copy must carry the flag along with the channels, or an edited table would pass for the
    // built-in one.
    EXPECT_EQ(copy.isDefault, 0);
    EXPECT_EQ(copy.GetColor(4), kPitchTestRgb(255, 1, 128));
    PitchColorTable assigned;
    assigned = table;
    EXPECT_EQ(assigned.blue[4], 128 * 256);
    table.ResetToDefaults();
    EXPECT_EQ(table.isDefault, 1);
    EXPECT_EQ(table.GetColor(4), kPitchTestRgb(255, 243, 43));
}

TEST(PitchColors, ResettingAnArrayReportsWhetherAnythingChanged)
{
    // All zero differs from the built-in colours, so the first reset reports a change; the second
    // finds them already in place.
    COLORREF colours[kPitchClassCount] = {};
    EXPECT_TRUE(ResetColorArray(colours));
    EXPECT_EQ(colours[9], kPitchTestRgb(91, 87, 166));
    EXPECT_FALSE(ResetColorArray(colours));
}

TEST(PitchColors, NoteheadLayersShrinkByLayerAndCharacter)
{
    struct Case {
        int32_t layer;
        int32_t character;
        int32_t percent;
    };
    // Layers 0, 1 and 6 stay at full size. Character 207 takes 90 percent at layer 2, where
    // character 65 takes 94.
    const Case cases[] = {{0, 65, 100}, {6, 65, 100}, {1, 65, 100}, {2, 65, 94}, {3, 65, 86},
                          {4, 65, 80},  {5, 65, 90},  {2, 207, 90}, {5, 207, 90}, {1, 207, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(NoteheadLayerPercent(c.layer, c.character), c.percent) << c.layer << " " << c.character;
}

TEST_F(PitchColorRecords, TheTableIsSavedAsRecord113AndReadBack)
{
    LoadDocumentOptions();
    EXPECT_EQ(DocPitchColors.GetColor(3), kPitchTestRgb(255, 204, 50));
    DocPitchColors.SetColor(3, kPitchTestRgb(10, 20, 30));
    DocPitchColors.isDefault = 0;
    SaveDocumentOptions();
    // Wipes the edited colour from memory, so the values checked after the second load can only
    // come from the saved record.
    DocPitchColors.ResetToDefaults();
    LoadDocumentOptions();
    EXPECT_EQ(DocPitchColors.GetColor(3), kPitchTestRgb(10, 20, 30));
    EXPECT_EQ(DocPitchColors.isDefault, 0);
}
