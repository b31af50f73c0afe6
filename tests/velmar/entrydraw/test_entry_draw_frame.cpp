// Frame and entry drawing: how a frame is cut into units, what the units
// report, grace runs and launched voice-2 entries at their sizes, measuring
// against drawing, hidden entries, and where augmentation dots go.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "velmar/options/default_font_table.h"
#include "velmar/options/entry_draw_options.h"
#include "velmar/options/music_char_options.h"
#include "velmar/records/notehead_options.h"
#include "velmar/options/stem_beam_options.h"
#include "velmar/view/view_position.h"
#include "support/recorded_drawing.h"
#include "velmar/db/record_access_entry_detail.h"
#include "entry_frame_surface.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entrydraw/entry_beams.h"
#include "velmar/entrydraw/entry_draw_ctx.h"
#include "velmar/entrydraw/entry_draw_routes.h"
#include "velmar/entrydraw/entry_frame_options.h"
#include "velmar/entrydraw/entry_widths.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/records/timesig.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/tablature_alter.h"
#include "velmar/spacing/column_info.h"

namespace entry_draw_frame_test {

constexpr int16_t kFrameTestMusicFont = 40;
constexpr int16_t kFrameTestTextFont = 41;
constexpr uint32_t kFrameTestNote = kEntryValid | kEntryIsNote;

// One call of the sink. The font scaling is copied at that moment because drawing changes it from
// entry to entry and the tests could not read it afterwards.
struct SeenReport {
    EntryDrawReport report;
    bool store;
    float fontScaling;
};
// The sink is a plain function with no fixture to write to, so reports gather here. They pile up
// over several draws until a test clears them.
std::vector<SeenReport> FrameTestReports;

void FrameTestSink(EntryDrawCtx&, const EntryDrawReport& report, bool store)
{
    FrameTestReports.push_back({report, store, GlobalGState.GetFontScaling()});
}

// Build fills the first frame of the context, DrawFrame draws it, and the installed sink collects
// what each entry reports. Tests of a single entry call DrawEntry on the same context instead.
class EntryFrameDrawing : public EntryFrameSurfaceDocument {
protected:
    EntryFrameDrawing() : EntryFrameSurfaceDocument(kFrameTestMusicFont, kFrameTestTextFont) {}
    void SetUp() override
    {
        EntryFrameSurfaceDocument::SetUp();
        FrameTestReports.clear();
        SetEntryReportSink(FrameTestSink);
    }
    void TearDown() override
    {
        // The sink is removed before the base fixture is taken down, so drawing outside these
        // tests does not add to the list.
        SetEntryReportSink(nullptr);
        EntryFrameSurfaceDocument::TearDown();
    }
    // The defaults describe a note with the default layout flags, so {512} alone is a plain
    // eighth.
    struct Spec {
        int16_t duration;
        uint32_t flags = kFrameTestNote;
        uint16_t display = kEntryDefaultLayoutFlags;
    };
    // Entry i gets number 300 + i, which tests use to attach detail records, and position 20 + 40
    // * i. The returned frame is the context's own, so changes made through it are seen by the
    // next draw.
    TGRAF& Build(const std::vector<Spec>& specs)
    {
        TGRAF& frame = context.frames[0];
        EXPECT_TRUE(frame.SetEntryCount(int32_t(specs.size())));
        int32_t elapsed = 0;
        for (size_t i = 0; i < specs.size(); ++i) {
            TENTRY* e = frame.GetEntry(int32_t(i));
            e->entryNumber = int32_t(300 + i);
            e->flags = specs[i].flags;
            e->layoutFlags = specs[i].display;
            e->notatedDuration = specs[i].duration;
            e->elapsed = elapsed;
            // Grace notes and voice-2 entries do not advance the time. An eighth, a grace note and
            // two eighths start at 0, 512, 512 and 1024.
            if (!(specs[i].flags & kEntryGraceNote) && !(specs[i].flags & kEntryInVoice2))
                elapsed += specs[i].duration;
            e->xPos = int16_t(20 + 40 * i);
            e->noteCount = 1;
            // A staff space is 24 units and y grows upwards, so -96 lies two spaces below the
            // middle line at -48.
            e->noteY[0] = -96;
            e->middleY = -48;
        }
        return frame;
    }
    void DrawFrame()
    {
        ViewPosition position;
        context.DrawFrame(0x2010, position, timeSig, keySpec, nullptr);
    }
    // Indices in the order the reports arrived, which need not be the frame order.
    std::vector<int32_t> ReportedIndices() const
    {
        std::vector<int32_t> out;
        for (const SeenReport& r : FrameTestReports)
            out.push_back(r.report.entryIndex);
        return out;
    }

