// Rests of rest entries read back from the recorded display list: which
// character a notated duration draws, the shifts of whole and flagged rests,
// the ledger strokes of whole and half rests and the augmentation dots.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../db/record_access_document.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/entry_draw_options.h"
#include "velmar/options/music_char_options.h"
#include "support/recorded_drawing.h"
#include "velmar/entry/note_details.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/dot_offset.h"
#include "velmar/entrydraw/entry_rests.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/element_color.h"
#include "velmar/entry/layer_frame.h"

namespace entry_rests_test {

// The fixture defines this font number on the surface and also puts it into the default fonts it
// replaces, so both sides must use the same number.
constexpr int16_t kMusicFont = 40;
constexpr int32_t kRestX = 100;
constexpr int32_t kRestY = 200;

// Builds a rest by leaving kEntryIsNote unset. The entry number, staff space and layout flags keep
// their defaults until a test sets them. The durations passed in reach 16384 at most, which still
// fits the int16_t field.
TENTRY RestEntry(int32_t duration)
{
    TENTRY e;
    e.flags = kEntryValid;
    e.notatedDuration = int16_t(duration);
    e.xPos = int16_t(kRestX);
    return e;
}

// The pointers lead straight to the records of the list, so use them only while the
// RecordedDrawing is alive and has not been restarted.
std::vector<const DLDATA_LINE*> RestLines(const RecordedDrawing& recorded)
{
    std::vector<const DLDATA_LINE*> lines;
    for (int32_t i = 0; i < recorded.list.GetRecordCount(); ++i)
        if (recorded.list.GetRecord(i)->type == kDLLine)
            lines.push_back(static_cast<const DLDATA_LINE*>(recorded.list.GetRecord(i)));
    return lines;
}

// Gives each test a recording surface, default options and two replaced default fonts. The
// options, fonts and graphics state are global, so whatever a test changes beyond what TearDown
// puts back must be undone in that test.
class EntryRestDrawing : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        ResetMusicCharOptions();
        ResetEntryDrawOptions();
        surface = std::make_unique<MusicSurface>(600, 400, kMusicFont);
        ASSERT_TRUE(surface->DefineMusicFont());
        ASSERT_TRUE(surface->BeginOutput(0, 390));
        GlobalGState.SetFontScaling(100.0f, true);
        // With the origin at zero, a recorded x can be compared directly with the xPos of the
        // entry.
        GlobalGState.measureOrigin = 0;
        // The loop saves each font before overwriting it: entry 22 goes to kept[0] and entry 25 to
        // kept[1]. TearDown relies on that same mapping.
        for (int32_t kind : {22, 25}) {
            kept[kind == 22 ? 0 : 1] = DefaultFonts[kind];
            DefaultFonts[kind] = FONTSPEC{kMusicFont, 24, 0};
        }
    }
    void TearDown() override
    {
        DefaultFonts[22] = kept[0];
        DefaultFonts[25] = kept[1];
        surface->EndOutput();
        surface.reset();
        ResetMusicCharOptions();
        ResetEntryDrawOptions();
        RecordAccessDocument::TearDown();
    }

    std::unique_ptr<MusicSurface> surface;
    FONTSPEC kept[2] = {};
};

}  // namespace entry_rests_test

using entry_rests_test::EntryRestDrawing;
using entry_rests_test::RestEntry;
using entry_rests_test::RestLines;

TEST_F(EntryRestDrawing, EachDurationDrawsTheRestOfItsClass)
{
    struct Case {
        int32_t duration;
        uint16_t character;  // 0: none
    };
    // The class is the largest power of two within the duration, whatever remains being dots. So
    // 2047 = 1024 + 1023 draws the character of 1024, and 63 = 32 + 31 draws that of 32. Below 32
    // no rest character is drawn.
    const Case cases[] = {
        {16384, 221}, {8192, 227}, {4096, 183}, {2048, 238}, {1024, 206}, {2047, 206}, {512, 228},
        {256, 197},   {128, 168},  {64, 244},   {32, 229},   {63, 229},   {31, 0},     {0, 0},
    };
    for (const Case& c : cases) {
        RecordedDrawing recorded;
        TENTRY rest = RestEntry(c.duration);
        rest.DrawRestEntry(entry_rests_test::kRestY);
        const auto chars = recorded.Chars();
        if (c.character == 0) {
            // No rest, but the dots the duration has (31 = 16 and four dots).
            for (const DLDATA_DRAWCHAR* ch : chars)
                EXPECT_EQ(ch->character, '.') << c.duration;
            EXPECT_EQ(int32_t(chars.size()), c.duration == 31 ? 4 : 0);
            continue;
        }
        // This must be a fatal check, because chars[0] is read next. Only the first character is
        // compared, since a duration such as 2047 also brings dots after the rest.
        ASSERT_FALSE(chars.empty()) << c.duration;
        EXPECT_EQ(chars[0]->character, c.character) << c.duration;
        EXPECT_FLOAT_EQ(chars[0]->x, float(entry_rests_test::kRestX)) << c.duration;
    }
}

