// Accidental placement: the columns a chord's accidentals take, where the
// columns stand left of the noteheads, and what cross-layer placement shares.
#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <vector>

#include "velmar/options/entry_attachment_options.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entrydraw/entry_accidentals.h"
#include "velmar/entrydraw/entry_draw_ctx.h"
#include "velmar/records/key_spec.h"
#include "velmar/entry/note_alter.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/measuredraw/key_glyphs.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/util/erect.h"

namespace entry_accidentals_test {

constexpr uint32_t kAcciTestHiddenFlag = 0x10;
constexpr int32_t kAcciTestGlyphWidth = 10;
constexpr int32_t kAcciTestStep = 12;  // half a 24-VVPU staff space

// Catches the accidental glyphs instead of drawing them.
class AcciGlyphCatcher final : public KeyGlyphSink {
public:
    struct Glyph {
        uint8_t character;
        int32_t x;
        int32_t y;
        bool measureOnly;
    };
    FONTSPEC GetFont() override { return font; }
    void SetFont(const FONTSPEC& f) override { font = f; }
    int32_t DrawChar(uint8_t character, int32_t x, int32_t y, bool measureOnly) override
    {
        if (!(x == 0 && measureOnly))  // the width probe of a leftward layout
            glyphs.push_back({character, x, y, measureOnly});
        if (!measureOnly)
            AddRectToDrawBounds(y + 20, x, y, x + kAcciTestGlyphWidth);
        return x + kAcciTestGlyphWidth;
    }
    // The glyph drawn at height y; null when none.
    const Glyph* At(int32_t y) const
    {
        for (const Glyph& g : glyphs)
            if (g.y == y)
                return &g;
        return nullptr;
    }
    std::vector<Glyph> glyphs;
    FONTSPEC font{0, 0, 0};
};

struct AcciNote {
    int16_t displacement;
    int16_t alteration;
    uint32_t extra = 0;
};

// A note entry at x 100 whose notes each show an accidental, note y = 12 x
// displacement (VVPU above the reference).
TENTRY AcciEntry(std::initializer_list<AcciNote> notes, int32_t elapsed = 0)
{
    TENTRY entry;
    entry.flags = 0xC0000000u;
    entry.xPos = 100;
    entry.elapsed = elapsed;
    entry.SetNoteCount(int16_t(notes.size()));
    int16_t i = 0;
    for (const AcciNote& n : notes) {
        entry.notes[i] = {DisplacementToPitchWord(n.displacement, n.alteration),
                          kNoteInUse | (uint32_t(i + 1) << 16) | kNoteShowAccidental | n.extra};
        entry.refNotes[i] = entry.notes[i];
        entry.noteY[i] = n.displacement * kAcciTestStep;
        ++i;
    }
    return entry;
}

AcciPosInfo AcciAt(int16_t displacement, int32_t notePos)
{
    AcciPosInfo info;
    info.displacement = displacement;
    info.notePos = notePos;
    return info;
}

class EntryAccidentalPlacement : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEntryAttachmentOptions();
        keptSink = SetKeyGlyphSink(&catcher);
        key = GetEmptyKeySpec();
    }
    void TearDown() override
    {
        SetKeyGlyphSink(keptSink);
        ResetEntryAttachmentOptions();
    }
    // Draws the accidentals of entry 0 of layer 0, noteheads at x 100.
    void Place(EntryDrawCtx& context)
    {
        context.currentLayer = 0;
        context.PlaceAccidentals(0, 100, 12, rects, &key);
    }

    AcciGlyphCatcher catcher;
    KeyGlyphSink* keptSink = nullptr;
    KeySpec key;
    ERECT rects[kMaxEntryNotes];
};

}  // namespace entry_accidentals_test

using namespace entry_accidentals_test;

TEST(EntryAccidentalColumns, TheColumnGapIsStepsOfHalfTheScaledSpace)
{
    EXPECT_EQ(AccidentalColumnGap(1536, 100.0f, 100.0f, 6), 72);
    EXPECT_EQ(AccidentalColumnGap(1536, 50.0f, 100.0f, 6), 36);
    EXPECT_EQ(AccidentalColumnGap(1536, 100.0f, 100.0f, 0), 0);
}