    EntryDrawCtx context;
};

TEST_F(EntryFrameDrawing, GroupingCutsTheFrameIntoUnits)
{
    const uint32_t rest = kEntryValid;
    const uint32_t grace = kFrameTestNote | kEntryGraceNote;
    struct Case {
        // Bit 0x0001 lets rests take part in beams. FindBeamGroupEnd reads the options when
        // called, so the loop sets them before asking.
        uint16_t beamingFlags;
        std::vector<Spec> specs;
        // Every member of a group gives the same last index. With a break at entry 2 of four
        // eighths, entries 0 and 1 give 1, and entries 2 and 3 give 3.
        std::vector<int32_t> ends;  // FindBeamGroupEnd of each entry
    };
    const std::vector<Case> cases = {
        // A quarter and an eighth: two units.
        {0, {{1024}, {512}}, {0, 1}},
        // A beam break ends the group before the flagged entry.
        {0, {{512}, {512}, {512, kFrameTestNote | 0x800}, {512}}, {1, 1, 3, 3}},
        // Trailing rests leave the group when rests are not beamed.
        {0, {{512}, {512}, {512, rest}, {512, rest}}, {1, 1, 2, 3}},
        // Beamed rests: a run of only rests and graces is its first entry alone.
        {0x0001, {{512, rest}, {512, grace}, {512, rest}}, {0, 1, 2}},
        {0x0001, {{512}, {512, rest}, {512}}, {2, 2, 2}},
        // A hidden entry at the end is trimmed.
        {0, {{512}, {512}, {512, kFrameTestNote, 0}}, {1, 1, 2}},
    };
    for (const Case& c : cases) {
        DocStemBeamOptions.beamingFlags = c.beamingFlags;
        TGRAF& frame = Build(c.specs);
        std::vector<int32_t> ends;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
            bool graceGroup = false;
            ends.push_back(frame.FindBeamGroupEnd(i, &graceGroup));
        }
        EXPECT_EQ(ends, c.ends) << c.specs.size() << " " << c.beamingFlags;
    }
}

TEST_F(EntryFrameDrawing, UnitsReportTheirPositionAndBeamedGroupsGetTheirBeam)
{
    Build({{1024}, {512}});
    RecordedDrawing recorded;
    DrawFrame();
    EXPECT_EQ(ReportedIndices(), (std::vector<int32_t>{0, 1}));
    // Kind 0 is the unbeamed quarter and kind 4 an eighth standing alone. In a beamed group the
    // first entry is 1, the inner ones are 2 and the last is 3.
    EXPECT_EQ(FrameTestReports[0].report.positionKind, 0);
    EXPECT_EQ(FrameTestReports[1].report.positionKind, 4);
    EXPECT_EQ(recorded.CountOf(kDLBeam), 0);

    // Both the reports and the recording still hold the first frame, so each is emptied before the
    // second one is drawn.
    FrameTestReports.clear();
    TGRAF& frame = Build({{512}, {512}, {512}, {512}});
    recorded.Restart();
    DrawFrame();
    std::vector<int16_t> kinds;
    for (const SeenReport& r : FrameTestReports)
        kinds.push_back(r.report.positionKind);
    EXPECT_EQ(kinds, (std::vector<int16_t>{1, 2, 2, 3}));
    EXPECT_EQ(recorded.CountOf(kDLBeam), 1);
    std::vector<uint16_t> bits;
    for (int32_t i = 0; i < 4; ++i)
        bits.push_back(frame.GetEntry(i)->beamBits);
    // 0x0001 joins an entry to the next and 0x0100 to the previous; eighths have no deeper levels,
    // so no other bit may be set.
    EXPECT_EQ(bits, (std::vector<uint16_t>{0x0001, 0x0101, 0x0101, 0x0100}));
    // The group's direction is every member's.
    const uint32_t up = frame.GetEntry(0)->flags & kEntryStemUp;
    for (int32_t i = 1; i < 4; ++i)
        EXPECT_EQ(frame.GetEntry(i)->flags & kEntryStemUp, up);
}

