// Tuplets read back from the recorded display list: the automatic bracket
// under a beam, the number texts and note-value symbols of the ratio styles,
// the slope limit, the broken bracket, hidden tuplets off the screen, and
// metric centring of a definition without a note count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../db/record_access_document.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/music_char_options.h"
#include "velmar/records/notehead_options.h"
#include "velmar/options/stem_beam_options.h"
#include "velmar/reports/page_reports.h"
#include "support/recorded_drawing.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/beam_group.h"
#include "velmar/entrydraw/entry_frame_options.h"
#include "velmar/entrydraw/entry_tuplets.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/entry/layer_frame.h"

namespace entry_tuplets_test {

// SetUp registers both font ids: 40 through the surface as the music font, 41 as the font of the
// number texts. Keeping them apart lets numbers and note symbols come from different fonts.
constexpr int16_t kTupletTestFont = 40;
constexpr int16_t kTupletTextFont = 41;

// Copies by pointer and count, so the result does not depend on a terminating zero in the recorded
// text.
std::string StringOf(const DLDATA_DRAWSTRING* s)
{
    return std::string(s->text.GetItems(), s->text.GetItems() + s->text.GetCount());
}

// Sets up a document, a drawing surface, fonts and a four-entry frame for each test. A test then
// draws either through the frame's tuplet records or by handing a TupletDrawRequest straight to
// DrawTuplet, and reads the result back from a RecordedDrawing. Fonts, draw flags and the tracker
// list are global, so SetUp saves or clears them and TearDown puts them back.
class EntryTupletDrawing : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        ResetMusicCharOptions();
        ResetStemBeamOptions();
        ResetNoteheadOptions();
        ResetFrameDrawOptions();
        surface = std::make_unique<MusicSurface>(600, 400, kTupletTestFont);
        ASSERT_TRUE(surface->DefineMusicFont());
        ASSERT_TRUE(WindowsFontCache.AddFontDocRec(CurrentDocumentNumber, kTupletTextFont, 0x2001, 0, "DejaVu Sans"));
        ASSERT_TRUE(surface->BeginOutput(0, 300));
        // Both scales are 100 percent, so the tests can compare recorded coordinates with plain
        // VVPU numbers.
        GlobalGState.SetFontScaling(100.0f, true);
        GlobalGState.viewScale = 100.0f;
        // The order 7, 18, 24 matters: TearDown restores these by position 0, 1 and 2 in
        // keptFonts.
        for (int32_t kind : {7, 18, 24})
            keptFonts.push_back(DefaultFonts[kind]);
        DefaultFonts[7] = FONTSPEC{kTupletTextFont, 24, 0};
        DefaultFonts[18] = FONTSPEC{kTupletTestFont, 24, 0};
        DefaultFonts[24] = FONTSPEC{kTupletTestFont, 24, 0};
        // SetDrawFlags returns the previous flags, kept for TearDown. Without this bit the
        // frame-level tuplets are not drawn, as the last test shows.
        keptDrawFlags = SetDrawFlags(0x0200);
        // Several tests compare the size of this global list with an exact count, so entries left
        // by earlier drawing would spoil them.
        GetTrackerAuxList().tuplets.clear();
        // Comes after DefaultFonts[7] is replaced, so that the font selected is the test's text
        // font.
        SetDrawFontOfKind(7);
        BuildFrame();
    }
    void TearDown() override
    {
        SetDrawFlags(keptDrawFlags);
        DefaultFonts[7] = keptFonts[0];
        DefaultFonts[18] = keptFonts[1];
        DefaultFonts[24] = keptFonts[2];
        // Output ends before the surface is destroyed, and both happen before the base class takes
        // the document down.
        surface->EndOutput();
        surface.reset();
        ForgetDocumentFont(kTupletTextFont);
        GetTrackerAuxList().tuplets.clear();
        RecordAccessDocument::TearDown();
    }
    // Three stem-up eighths under a triplet (entries 0 to 2), then a quarter.
    void BuildFrame()
    {
        // A failing ASSERT returns from this helper alone, not from SetUp. Nothing follows the
        // call in SetUp, so no later step there runs on a half-built frame.
        ASSERT_TRUE(frame.SetEntryCount(4));
        for (int32_t i = 0; i < 4; ++i) {
            TENTRY* e = frame.GetEntry(i);
            e->entryNumber = 100 + i;
            e->flags = kEntryValid | kEntryIsNote | kEntryStemUp;
            e->notatedDuration = i < 3 ? 512 : 1024;
            // Three eighths in the time of two last 2 x 512 = 1024, so each takes 1024 / 3, cut to
            // 341. The entries start at 0, 341, 682 and 1023.
            e->elapsed = i * 341;
            // The entries stand at 20, 60, 100 and 140; the beam in GroupOf is laid out from the
            // first of these.
            e->xPos = int16_t(20 + 40 * i);
            e->noteCount = 1;
            e->noteY[0] = -48;
            e->middleY = -48;
        }
    }
    // Stores the tuplet as a record of the frame, starting at entry 0. This is needed by the tests
    // that draw through the frame's methods; those that call DrawTuplet put the definition in the
    // request instead.
    void AddTuplet(const TupletDef& def)
    {
        TupletLevel level;
        level.def = def;
        level.firstEntry = 0;
        // The triplet's sounding length, 2 x 512 = 1024, given in 64ths.
        level.actualSpan = 1024 * 64;
        frame.AppendTupletRec(level, 2);
    }
    // Builds three eighths in the time of two. The argument goes to flag, while tuplFlag starts at
    // 0 and is set by the tests that need one of its bits.
    static TupletDef Triplet(uint16_t flag)
    {
        TupletDef def;
        def.tupNum = 3;
        def.tupSymDur = 512;
        def.refNum = 2;
        def.refDur = 512;
        def.tuplFlag = 0;
        def.flag = flag;
        return def;
    }
    // Makes a one-beam stem-up group over the given entries. The beam's geometry does not follow
    // the arguments, so tests can vary the group's extent without moving the beam.
    static BeamGroup GroupOf(int16_t first, int16_t last)
    {
        BeamGroup group;
        group.stemUp = 1;
        group.beamCount = 1;
        group.firstIndex = first;
        group.lastIndex = last;
        // The start point is in 64ths, but run below is the plain distance 80, from entry 0 at 20
        // to entry 2 at 100.
        group.upBeam.x = 20 * 64;
        group.upBeam.y = 40 * 64;
        group.upBeam.run = 80;
        group.downBeam = group.upBeam;
        return group;
    }
    // Returns pointers to the records of the drawing's own list, in drawing order. Fetch them
    // again after a Restart instead of keeping them across it.
    std::vector<const DLDATA_DRAWSTRING*> Strings(const RecordedDrawing& recorded) const
    {
        std::vector<const DLDATA_DRAWSTRING*> out;
        for (int32_t i = 0; i < recorded.list.GetRecordCount(); ++i)
            if (recorded.list.GetRecord(i)->type == kDLDrawString)
                out.push_back(static_cast<const DLDATA_DRAWSTRING*>(recorded.list.GetRecord(i)));
        return out;
    }
    // The tests read brackets from these: no polyline means no bracket, one a whole bracket, two a
    // bracket broken at its number.
    std::vector<const DLDATA_POLYLINE*> Polylines(const RecordedDrawing& recorded) const
    {
        std::vector<const DLDATA_POLYLINE*> out;
        for (int32_t i = 0; i < recorded.list.GetRecordCount(); ++i)
            if (recorded.list.GetRecord(i)->type == kDLPolyline)
                out.push_back(static_cast<const DLDATA_POLYLINE*>(recorded.list.GetRecord(i)));
        return out;
    }

    std::unique_ptr<MusicSurface> surface;
    // Holds the replaced default fonts in the order in which SetUp pushed them.
    std::vector<FONTSPEC> keptFonts;
    uint16_t keptDrawFlags = 0;
    TGRAF frame;
};

