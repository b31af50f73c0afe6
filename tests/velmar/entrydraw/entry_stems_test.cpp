// Stems of entries read back from the recorded display list: which stems an
// entry shows and where they start, custom stem shapes, the stem lift and
// beam trim, rest stemlets under a beam, flags and grace slashes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../db/record_access_document.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/entry_draw_options.h"
#include "velmar/options/music_char_options.h"
#include "velmar/options/stem_beam_options.h"
#include "velmar/view/view_position.h"
#include "support/recorded_drawing.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/beam_group.h"
#include "velmar/entrydraw/entry_stems.h"
#include "velmar/entry/layer_frame.h"

namespace entry_stems_test {

constexpr int16_t kMusicFont = 40;
constexpr int32_t kEntryX = 100;
// The ends lie above and below the note heights used in most tests, so the y2 of a line tells an
// up stem from a down stem.
constexpr float kUpEnd = 150.0f;
constexpr float kDownEnd = 20.0f;
// Default stem lift, 256/64 VVPU.
constexpr float kLift = 4.0f;

// A note entry with notes at the given heights (VVPU, lowest first).
TENTRY StemNoteEntry(std::initializer_list<int32_t> ys, uint32_t flags, int32_t duration = 1024)
{
    TENTRY e;
    e.flags = kEntryValid | kEntryIsNote | flags;
    e.notatedDuration = int16_t(duration);
    e.xPos = int16_t(kEntryX);
    e.upStemX = 10 * 64;
    e.downStemX = 0;
    e.noteCount = int16_t(ys.size());
    int16_t i = 0;
    for (int32_t y : ys) {
        // Each note starts with only the in-use bit; the split stem test adds its part bit
        // afterwards.
        e.notes[i].noteWord = kNoteInUse;
        e.noteY[i++] = y;
    }
    return e;
}

// Copies the records instead of pointing at them, because Stems() returns the lines after its own
// RecordedDrawing is gone.
std::vector<DLDATA_LINE> StemLinesOf(const RecordedDrawing& recorded)
{
    std::vector<DLDATA_LINE> lines;
    for (int32_t i = 0; i < recorded.list.GetRecordCount(); ++i)
        if (recorded.list.GetRecord(i)->type == kDLLine)
            lines.push_back(*static_cast<const DLDATA_LINE*>(recorded.list.GetRecord(i)));
    return lines;
}

// Sets up the surface and resets the stem, beam and entry options around each test, so a test may
// change the global options freely.
class EntryStemDrawing : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        ResetMusicCharOptions();
        ResetEntryDrawOptions();
        ResetStemBeamOptions();
        surface = std::make_unique<MusicSurface>(600, 400, kMusicFont);
        ASSERT_TRUE(surface->DefineMusicFont());
        ASSERT_TRUE(surface->BeginOutput(0, 390));
        GlobalGState.SetFontScaling(100.0f, true);
        GlobalGState.secondScale = 100.0f;
        GlobalGState.measureOrigin = 0;
        // Saved before it is overwritten, because the font table is global and outlives the test.
        keptFlagFont = DefaultFonts[18];
        DefaultFonts[18] = FONTSPEC{kMusicFont, 24, 0};
    }
    void TearDown() override
    {
        DefaultFonts[18] = keptFlagFont;
        surface->EndOutput();
        surface.reset();
        ResetMusicCharOptions();
        ResetEntryDrawOptions();
        ResetStemBeamOptions();
        RecordAccessDocument::TearDown();
    }
    // Draws the stems; the lines drawn.
    static std::vector<DLDATA_LINE> Stems(const TENTRY& e, int32_t* answer = nullptr, ERECT* primary = nullptr,
                                          ERECT* secondary = nullptr, int32_t beamCode = 0)
    {
        RecordedDrawing recorded;
        ViewPosition position;
        // The lower end is passed before the upper one. Swapping the two would still compile, as
        // both are floats.
        const int32_t a =
            DrawEntryStems(e, position, kDownEnd, kUpEnd, 0, 0, beamCode, 0, primary, secondary);
        if (answer)
            *answer = a;
        return StemLinesOf(recorded);
    }

    std::unique_ptr<MusicSurface> surface;
    FONTSPEC keptFlagFont{};
};

}  // namespace entry_stems_test

using entry_stems_test::EntryStemDrawing;
using entry_stems_test::kDownEnd;
using entry_stems_test::kEntryX;
using entry_stems_test::kLift;
using entry_stems_test::kUpEnd;
using entry_stems_test::StemNoteEntry;