TEST_F(EntryFrameDrawing, AGraceNoteAmongEighthsIsItsOwnRunAtGraceSize)
{
    TGRAF& frame = Build({{512}, {512, kFrameTestNote | kEntryGraceNote}, {512}, {512}});
    // Starts as true so that the check below shows the call really writes false: a group that
    // merely contains a grace note is not a grace group.
    bool graceGroup = true;
    EXPECT_EQ(frame.FindBeamGroupEnd(0, &graceGroup), 3);
    EXPECT_FALSE(graceGroup);
    RecordedDrawing recorded;
    DrawFrame();
    ASSERT_EQ(ReportedIndices(), (std::vector<int32_t>{0, 1, 2, 3}));
    const SeenReport& grace = FrameTestReports[1];
    EXPECT_FLOAT_EQ(grace.report.percent, 50.0f);
    EXPECT_FLOAT_EQ(grace.fontScaling, 50.0f);
    EXPECT_EQ(grace.report.positionKind, 4);  // drawn as a run of its own
    // The grace size ends with the grace note; the following eighth is back at full size.
    EXPECT_FLOAT_EQ(FrameTestReports[2].fontScaling, 100.0f);
    // The beam spans the whole group.
    EXPECT_EQ(frame.GetEntry(0)->beamBits & 0x0101, 0x0001);
    EXPECT_EQ(frame.GetEntry(3)->beamBits & 0x0101, 0x0100);
    // The grace note is drawn as its own run, yet it neither splits the group's beam nor adds one.
    EXPECT_EQ(recorded.CountOf(kDLBeam), 1);
}

TEST_F(EntryFrameDrawing, VoiceTwoUnderAnEntrySizeIsDrawnAtFullSize)
{
    const uint32_t launcher = kFrameTestNote | kEntryLaunchesVoice2 | kEntryHasNoteDetails;
    const uint32_t voice2 = kFrameTestNote | kEntryInVoice2;
    Build({{1024, launcher}, {512, voice2}, {512, voice2}, {1024}});
    // The second word is the size in percent. The record belongs to entry 300, the launching
    // entry, whose flags also say that it has details.
    const int16_t size[5] = {0, 60, 0, 0, 0};
    ASSERT_GE(CreateEntryDetailRecord(kEntrySizeDetailTag, 300, size), 0);
    DrawFrame();
    // The launched voice-2 entries report before the entry that launches them, so the launcher's
    // report is the third one, at index 2.
    ASSERT_EQ(ReportedIndices(), (std::vector<int32_t>{1, 2, 0, 3}));
    EXPECT_FLOAT_EQ(FrameTestReports[0].report.percent, 100.0f);
    EXPECT_FLOAT_EQ(FrameTestReports[0].fontScaling, 100.0f);
    EXPECT_FLOAT_EQ(FrameTestReports[2].report.percent, 60.0f);
    EXPECT_FLOAT_EQ(FrameTestReports[2].fontScaling, 60.0f);
    // The 60 percent applied to the launcher must not remain in the global state once the frame is
    // done.
    EXPECT_FLOAT_EQ(GlobalGState.GetFontScaling(), 100.0f);
}

TEST_F(EntryFrameDrawing, MeasuringGivesTheSameUnitsReportsAndBoundsWithoutOutput)
{
    const std::vector<Spec> specs = {{512}, {512}, {1024}, {256}, {256}, {512}};
    Build(specs);
    RecordedDrawing recorded;
    DrawFrame();
    // A copy, because the list is cleared before the measuring pass.
    const std::vector<SeenReport> drawn = FrameTestReports;
    EXPECT_GT(recorded.Count(), 0);

    FrameTestReports.clear();
    // Drawing writes into the entries, for example stem directions and beam marks, so the frame is
    // rebuilt to give both passes the same input.
    Build(specs);
    recorded.Restart();
    GlobalGState.measureOnly = 1;
    DrawFrame();
    // Switched back before the first ASSERT, which could leave the test early and keep the global
    // state in measuring mode for later tests.
    GlobalGState.measureOnly = 0;
    EXPECT_EQ(recorded.CountOf(kDLBeam), 0);
    EXPECT_EQ(recorded.CountOf(kDLDrawChar), 0);
    ASSERT_EQ(FrameTestReports.size(), drawn.size());
    for (size_t i = 0; i < drawn.size(); ++i) {
        const EntryDrawReport& a = drawn[i].report;
        const EntryDrawReport& b = FrameTestReports[i].report;
        EXPECT_EQ(a.entryIndex, b.entryIndex);
        EXPECT_EQ(a.positionKind, b.positionKind);
        // The bounds must match exactly, not roughly: measuring has to take the same path as
        // drawing and only leave out the output.
        EXPECT_EQ(a.entryRect, b.entryRect) << i;
        EXPECT_EQ(a.stemUp, b.stemUp);
        EXPECT_EQ(b.system, 0);
        EXPECT_EQ(b.staff, 0);
        EXPECT_EQ(b.measure, 0);
    }
}