TEST_F(EntryTupletDrawing, AutomaticBracketIsOffUnderOneBeamAndOnAcrossTwoGroups)
{
    // Entry level, stem side, bracket, number, automatic.
    AddTuplet(Triplet(0x8000 | 0x2000 | 0x0010 | 0x0001));
    struct Case {
        int16_t groupLast;
        size_t polylines;
    };
    RecordedDrawing recorded;
    // The triplet covers entries 0 to 2. A group ending at 2 or 3 contains it whole, so the
    // bracket goes; a group ending at 1 leaves entry 2 outside, so the bracket is drawn. The
    // number appears in all three cases.
    for (const Case& c : {Case{2, 0}, Case{1, 1}, Case{3, 0}}) {
        const BeamGroup group = GroupOf(0, c.groupLast);
        recorded.Restart();
        frame.DrawTupletsStartingAt(0, 1, 1, 12, 0, &group, false);
        EXPECT_EQ(Polylines(recorded).size(), c.polylines) << c.groupLast;
        EXPECT_EQ(Strings(recorded).size(), 1u) << c.groupLast;
    }
    // Without a group (the first entry drawn alone) the bracket stays.
    recorded.Restart();
    frame.DrawTupletsStartingAt(0, 1, 1, 12, 0, nullptr, false);
    EXPECT_EQ(Polylines(recorded).size(), 1u);
}