TEST_F(EntryStemDrawing, StemsShownStartAtTheNotesAndStandAtTheirSide)
{
    struct Case {
        const char* what;
        uint32_t flags;
        int32_t count;
        float firstX, firstStart, firstEnd;
        int32_t answer;
    };
    // Notes at 30 (bottom) and 60 (top); up stem x = 110, down stem x = 100.
    const Case cases[] = {
        {"up", kEntryStemUp, 1, 110.0f, 30.0f + kLift, kUpEnd, 1},
        {"down", 0, 1, 100.0f, 60.0f - kLift, kDownEnd, 0},
        {"both", kEntryStemUp | kEntryBothStems, 2, 110.0f, 30.0f + kLift, kUpEnd, 0},
        {"up at the down side", kEntryStemUp | kEntryUpStemAtDownSide, 1, 100.0f, 60.0f - kLift, kUpEnd, 0},
        {"down at the up side", kEntryDownStemAtUpSide, 1, 110.0f, 30.0f + kLift, kDownEnd, 1},
    };
    for (const Case& c : cases) {
        // Starts at a value that no case expects, so an answer left unwritten would fail.
        int32_t answer = -1;
        const auto lines = Stems(StemNoteEntry({30, 60}, c.flags), &answer);
        ASSERT_EQ(int32_t(lines.size()), c.count) << c.what;
        EXPECT_FLOAT_EQ(lines[0].x1, c.firstX) << c.what;
        EXPECT_FLOAT_EQ(lines[0].y1, c.firstStart) << c.what;
        EXPECT_FLOAT_EQ(lines[0].y2, c.firstEnd) << c.what;
        EXPECT_EQ(answer, c.answer) << c.what;
    }
}

TEST_F(EntryStemDrawing, ASplitStemEntryDrawsTwoStemsFromItsParts)
{
    // Notes 0 and 1 (30, 42) form the lower part, notes 2 and 3 (60, 72) the upper one. The up
    // stem thus starts at 60 + 4 = 64 and the down stem at 42 - 4 = 38.
    TENTRY e = StemNoteEntry({30, 42, 60, 72}, kEntryStemUp | kEntrySplitStem);
    e.notes[2].noteWord |= kNoteUpperStemPart;
    e.notes[3].noteWord |= kNoteUpperStemPart;
    ERECT primary;
    ERECT secondary;
    const auto lines = Stems(e, nullptr, &primary, &secondary);
    ASSERT_EQ(lines.size(), 2u);
    // The up stem from the upper part's bottom note, the down stem from the
    // lower part's top note.
    EXPECT_FLOAT_EQ(lines[0].y1, 60.0f + kLift);
    EXPECT_FLOAT_EQ(lines[1].y1, 42.0f - kLift);
    // Stem up: the up stem's rectangle is the primary one.
    EXPECT_EQ(primary.left, secondary.left + 10 * 64);
    EXPECT_GT(primary.top, secondary.top);
}

TEST_F(EntryStemDrawing, NothingIsDrawnWithoutStemsOnTheStaffForBeatSlashesOrZeroLengths)
{
    TENTRY slashes = StemNoteEntry({30}, kEntryStemUp);
    slashes.notationKind = 3;
    EXPECT_TRUE(Stems(slashes).empty());

    TENTRY noStems = StemNoteEntry({30}, kEntryStemUp);
    // Clears the lowest staff flag and keeps the others; without it the staff shows no stems.
    noStems.staffFlags &= ~1u;
    EXPECT_TRUE(Stems(noStems).empty());

    // Both lengths must be zero for this case. It comes last because the options stay changed for
    // the rest of the test.
    DocStemBeamOptions.stemLength = 0;
    DocStemBeamOptions.shortStemLength = 0;
    int32_t answer = -1;
    // Filled beforehand, so the check below proves that the call empties the rectangle even though
    // it draws nothing.
    ERECT primary(1, 2, 3, 4);
    EXPECT_TRUE(Stems(StemNoteEntry({30}, kEntryStemUp), &answer, &primary).empty());
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(primary.IsEmpty());
}