TEST_F(EntryRestDrawing, WholeRestsFollowTheLineSpacingAndFlaggedRestsDrop)
{
    struct Case {
        int32_t duration;
        // In 64ths of a VVPU: 1536 is 24 VVPU and 2304 is 36. The whole rest moves up by the
        // excess over the standard space, 36 - 24 = 12.
        int32_t spacing64;
        // Heights grow upwards here, so a negative value is a drop.
        int32_t dy;
    };
    const Case cases[] = {
        {4096, 1536, 0},   // standard spacing: not moved
        {4096, 2304, 12},  // 36-VVPU spacing: up 12
        {2048, 2304, 0},   // only the whole rest follows the spacing
        {64, 1536, -24},   // the 64th rest drops by its default
        {32, 1536, -48},   // the 128th rest
        {512, 1536, 0},
    };
    for (const Case& c : cases) {
        RecordedDrawing recorded;
        TENTRY rest = RestEntry(c.duration);
        rest.staffSpace = c.spacing64;
        rest.DrawRestEntry(entry_rests_test::kRestY);
        const auto chars = recorded.Chars();
        ASSERT_FALSE(chars.empty()) << c.duration;
        EXPECT_FLOAT_EQ(chars[0]->y, float(entry_rests_test::kRestY + c.dy)) << c.duration;
    }
}

TEST_F(EntryRestDrawing, AnEighthRestDropsByItsOption)
{
    // The option is a signed shift, so -6 puts the rest at 200 - 6 = 194. The fixture resets the
    // option afterwards.
    DocEntryDrawOptions.drop8thRest = -6;
    RecordedDrawing recorded;
    TENTRY rest = RestEntry(512);
    rest.DrawRestEntry(entry_rests_test::kRestY);
    // 512 is a plain power of two, so there are no dots and the rest is the only character.
    ASSERT_EQ(recorded.Chars().size(), 1u);
    EXPECT_FLOAT_EQ(recorded.Chars()[0]->y, float(entry_rests_test::kRestY - 6));
}

TEST_F(EntryRestDrawing, WholeAndHalfRestsGetALedgerStrokeOthersDoNot)
{
    struct Case {
        int32_t duration;
        int32_t lines;
        int32_t dy;  // of the stroke from the rest's y
    };
    // The whole rest has its stroke one standard space of 24 VVPU above its y, at 224, while the
    // half rest has it at its y, at 200. The other two durations show that neither a shorter nor a
    // longer rest gets one.
    const Case cases[] = {{4096, 1, 24}, {2048, 1, 0}, {1024, 0, 0}, {8192, 0, 0}};
    for (const Case& c : cases) {
        RecordedDrawing recorded;
        TENTRY rest = RestEntry(c.duration);
        rest.DrawRestEntry(entry_rests_test::kRestY);
        const auto lines = RestLines(recorded);
        ASSERT_EQ(int32_t(lines.size()), c.lines) << c.duration;
        // Without a stroke there is no lines[0] to look at.
        if (lines.empty())
            continue;
        const auto chars = recorded.Chars();
        ASSERT_EQ(chars.size(), 1u);
        EXPECT_FLOAT_EQ(lines[0]->y1, float(entry_rests_test::kRestY + c.dy)) << c.duration;
        EXPECT_FLOAT_EQ(lines[0]->y2, lines[0]->y1);
        // The stroke starts 6 VVPU left of the rest, at 94. Its right end is only required to lie
        // beyond 106, not at an exact place.
        EXPECT_FLOAT_EQ(lines[0]->x1, float(entry_rests_test::kRestX - 6)) << c.duration;
        EXPECT_GT(lines[0]->x2, float(entry_rests_test::kRestX + 6)) << c.duration;
        // The width is given in 64ths, so 224 makes a pen of 3.5 VVPU.
        EXPECT_FLOAT_EQ(lines[0]->pen.width, 224.0f / 64.0f);
    }
}

TEST_F(EntryRestDrawing, DotsFollowTheRestAtTheUnshiftedHeight)
{
    // A dotted 64th rest: the rest drops 24, its dot does not.
    RecordedDrawing recorded;
    // 64 + 32 is one and a half times 64, hence exactly one dot. The rest lands at 200 - 24 = 176
    // and the dot at 200 + 12 - 2 = 210, so the dot height is worked out from the y passed in and
    // not from the shifted rest.
    TENTRY rest = RestEntry(64 + 32);
    rest.DrawRestEntry(entry_rests_test::kRestY);
    const auto chars = recorded.Chars();
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[0]->character, 244);
    EXPECT_FLOAT_EQ(chars[0]->y, float(entry_rests_test::kRestY - 24));
    EXPECT_EQ(chars[1]->character, '.');
    // Half a 24-VVPU space up, less the default two of the dot adjustment.
    EXPECT_FLOAT_EQ(chars[1]->y, float(entry_rests_test::kRestY + 12 - 2));
    EXPECT_GT(chars[1]->x, chars[0]->x + 8.0f);
}