TEST_F(EntryTupletDrawing, RatioWithNoteValuesShowsTheNumbersAndSymbolsItCallsFor)
{
    struct Case {
        int16_t tupNum, tupSymDur, refNum, refDur;
        std::vector<std::string> texts;
        std::vector<uint16_t> chars;
    };
    // The chars lists hold no stems, because a symbol's stem is recorded as a line and not as a
    // character.
    const std::vector<Case> cases = {
        // Equal values: 3 : 2 and one symbol.
        {3, 1024, 2, 1024, {"3", ":", "2"}, {207}},
        // Different values and one note: no first number, both symbols (a
        // dotted quarter, then an eighth with its flag).
        {1, 1536, 3, 512, {":", "3"}, {207, 46, 207, 106}},
    };
    RecordedDrawing recorded;
    for (const Case& c : cases) {
        TupletDef def = Triplet(0x0003 | 0x2000);
        def.tupNum = c.tupNum;
        def.tupSymDur = c.tupSymDur;
        def.refNum = c.refNum;
        def.refDur = c.refDur;
        TupletDrawRequest request;
        // The request carries the definition itself, so no tuplet record has to be added to the
        // frame.
        request.def = def;
        request.startX = 20;
        request.endX = 112;
        request.noteheadWidth = 12;
        request.lastIndex = 2;
        recorded.Restart();
        DrawTuplet(request, frame);
        std::vector<std::string> texts;
        for (const DLDATA_DRAWSTRING* s : Strings(recorded))
            texts.push_back(StringOf(s));
        std::vector<uint16_t> chars;
        for (const DLDATA_DRAWCHAR* ch : recorded.Chars())
            chars.push_back(uint16_t(ch->character));
        // Comparing whole vectors checks the number of texts and their drawing order as well as
        // their wording.
        EXPECT_EQ(texts, c.texts) << c.tupNum;
        EXPECT_EQ(chars, c.chars) << c.tupNum;
    }
}

TEST_F(EntryTupletDrawing, ATupletNoteSymbolStandsOnItsLineWithItsStemStartingInsideTheNotehead)
{
    // A quarter at 40 percent: the notehead is a staff space (24 VVPU) high
    // at full size, 9.6 VVPU here, and centred on its line.
    const int32_t x = 20 * 64;
    const int32_t y = 100 * 64;
    const float halfHead = 24.0f * 0.4f / 2.0f;
    RecordedDrawing recorded;
    DrawTupletNoteSymbol(1024, x, y, true);
    const std::vector<const DLDATA_DRAWCHAR*> heads = recorded.Chars();
    const std::vector<const DLDATA_LINE*> stems = recorded.Lines();
    ASSERT_EQ(heads.size(), 1u);
    ASSERT_EQ(stems.size(), 1u);
    // The notehead's lower edge on the given line.
    EXPECT_NEAR(heads[0]->y - halfHead, 100.0f, 0.05f);
    // The stem rises from inside the notehead, at its right side.
    const float stemBottom = std::min(stems[0]->y1, stems[0]->y2);
    const float stemTop = std::max(stems[0]->y1, stems[0]->y2);
    EXPECT_GT(stemBottom, heads[0]->y - halfHead);
    EXPECT_LT(stemBottom, heads[0]->y + halfHead);
    // The top must lie above 104.8 + 3 x 4.8 = 119.2, well clear of the notehead.
    EXPECT_GT(stemTop, heads[0]->y + 3 * halfHead);
    EXPECT_GT(stems[0]->x1, heads[0]->x);
}