TEST_F(EntryStemDrawing, ACustomUpStemWhoseShapeIsMissingDrawsNoUpStem)
{
    // Both stems are requested so that one remains: the single line must end at kDownEnd, which
    // shows that only the up stem was dropped and no ordinary stem took its place.
    TENTRY e = StemNoteEntry({30}, kEntryStemUp | kEntryBothStems | kEntryHasStemAlterations);
    e.entryNumber = 9;
    CustomUpStem custom;
    custom.shapeID = 77;  // no such shape
    ASSERT_GE(custom.SaveForEntry(9, 0), 0);
    EXPECT_TRUE(HasCustomStem(9, e.flags, true));
    EXPECT_FALSE(HasCustomStem(9, e.flags, false));
    // The record for entry 9 is still saved, but without the flag on the entry it does not count.
    EXPECT_FALSE(HasCustomStem(9, e.flags & ~kEntryHasStemAlterations, true));
    const auto lines = Stems(e);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FLOAT_EQ(lines[0].y2, kDownEnd);
}

TEST_F(EntryStemDrawing, TheStemAdjustmentIsNotAddedAgainAtTheNotes)
{
    // Entry drawing puts the adjustment into the free end; the stem starts
    // where it would without it.
    TENTRY e = StemNoteEntry({30}, kEntryStemUp | kEntryHasStemAlterations);
    e.entryNumber = 11;
    StemAdjustRecord adjust;
    adjust.topVertAdjust = 10;
    adjust.downVertAdjust = -10;
    // Two signed bytes in one word: the high byte is the up stem's shift, 3, and the low byte the
    // down stem's, where 0xFE reads as -2.
    adjust.horizAdjust = uint16_t((3 << 8) | 0xFE);
    ASSERT_GE(adjust.SaveForEntry(11, 0), 0);
    EXPECT_EQ(adjust.UpHorizontal(), 3);
    EXPECT_EQ(adjust.DownHorizontal(), -2);
    const auto lines = Stems(e);
    ASSERT_EQ(lines.size(), 1u);
    // The start stays at 34; adding the vertical adjustment of 10 here as well would give 44.
    EXPECT_FLOAT_EQ(lines[0].y1, 30.0f + kLift);
}

TEST_F(EntryStemDrawing, AStemAtABeamEndsInsideItByHalfItsThickness)
{
    for (int32_t code : {0, 4, 1}) {
        const auto up = Stems(StemNoteEntry({30}, kEntryStemUp), nullptr, nullptr, nullptr, code);
        const auto down = Stems(StemNoteEntry({30}, 0), nullptr, nullptr, nullptr, code);
        ASSERT_EQ(up.size(), 1u);
        ASSERT_EQ(down.size(), 1u);
        // 768/64 is a thickness of 12 VVPU, and half of it is 768/128 = 6. Codes 0 and 4 leave the
        // end alone. With code 1 the trim is subtracted for both directions, so the up stem ends
        // at 144 and the down stem at 14.
        const float trim = (code == 0 || code == 4) ? 0.0f : 768.0f / 128.0f;
        EXPECT_FLOAT_EQ(up[0].y2, kUpEnd - trim) << code;
        EXPECT_FLOAT_EQ(down[0].y2, kDownEnd - trim) << code;
        EXPECT_FLOAT_EQ(up[0].pen.width, 224.0f / 64.0f);
    }
}

TEST_F(EntryStemDrawing, SlashNoteheadStemsStartNearerTheirEnds)
{
    TENTRY up = StemNoteEntry({30}, kEntryStemUp, 1024);
    // With this notation kind a quarter's stem starts 12 VVPU further along its direction, at 30 +
    // 12 + 4 = 46 for the up stem. The half note below keeps the ordinary start of 34.
    up.notationKind = 2;
    TENTRY down = StemNoteEntry({30}, 0, 1024);
    down.notationKind = 2;
    EXPECT_FLOAT_EQ(Stems(up)[0].y1, 30.0f + 12.0f + kLift);
    EXPECT_FLOAT_EQ(Stems(down)[0].y1, 30.0f - 12.0f - kLift);
    TENTRY half = StemNoteEntry({30}, kEntryStemUp, 2048);
    half.notationKind = 2;
    EXPECT_FLOAT_EQ(Stems(half)[0].y1, 30.0f + kLift);
}

TEST_F(EntryStemDrawing, RestsUnderABeamGetAStemletOfTheirBeamsAndTheStemletLength)
{
    struct Case {
        int32_t duration;
        float length;
    };
    // Each halving of the duration below 512 adds another 18 VVPU. The stemlet hangs down from the
    // beam end, so for 256 it runs from 150 - 36 = 114 to 150.
    const Case cases[] = {{512, 18.0f}, {256, 18.0f + 18.0f}, {128, 18.0f + 36.0f}};
    for (const Case& c : cases) {
        TENTRY rest = StemNoteEntry({}, kEntryStemUp, c.duration);
        // This makes the entry a rest, as StemNoteEntry always sets the note flag.
        rest.flags &= ~kEntryIsNote;
        int32_t answer = -1;
        const auto lines = Stems(rest, &answer, nullptr, nullptr, 1);
        ASSERT_EQ(lines.size(), 1u) << c.duration;
        EXPECT_FLOAT_EQ(lines[0].y2 - lines[0].y1, c.length) << c.duration;
        EXPECT_FLOAT_EQ(lines[0].y2, kUpEnd);
        EXPECT_EQ(answer, 1);
        // Without a beam a rest has no stem.
        EXPECT_TRUE(Stems(rest, &answer).empty());
        EXPECT_EQ(answer, 0);
    }
}