TEST_F(EntryFrameDrawing, AHiddenEntryDrawsNothingMeasuresItsPointAndStillReports)
{
    struct Case {
        uint16_t display;
        size_t reports;
    };
    // Layout flags of 0 hide the entry but keep its report; kEntryNoReportHidden alone hides it
    // and drops the report as well.
    for (const Case& c : {Case{0, 1}, Case{kEntryNoReportHidden, 0}}) {
        FrameTestReports.clear();
        TGRAF& frame = Build({{768, kFrameTestNote, c.display}});
        RecordedDrawing recorded;
        EntryBoundsSet bounds;
        GlyphWidthCache cache;
        ViewPosition position;
        EXPECT_EQ(context.DrawEntry(0, true, 0x2010, position, timeSig, keySpec, cache, nullptr, 100.0f, &bounds),
                  0);
        EXPECT_EQ(recorded.CountOf(kDLDrawChar), 0);
        const TENTRY* e = frame.GetEntry(0);
        // A rectangle of zero size at the entry's position and note height, in 64ths: x is 20 * 64
        // = 1280 and y is -96 * 64 = -6144.
        const ERECT point(e->xPos * 64, -96 * 64, e->xPos * 64, -96 * 64);
        EXPECT_EQ(bounds.notehead, point);
        // The entry has one note, so slot 3 belongs to none, yet it must hold the same point
        // instead of a leftover value.
        EXPECT_EQ(bounds.noteheads[3], point);
        ASSERT_EQ(FrameTestReports.size(), c.reports);
        if (c.reports) {
            EXPECT_TRUE(FrameTestReports[0].report.hidden);
        }
    }
}

TEST_F(EntryFrameDrawing, DotsFollowTheFlagAloneAndTheNoteheadInAGroup)
{
    EGraphicsContext* gc = GlobalGState.GetCurrentContext();
    const int32_t noteheadWidth = int32_t(std::lround(gc->GetCachedSymbolWidth()));
    // The flag is measured in the font this call selects; the notehead width comes from the
    // context's cached value, read before the switch.
    SetDrawFontOfKind(18);
    const int32_t flagWidth = int32_t(std::lround(gc->GetCharWidth(GetMusicCharsPrefs().symFlgUp)));
    struct Case {
        bool alone;
        float x;
    };
    // Alone, the entry has a flag, and the dot is placed after the notehead and flag widths. In a
    // group there is no flag, and the dot goes 8 past dotStartX, at 40 + 8 = 48.
    for (const Case& c : {Case{true, float(noteheadWidth + 20 + flagWidth)}, Case{false, 40.0f + 8.0f}}) {
        TGRAF& frame = Build({{768}});
        TENTRY* e = frame.GetEntry(0);
        e->flags |= kEntryStemUp;
        e->dotStartX = 40;
        RecordedDrawing recorded;
        GlyphWidthCache cache;
        ViewPosition position;
        context.DrawEntry(0, c.alone, 0x2010, position, timeSig, keySpec, cache, nullptr, 100.0f, nullptr);
        // The expected position uses the width of the up flag, so it holds only if drawing has
        // kept the stem up.
        ASSERT_TRUE(frame.GetEntry(0)->flags & kEntryStemUp);
        std::vector<float> dots;
        for (const DLDATA_DRAWCHAR* ch : recorded.Chars())
            if (ch->character == DocEntryDrawOptions.symDot)
                dots.push_back(ch->x);
        ASSERT_EQ(dots.size(), 1u) << c.alone;
        EXPECT_FLOAT_EQ(dots[0], c.x) << c.alone;
    }
}