TEST_F(EntryRestDrawing, DoubleDotsAreSpacedByTheOptionOrByTheDotOffsetRecord)
{
    // Measure how far apart the two dots of a double-dotted half rest lie.
    const auto gap = [](TENTRY& rest) {
        RecordedDrawing recorded;
        rest.DrawRestEntry(entry_rests_test::kRestY);
        const auto chars = recorded.Chars();
        EXPECT_EQ(chars.size(), 3u);
        return chars.size() == 3 ? chars[2]->x - chars[1]->x : 0.0f;
    };
    TENTRY plain = RestEntry(2048 + 1024 + 512);
    const float plainGap = gap(plain);

    DocEntryDrawOptions.dotSpace = 20;
    const float wider = gap(plain);
    // The gap grows by exactly the change of the option: 20 gives 12 more than the default, which
    // is therefore 8.
    EXPECT_FLOAT_EQ(wider - plainGap, 12.0f);

    TENTRY withOffset = RestEntry(2048 + 1024 + 512);
    // The number matches the entry the record is saved for below, and the flag marks the entry as
    // having such alterations.
    withOffset.entryNumber = 7;
    withOffset.flags |= kEntryHasDotOrTieAlters;
    DOTOFFSET offset;
    offset.noteID = kRestNoteId;
    offset.interspacing = 30;
    // This moves the dots vertically at most; the gap compares x only.
    offset.vertPos = 5;
    ASSERT_GE(offset.SaveForEntry(7, 0), 0);
    // dotSpace is still 20 here, yet the gap is 30 - 8 = 22 above the plain one. The interspacing
    // of the record thus replaces the option and is not added to it.
    EXPECT_FLOAT_EQ(gap(withOffset) - plainGap, 22.0f);
}

TEST_F(EntryRestDrawing, MeasuringGivesTheSameBoundsWithoutOutput)
{
    // A dotted half rest has a character, a ledger stroke and a dot, so all three kinds of output
    // take part in the bounds.
    TENTRY rest = RestEntry(2048 + 1024);
    ERECT drawn;
    {
        RecordedDrawing recorded;
        DrawBounds frame;
        frame.Begin(1);
        rest.DrawRestEntry(entry_rests_test::kRestY);
        EndDrawBounds(frame, false);
        drawn = frame.GetRect();
        EXPECT_GT(recorded.Count(), 0);
    }
    RecordedDrawing recorded;
    // The flag is global and must go back to 0 before the test ends, or later tests would record
    // nothing.
    GlobalGState.measureOnly = 1;
    DrawBounds frame;
    frame.Begin(1);
    rest.DrawRestEntry(entry_rests_test::kRestY);
    EndDrawBounds(frame, false);
    GlobalGState.measureOnly = 0;
    EXPECT_EQ(recorded.CountOf(kDLDrawChar), 0);
    EXPECT_EQ(recorded.CountOf(kDLLine), 0);
    // Without this check, two empty rectangles would also compare equal.
    EXPECT_FALSE(drawn.IsEmpty());
    EXPECT_EQ(frame.GetRect(), drawn);
}

TEST_F(EntryRestDrawing, ASelectedRestIsDrawnInTheSelectionColourOnTheScreenOnly)
{
    // The display mode and output kind are global and this fixture's TearDown does not restore
    // them, so they are kept here and put back at the end.
    const bool keptDisplay = GetColorDisplay();
    SetPostScriptColorMode(true, true);
    COLORREF selection = 0;
    GetElementColor(&selection, 18, false, 0);
    const uint16_t keptKind = GlobalGState.outputKind;

    TENTRY rest = RestEntry(1024);
    rest.entryNumber = 12;
    rest.SelectWholeEntry(true);
    // Counts the colour records that set exactly the given colour; other colour changes in the
    // list do not matter.
    const auto colourCount = [](const RecordedDrawing& recorded, COLORREF colour) {
        int32_t n = 0;
        for (int32_t i = 0; i < recorded.list.GetRecordCount(); ++i)
            if (recorded.list.GetRecord(i)->type == kDLColor &&
                static_cast<const DLDATA_COLOR*>(recorded.list.GetRecord(i))->color == colour)
                ++n;
        return n;
    };
    {
        GlobalGState.outputKind |= kOutputScreen;
        RecordedDrawing recorded;
        rest.DrawRestEntry(entry_rests_test::kRestY);
        EXPECT_EQ(colourCount(recorded, selection), 1);
        // With this layout flag the selected rest is drawn in the selection colour lightened by 75
        // instead of the plain one.
        rest.layoutFlags = 0x0020;
        // Empties the list, so the next count covers the second drawing alone.
        recorded.Restart();
        rest.DrawRestEntry(entry_rests_test::kRestY);
        EXPECT_EQ(colourCount(recorded, LightenColor(selection, 75)), 1);
    }
    // Back at the fixture's output kind, the rest is still selected but must set no colour at all.
    GlobalGState.outputKind = keptKind;
    RecordedDrawing recorded;
    rest.DrawRestEntry(entry_rests_test::kRestY);
    EXPECT_EQ(recorded.CountOf(kDLColor), 0);
    rest.SelectWholeEntry(false);
    SetPostScriptColorMode(keptDisplay, true);
}