TEST_F(EntryStemDrawing, AnUpStemGraceSlashRisesOverTwoSpaces)
{
    RecordedDrawing recorded;
    // The x offset is in 64ths: the slash starts at 100 + 10 - 12 = 98 and runs 48 VVPU, two
    // standard spaces, to 146. It rises 15, from 126 to 141.
    DrawGraceSlash(kEntryX, kUpEnd, 10 * 64, true, false);
    const auto lines = entry_stems_test::StemLinesOf(recorded);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FLOAT_EQ(lines[0].y1, kUpEnd - 24.0f);
    EXPECT_FLOAT_EQ(lines[0].y2, kUpEnd - 9.0f);
    EXPECT_FLOAT_EQ(lines[0].x2 - lines[0].x1, 48.0f);
    EXPECT_FLOAT_EQ(lines[0].x1, float(kEntryX + 10 - 12));

    DocEntryDrawOptions.slashGraceNotes = 0;
    recorded.Restart();
    DrawGraceSlash(kEntryX, kUpEnd, 0, true, false);
    EXPECT_EQ(recorded.Count(), 0);
    // The option is still off, but with the last argument true the slash is drawn all the same.
    // For a down stem it falls instead, from 180 to 165.
    DrawGraceSlash(kEntryX, kUpEnd, 0, false, true);
    const auto down = entry_stems_test::StemLinesOf(recorded);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_FLOAT_EQ(down[0].y1, kUpEnd + 30.0f);
    EXPECT_FLOAT_EQ(down[0].y2, kUpEnd + 15.0f);
}

TEST_F(EntryStemDrawing, FlagsOfAGraceEighthComeWithItsSlashAndLengthenTheStem)
{
    TENTRY e = StemNoteEntry({30}, kEntryStemUp | kEntryGraceNote, 128);
    e.stemTopEnd = 100;
    RecordedDrawing recorded;
    DrawEntryFlagsAndSlashes(e, false);
    EXPECT_EQ(recorded.CountOf(kDLLine), 1);  // the slash
    EXPECT_GE(recorded.CountOf(kDLDrawChar), 1);
    // A 32nd with the double-flag character: one flag spacing longer.
    EXPECT_EQ(e.stemTopEnd, 100 + 18);

    // Measuring lengthens the same way and outputs nothing.
    TENTRY measured = StemNoteEntry({30}, kEntryStemUp | kEntryGraceNote, 128);
    measured.stemTopEnd = 100;
    recorded.Restart();
    DrawEntryFlagsAndSlashes(measured, true);
    EXPECT_EQ(recorded.Count(), 0);
    EXPECT_EQ(measured.stemTopEnd, 100 + 18);
}

TEST_F(EntryStemDrawing, ADownStemAtTheUpSideHangsItsFlagsFromItsOwnEnd)
{
    // The stem stands at the up-stem x but runs down: its flag belongs at the
    // down stem's free end, and neither end is lengthened.
    TENTRY e = StemNoteEntry({30}, kEntryDownStemAtUpSide, 512);
    // Both ends are set so that the test can tell which one the flag takes, and can see afterwards
    // that neither has moved.
    e.stemTopEnd = 150;
    e.stemBottomEnd = 20;
    RecordedDrawing recorded;
    DrawEntryFlagsAndSlashes(e, false);
    const auto chars = recorded.Chars();
    ASSERT_EQ(chars.size(), 1u);
    // The character follows the direction of the stem, while x = 110 follows the side it stands
    // at.
    EXPECT_EQ(chars[0]->character, GetMusicCharsPrefs().symFlgDn);
    EXPECT_FLOAT_EQ(chars[0]->y, 20.0f);
    EXPECT_FLOAT_EQ(chars[0]->x, float(kEntryX + 10));
    EXPECT_EQ(e.stemTopEnd, 150);
    EXPECT_EQ(e.stemBottomEnd, 20);
}