// Above the notes the higher corner comes down, and below them the lower corner goes up, until the
// slope fits. The other corner stays where it is.
TEST_F(EntryTupletDrawing, ASteepBracketIsTurnedToTheMaximumAngle)
{
    struct Case {
        bool above;
        int32_t rightY;  // the right corner before
        int32_t leftAfter, rightAfter, numberAfter;
    };
    // 100 VVPU across, maximum 10 degrees: a rise of 18 at most.
    const std::vector<Case> cases = {
        {true, 50, 0, 18, 9 - 25},    // rising, above: the right corner comes down
        {false, 50, 32, 50, 41 - 25}, // rising, below: the left corner goes up
        {true, -50, -32, -50, -41 + 25},
        {false, -50, 0, -18, -9 + 25},
        {true, 10, 0, 10, 0},          // within the limit: unchanged
    };
    for (const Case& c : cases) {
        TupletBracket b;
        b.leftCorner = {0, 0};
        b.leftHook = {0, -12};
        b.rightCorner = {100, c.rightY};
        // Each hook starts 12 below its corner, so a corner moved without its hook would show up
        // as a changed hook length.
        b.rightHook = {100, c.rightY - 12};
        int32_t numberY = 0;
        int32_t left = 0;
        int32_t right = 0;
        b.LimitSlope(c.above, 0, 20, 40, &numberY, &left, &right);
        EXPECT_EQ(b.leftCorner.y, c.leftAfter) << c.above << " " << c.rightY;
        EXPECT_EQ(b.rightCorner.y, c.rightAfter) << c.above << " " << c.rightY;
        // The right hook has to travel with its corner and keep its length of 12, whether or not
        // that corner moved.
        EXPECT_EQ(b.rightHook.y - b.rightCorner.y, -12);
        EXPECT_EQ(numberY, c.numberAfter) << c.above << " " << c.rightY;
    }
}

TEST_F(EntryTupletDrawing, ABrokenBracketStopsBeforeAndResumesAfterTheNumber)
{
    TupletDrawRequest request;
    request.def = Triplet(0x0200 | 0x2000 | 0x0001);
    request.startX = 20;
    request.endX = 200;
    request.noteheadWidth = 12;
    request.lastIndex = 2;
    RecordedDrawing recorded;
    DrawTuplet(request, frame);
    const auto lines = Polylines(recorded);
    const auto strings = Strings(recorded);
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(strings.size(), 1u);
    // The first piece runs from the left hook's end to the gap and the second from the gap to the
    // right hook's end. Point 2 of the first and point 0 of the second therefore border the gap.
    const DPOINT gapStart = lines[0]->points.GetItems()[2];
    const DPOINT gapEnd = lines[1]->points.GetItems()[0];
    // The gap opens 9 to the left of the number's rounded x, and by the next check it closes more
    // than 12 to the right of the unrounded x.
    EXPECT_DOUBLE_EQ(gapStart.x, std::round(strings[0]->x) - 9);
    EXPECT_GT(gapEnd.x, strings[0]->x + 8 + 4);
    EXPECT_DOUBLE_EQ(lines[0]->points.GetItems()[0].x, 20.0);
    EXPECT_DOUBLE_EQ(lines[1]->points.GetItems()[2].x, 200.0);

    // A number wider than the bracket: the gap never passes its ends.
    request.endX = 24;
    // The bracket is now 4 wide, less than the 9 kept free left of the number alone. Without a
    // limit the gap would start before 20 and end beyond 24.
    recorded.Restart();
    DrawTuplet(request, frame);
    const auto narrow = Polylines(recorded);
    // Both pieces are still drawn, even though little or nothing of their horizontal part remains.
    ASSERT_EQ(narrow.size(), 2u);
    EXPECT_GE(narrow[0]->points.GetItems()[2].x, 20.0);
    EXPECT_LE(narrow[1]->points.GetItems()[0].x, 24.0);
}