TEST(EntryAccidentalColumns, FiveNeighbouringAccidentalsAlternateTheScan)
{
    STVLIST<AcciPosInfo> list;
    for (int16_t d = 0; d < 5; ++d)  // C D E F G
        list.Add(AcciAt(d, d * kAcciTestStep));
    AssignAccidentalColumns(list, 72, false, 7);
    const int16_t expected[5] = {1, 3, 4, 2, 0};  // C 1, D 3, E 4, F 2, G 0
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(list[i].column, expected[i]) << i;
}

TEST(EntryAccidentalColumns, ASeventhSharesAColumnASixthDoesNot)
{
    struct Case {
        int16_t steps;
        int16_t upperColumn;
        int16_t lowerColumn;
    };
    for (const Case& c : {Case{6, 0, 0}, Case{5, 0, 1}, Case{7, 0, 0}}) {
        STVLIST<AcciPosInfo> list;
        list.Add(AcciAt(0, 0));
        list.Add(AcciAt(c.steps, c.steps * kAcciTestStep));
        AssignAccidentalColumns(list, 72, false, 7);
        EXPECT_EQ(list[1].column, c.upperColumn) << c.steps;
        EXPECT_EQ(list[0].column, c.lowerColumn) << c.steps;
    }
}

TEST(EntryAccidentalColumns, AManuallyPlacedAccidentalLeavesTheColumns)
{
    STVLIST<AcciPosInfo> list;
    list.Add(AcciAt(0, 0));
    list.Add(AcciAt(1, kAcciTestStep));
    list[1].manuallyPlaced = 1;
    AssignAccidentalColumns(list, 72, false, 7);
    EXPECT_EQ(list[1].column, -1);
    EXPECT_EQ(list[0].column, 0);  // closes up as if the other were absent
}

TEST(EntryAccidentalColumns, AcrossLayersOctavesShareAColumnAUnisonDoesNot)
{
    // Layer 1: C and E; layer 2: the C an octave up and a unison E.
    STVLIST<AcciPosInfo> list;
    list.Add(AcciAt(0, 0));
    list.Add(AcciAt(2, 2 * kAcciTestStep));
    list.Add(AcciAt(2, 2 * kAcciTestStep));
    list.Add(AcciAt(7, 7 * kAcciTestStep));
    AssignAccidentalColumns(list, 72, true, 7);
    EXPECT_EQ(list[0].column, list[3].column);
    EXPECT_NE(list[1].column, list[2].column);
    EXPECT_NE(list[0].column, list[1].column);
}