TEST_F(EntryFrameDrawing, TheDotsOfASecondDoNotShareASpace)
{
    TGRAF& frame = Build({{1536}});
    TENTRY* e = frame.GetEntry(0);
    e->noteCount = 2;
    e->noteY[0] = -48;  // on the middle line
    e->noteY[1] = -36;  // the space above
    e->SetNoteLayoutBits(0, 0);
    e->SetNoteLayoutBits(1, 2);
    e->dotStartX = 40;
    RecordedDrawing recorded;
    GlyphWidthCache cache;
    ViewPosition position;
    context.DrawEntry(0, false, 0x2010, position, timeSig, keySpec, cache, nullptr, 100.0f, nullptr);
    // With the vertical offset of -2, the upper dot is at -36 - 2 = -38 and the lower one at -48 -
    // 12 - 2 = -62. Moved up instead, the lower dot would also land at -38. The upper note's dot
    // is recorded first.
    std::vector<float> ys;
    for (const DLDATA_DRAWCHAR* ch : recorded.Chars())
        if (ch->character == DocEntryDrawOptions.symDot)
            ys.push_back(ch->y);
    // The upper note keeps its space; the lower one's dot goes half a space
    // down rather than up into the same space (vertical offset -2).
    EXPECT_EQ(ys, (std::vector<float>{-38.0f, -62.0f}));
}

TEST_F(EntryFrameDrawing, ARestInABeamMovesClearOfItUnlessTheSpaceUnitIsZero)
{
    // Rests must take part in beams here, otherwise the rest would divide the eighths and there
    // would be no beam to avoid.
    DocStemBeamOptions.beamingFlags = 0x0001;
    const uint32_t rest = uint32_t(kEntryValid) | uint32_t(kEntryRestAtLayerPosition);
    struct Case {
        // In 64ths: 1536 / 64 = 24, the distance of one staff space. With 0 there is nothing to
        // divide by, and the rest must stay at 60.
        int32_t staffSpace;
        bool moves;
    };
    for (const Case& c : {Case{1536, true}, Case{0, false}}) {
        // Rebuilding for each case also undoes the move the previous case made to the rest.
        TGRAF& frame = Build({{512}, {512, rest}, {512}});
        for (int32_t i = 0; i < 3; ++i)
            frame.GetEntry(i)->staffSpace = c.staffSpace;
        TENTRY* r = frame.GetEntry(1);
        r->noteY[0] = 60;  // above the beam: the move divides by the space unit
        r->noteStep[0] = 2;
        DrawFrame();
        const TENTRY* after = frame.GetEntry(1);
        EXPECT_EQ(after->noteY[0] != 60, c.moves) << c.staffSpace;
        if (c.moves) {
            EXPECT_LE(after->noteY[0], -48);  // below the beam, at most the middle line
            // The step must follow the move, one step for each half space of 12 units. A rest
            // ending at -48 has moved by -108, which gives -108 * 2 / 24 = -9 and a step of 2 + 10
            // + 9 = 21.
            EXPECT_EQ(after->noteStep[0], 2 + 10 - (after->noteY[0] - 60) * 2 / 24);
        }
    }
}

TEST_F(EntryFrameDrawing, NoteheadsStemsFlagsAndRestsComeFromTheirDrawers)
{
    // An eighth alone, a rest, then two beamed eighths.
    Build({{512}, {1024, kEntryValid}, {512}, {512}});
    RecordedDrawing recorded;
    DrawFrame();
    int32_t heads = 0;
    int32_t flags = 0;
    int32_t rests = 0;
    for (const DLDATA_DRAWCHAR* ch : recorded.Chars()) {
        heads += ch->character == symQuartHead ? 1 : 0;
        // Build sets no stem direction, so the flag glyph of either direction counts.
        flags += ch->character == GetMusicCharsPrefs().symFlgUp || ch->character == GetMusicCharsPrefs().symFlgDn;
        rests += ch->character == GetMusicCharsPrefs().symQRest ? 1 : 0;
    }
    // Three notes give three heads; the rest is drawn with its own character and adds none.
    EXPECT_EQ(heads, 3);
    EXPECT_EQ(flags, 1);  // the eighth alone; the beamed ones have none
    EXPECT_EQ(rests, 1);
    EXPECT_EQ(recorded.CountOf(kDLBeam), 1);
    // The rest reports like the notes do, and the loop below requires a non-empty notes rectangle
    // from it too.
    ASSERT_EQ(FrameTestReports.size(), 4u);
    for (const SeenReport& r : FrameTestReports)
        EXPECT_FALSE(IsEmptyRect(r.report.notesRect)) << r.report.entryIndex;
}

}  // namespace entry_draw_frame_test