TEST_F(EntryTupletDrawing, AHiddenTupletIsDrawnOnTheScreenOnly)
{
    TupletDrawRequest request;
    request.def = Triplet(0x2000 | 0x0001);
    request.def.tuplFlag |= 0x0020;
    request.startX = 20;
    request.endX = 112;
    request.lastIndex = 2;
    // Asks for an entry in the tracker list, so the empty list after the first drawing shows that
    // hiding also suppresses the report.
    request.report = true;
    RecordedDrawing recorded;
    DrawTuplet(request, frame);
    EXPECT_EQ(recorded.Count(), 0);
    EXPECT_TRUE(GetTrackerAuxList().tuplets.empty());
    // The same request is repeated with just the output kind changed, so the difference in the
    // results comes from the screen.
    GlobalGState.outputKind = kOutputScreen;
    recorded.Restart();
    DrawTuplet(request, frame);
    EXPECT_EQ(Polylines(recorded).size(), 1u);
    // The hidden tuplet's bracket comes with a colour record on the screen.
    EXPECT_GT(recorded.CountOf(kDLColor), 0);
    ASSERT_EQ(GetTrackerAuxList().tuplets.size(), 1u);
    EXPECT_FALSE(GetTrackerAuxList().tuplets[0].HasEmptyBounds());
}

TEST_F(EntryTupletDrawing, MetricCentringWithoutANoteCountKeepsTheGeometricCentre)
{
    TupletDrawRequest request;
    request.def = Triplet(0x2000 | 0x0001 | 0x0100);
    // The geometric centre lies at (20 + 112) / 2 = 66. The first drawing supplies the reference
    // x, which spares the test from computing the text's own offset.
    request.startX = 20;
    request.endX = 112;
    request.lastIndex = 2;
    request.span = 1024;
    request.def.tupNum = 4;  // the same centre as the bracket's
    RecordedDrawing recorded;
    DrawTuplet(request, frame);
    ASSERT_EQ(Strings(recorded).size(), 1u);
    const float geometric = Strings(recorded)[0]->x;

    // With a count of zero there is no middle note to centre on, so the number has to fall back to
    // the bracket's centre and must still be drawn.
    request.def.tupNum = 0;
    request.def.tuplFlag |= 0x0004;
    recorded.Restart();
    DrawTuplet(request, frame);
    ASSERT_EQ(Strings(recorded).size(), 1u);
    EXPECT_FLOAT_EQ(Strings(recorded)[0]->x, geometric);
}

TEST_F(EntryTupletDrawing, FrameLevelTupletsWaitForTheFrameAndKeepTheGroupCopy)
{
    // The 0x8000 bit set in the automatic bracket test is clear here, which makes this a
    // frame-level tuplet.
    AddTuplet(Triplet(0x6711));
    const BeamGroup group = GroupOf(0, 2);
    RecordedDrawing recorded;
    // Draws nothing yet. It stores the beam group and the report request, the final true, in the
    // tuplet record for the later call.
    frame.DrawTupletsStartingAt(0, 1, 1, 12, 0, &group, true);
    EXPECT_EQ(Strings(recorded).size(), 0u);
    TupletRec rec;
    ASSERT_TRUE(frame.GetTuplet(0, &rec));
    // DrawFrameLevelTuplets receives no group, so the record has to hold its own copy and mark it
    // valid.
    EXPECT_EQ(rec.beamGroupValid, 1);
    EXPECT_EQ(rec.report, 1);
    EXPECT_EQ(rec.beamGroup.lastIndex, 2);

    frame.DrawFrameLevelTuplets(0, 1, 1);
    EXPECT_EQ(Strings(recorded).size(), 1u);
    // The report asked for in the first call is made when the tuplet is drawn.
    EXPECT_EQ(GetTrackerAuxList().tuplets.size(), 1u);

    // Not drawn without the global drawing bit.
    SetDrawFlags(0);
    recorded.Restart();
    frame.DrawFrameLevelTuplets(0, 1, 1);
    EXPECT_EQ(Strings(recorded).size(), 0u);
}

}  // namespace entry_tuplets_test