TEST_F(EntryAccidentalPlacement, ColumnsStandLeftOfEachOtherFromTheNoteheads)
{
    GetEntryAttachmentOptions().crossLayerAccidentals = false;
    EntryDrawCtx context;
    context.frames[0].AppendEntryCopy(AcciEntry({{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}));
    Place(context);
    // G in column 0 ends 8 left of the noteheads; every later column starts
    // 8 left of the left edge of everything before it.
    const int16_t order[5] = {4, 0, 3, 1, 2};
    int32_t expectEnd = 100 - 8;
    for (int16_t d : order) {
        const AcciGlyphCatcher::Glyph* g = catcher.At(d * kAcciTestStep);
        ASSERT_NE(g, nullptr) << d;
        EXPECT_EQ(g->x + kAcciTestGlyphWidth, expectEnd) << d;
        EXPECT_FALSE(g->measureOnly);
        expectEnd = g->x - 8;
    }
    // Each drawn accidental's rectangle is stored at its note.
    const AcciGlyphCatcher::Glyph* c = catcher.At(0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(rects[0].left, c->x * 64);
    EXPECT_EQ(rects[0].right, (c->x + kAcciTestGlyphWidth) * 64);
}

TEST_F(EntryAccidentalPlacement, AHiddenAccidentalStillPushesTheNextColumn)
{
    GetEntryAttachmentOptions().crossLayerAccidentals = false;
    EntryDrawCtx context;
    context.frames[0].AppendEntryCopy(AcciEntry({{0, 1}, {1, -1, kAcciTestHiddenFlag}}));
    Place(context);
    const AcciGlyphCatcher::Glyph* hidden = catcher.At(kAcciTestStep);
    const AcciGlyphCatcher::Glyph* shown = catcher.At(0);
    ASSERT_NE(hidden, nullptr);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(hidden->measureOnly);
    EXPECT_EQ(hidden->x, 100 - 8 - kAcciTestGlyphWidth);
    EXPECT_EQ(shown->x + kAcciTestGlyphWidth, hidden->x - 8);
}

TEST_F(EntryAccidentalPlacement, AChordWithoutAccidentalsOnlyEmptiesTheRectangles)
{
    EntryDrawCtx context;
    context.frames[0].AppendEntryCopy(AcciEntry({{0, 1}}));
    context.frames[0].GetEntry(0)->notes[0].noteWord &= ~kNoteShowAccidental;
    rects[0] = ERECT{1, 2, 3, 4};
    Place(context);
    EXPECT_TRUE(catcher.glyphs.empty());
    EXPECT_EQ(rects[0].left, INT_MAX);
    EXPECT_EQ(rects[0].bottom, INT_MAX);
}

TEST_F(EntryAccidentalPlacement, OtherLayersAtTheSameTimeAreMeasuredIntoTheColumns)
{
    EntryDrawCtx context;
    context.frames[0].AppendEntryCopy(AcciEntry({{0, 1}}));
    context.frames[1].AppendEntryCopy(AcciEntry({{1, 1}}));
    context.frames[1].AppendEntryCopy(AcciEntry({{5, 1}}, 1024));  // later: left out
    Place(context);
    ASSERT_EQ(catcher.glyphs.size(), 2u);
    const AcciGlyphCatcher::Glyph* other = catcher.At(kAcciTestStep);
    const AcciGlyphCatcher::Glyph* own = catcher.At(0);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(other->measureOnly);  // the other layer draws its own
    EXPECT_FALSE(own->measureOnly);
    EXPECT_EQ(own->x + kAcciTestGlyphWidth, other->x - 8);
}

TEST_F(EntryAccidentalPlacement, AGraceEntryKeepsItsColumnsToItself)
{
    EntryDrawCtx context;
    TENTRY grace = AcciEntry({{0, 1}});
    grace.flags |= kEntryGraceNote;
    context.frames[0].AppendEntryCopy(grace);
    context.frames[1].AppendEntryCopy(AcciEntry({{1, 1}}));
    Place(context);
    ASSERT_EQ(catcher.glyphs.size(), 1u);
    EXPECT_EQ(catcher.glyphs[0].x + kAcciTestGlyphWidth, 100 - 8);
}

TEST_F(EntryAccidentalPlacement, ADraggedAccidentalKeepsItsPlaceAndTheOthersCloseUp)
{
    GetEntryAttachmentOptions().crossLayerAccidentals = false;
    EntryDrawCtx context;
    TENTRY entry = AcciEntry({{0, 1}, {1, 1}});
    ASSERT_TRUE(entry.EnsureNoteLayouts());
    entry.noteLayouts[1].acciAlterIndex = 0;
    entry.noteLayouts[1].acciAlter->horizPos = -30;
    entry.noteLayouts[1].acciAlter->vertPos = 4;
    context.frames[0].AppendEntryCopy(entry);
    Place(context);
    // The dragged one begins at the entry's x plus its offsets.
    const AcciGlyphCatcher::Glyph* dragged = catcher.At(kAcciTestStep + 4);
    ASSERT_NE(dragged, nullptr);
    EXPECT_EQ(dragged->x, 100 - 30);
    EXPECT_EQ(rects[1].left, INT_MAX);  // no rectangle for it
    // The other takes column 0 as if the dragged one were absent.
    const AcciGlyphCatcher::Glyph* other = catcher.At(0);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->x + kAcciTestGlyphWidth, 100 - 8);

    // With the entry's offsets ignored both stand in columns again.
    catcher.glyphs.clear();
    context.frames[0].GetEntry(0)->layoutFlags |= 0x0080;
    Place(context);
    ASSERT_NE(catcher.At(kAcciTestStep), nullptr);
    EXPECT_EQ(catcher.At(kAcciTestStep)->x + kAcciTestGlyphWidth, 100 - 8);
    EXPECT_EQ(catcher.At(0)->x + kAcciTestGlyphWidth, catcher.At(kAcciTestStep)->x - 8);
}

