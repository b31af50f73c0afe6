// Entry reports: drawing a frame stores one report per entry in the tracker
// list, measuring with every key zero stores the same reports, and ties
// collected while the frame is drawn are placed from those reports. Also
// the report built from one drawn entry: rests, stemless notes and chords
// with a notehead on the other side of the stem.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "velmar/options/default_font_table.h"
#include "velmar/options/entry_draw_options.h"
#include "velmar/options/music_char_options.h"
#include "velmar/records/notehead_options.h"
#include "velmar/options/stem_beam_options.h"
#include "entry_frame_surface.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/view/view_position.h"
#include "support/recorded_drawing.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entrydraw/entry_draw_ctx.h"
#include "velmar/entrydraw/entry_frame_options.h"
#include "velmar/records/key_spec.h"
#include "velmar/entrydraw/tie_collector.h"
#include "velmar/entrydraw/tie_marks.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/records/timesig.h"
#include "velmar/measuredraw/measure_texts.h"
#include "velmar/measuredraw/page_drawer.h"
#include "support/packed_value.h"
#include "support/tracker_cells.h"

namespace entry_reports_test {

constexpr int16_t kEntryReportsMusicFont = 42;
constexpr int16_t kEntryReportsTextFont = 43;
// System, staff and measure are all nonzero, so reports stored under these keys can be told apart
// from the ones measured with every key zero.
constexpr int16_t kEntryReportsSystem = 1;
constexpr int16_t kEntryReportsStaff = 1;
constexpr int16_t kEntryReportsMeasure = 3;
constexpr uint32_t kEntryReportsNote = kEntryValid | kEntryIsNote;

// One note of a test entry: its y below the staff's top line and its note
// word bits besides "in use" and the id.
struct EntryReportsNoteSpec {
    int32_t y;
    uint32_t word = 0;
};
struct EntryReportsEntrySpec {
    int16_t duration;
    std::vector<EntryReportsNoteSpec> notes;
};

// Makes its own report list the current one for the length of each test, so reports stored by
// DrawFrame can be read back from it.
class EntryReportsFrameDrawing : public EntryFrameSurfaceDocument {
protected:
    EntryReportsFrameDrawing() : EntryFrameSurfaceDocument(kEntryReportsMusicFont, kEntryReportsTextFont) {}
    void SetUp() override
    {
        EntryFrameSurfaceDocument::SetUp();
        SetCurrentTrackerList(&list);
    }
    void TearDown() override
    {
        // Unset before the base teardown and before the member list is destroyed, so the global
        // pointer does not outlast the list.
        SetCurrentTrackerList(nullptr);
        EntryFrameSurfaceDocument::TearDown();
    }

    // A beamed pair of eighths, then a dotted two-note chord whose upper
    // note is tied to the one-note quarter after it.
    static std::vector<EntryReportsEntrySpec> TiedChordFrame()
    {
        return {
            {512, {{-72}}},
            {512, {{-60}}},
            {1536, {{-60}, {-36, kNoteTiedTo}}},
            {1024, {{-36, kNoteTiedFrom}}},
        };
    }
    // Fills the context's first frame from the specs and returns it. Entry numbers run from 500,
    // so the chord at index 2 is entry 502 and the quarter after it 503; the tie tests look them
    // up by these numbers.
    TGRAF& Build(EntryDrawCtx& context, const std::vector<EntryReportsEntrySpec>& specs)
    {
        TGRAF& frame = context.frames[0];
        EXPECT_TRUE(frame.SetEntryCount(int32_t(specs.size())));
        int32_t elapsed = 0;
        for (size_t i = 0; i < specs.size(); ++i) {
            TENTRY* e = frame.GetEntry(int32_t(i));
            e->entryNumber = int32_t(500 + i);
            e->flags = kEntryReportsNote;
            e->notatedDuration = specs[i].duration;
            e->actualDuration = specs[i].duration;
            // The sum of the durations before this entry: 0, 512, 1024 and 2560 for the tied chord
            // frame.
            e->elapsed = elapsed;
            elapsed += specs[i].duration;
            // Entries stand 60 apart, at 20, 80, 140 and 200, which is inside the 400 wide tracker
            // used by the tie test.
            e->xPos = int16_t(20 + 60 * i);
            e->dotStartX = int16_t(e->xPos + 16);
            e->middleY = -48;
            e->noteCount = int16_t(specs[i].notes.size());
            for (size_t n = 0; n < specs[i].notes.size(); ++n) {
                e->noteY[n] = specs[i].notes[n].y;
                // The pitch is derived from the height, so notes at the same y get equal pitch
                // words. Both tied notes lie at -36, which gives 0x100 + 60 * 8 = 736 for each;
                // changing one height without the other would break the match.
                e->notes[n].pitchWord = uint16_t(0x100 + (specs[i].notes[n].y + 96) * 8);
                // The note's id sits from bit 16 up and counts from 1, so table index n
                // corresponds to id n + 1 in the reports.
                e->notes[n].noteWord = kNoteInUse | (uint32_t(n + 1) << 16) | specs[i].notes[n].word;
            }
        }
        return frame;
    }
    static ViewPosition DrawnPosition()
    {
        ViewPosition position;
        position.systemId = kEntryReportsSystem;
        position.staffId = kEntryReportsStaff;
        position.measure = kEntryReportsMeasure;
        return position;
    }
    // Draws the tied chord frame under the nonzero keys. The context and the position must name
    // the same system, staff and measure, and the cell has to exist before DrawFrame stores into
    // it. The context is a member, so a test can compare the reports with the drawn frame
    // afterwards.
    void DrawKeyed(TieCollector* ties)
    {
        drawn.systemId = kEntryReportsSystem;
        drawn.staffId = kEntryReportsStaff;
        drawn.measure = kEntryReportsMeasure;
        Build(drawn, TiedChordFrame());
        // The reports go into the drawn staff measure's cell.
        EnsureTrackerCell(list, kEntryReportsSystem, kEntryReportsStaff, kEntryReportsMeasure);
        drawn.DrawFrame(0x2010, DrawnPosition(), timeSig, keySpec, ties);
    }
    // Describes the drawn measure itself, from 0 to 400, for the test that places a tie in it.
    IMTRACKER Tracker() const
    {
        IMTRACKER tracker;
        tracker.system = kEntryReportsSystem;
        tracker.staff = kEntryReportsStaff;
        tracker.measure = kEntryReportsMeasure;
        tracker.left = 0;
        tracker.width = 400;
        return tracker;
    }

    IMTREPORTLIST list;
    EntryDrawCtx drawn;
};

TEST_F(EntryReportsFrameDrawing, DrawingAFrameStoresOneReportPerEntry)
{
    DrawKeyed(nullptr);
    const TGRAF& frame = drawn.frames[0];
    const std::vector<const ENTREPORT*> reports =
        list.GetEntryReports(kEntryReportsStaff, kEntryReportsMeasure, kEveryReportLayer);
    // Has to stop the test on a mismatch, since the loop indexes the marks, the specs and the
    // frame by report.
    ASSERT_EQ(reports.size(), 4u);
    const std::vector<EntryReportsEntrySpec> specs = TiedChordFrame();
    // Group members by their place in the beam; entries alone by whether
    // they are below a quarter.
    const uint32_t marks[4] = {1, 3, 0, 0};
    for (size_t i = 0; i < reports.size(); ++i) {
        const ENTREPORT& r = *reports[i];
        const TENTRY& e = *frame.GetEntry(int32_t(i));
        SCOPED_TRACE(i);
        EXPECT_EQ(r.entryNumber, int32_t(500 + i));
        EXPECT_EQ(r.staff, kEntryReportsStaff);
        EXPECT_EQ(r.measure, kEntryReportsMeasure);
        EXPECT_EQ(r.shortNoteMark, marks[i]);
        EXPECT_EQ(r.noteCount, int16_t(specs[i].notes.size()));
        ASSERT_EQ(r.noteTable.size(), specs[i].notes.size());
        EXPECT_TRUE(r.IsNoteEntry());
        // Build sets no stem direction, so the direction compared here is the one the drawing left
        // in the frame's entry.
        EXPECT_EQ(r.IsStemUp(), (e.flags & kEntryStemUp) != 0);
        EXPECT_TRUE(r.reportFlags & kEntryReportHasStem);
        EXPECT_FALSE(r.IsHidden());
        EXPECT_FALSE(r.HasEmptyBounds());
        EXPECT_EQ(r.entryX, e.xPos);
        for (size_t n = 0; n < specs[i].notes.size(); ++n) {
            const NOTEREPORT& note = r.noteTable[n];
            EXPECT_EQ(note.noteOffsetY, specs[i].notes[n].y);
            // The report keeps the note's offset from the staff's reference line, and NoteY adds
            // that line back. For a note at -36 the result is staffRefY - 36.
            EXPECT_EQ(r.NoteY(int32_t(n)), e.staffRefY + specs[i].notes[n].y);
            EXPECT_EQ(note.noteId, int16_t(n + 1));
            EXPECT_EQ(PackedValue(note.noteWord), PackedValue(e.notes[n].noteWord));
            EXPECT_FALSE(note.GetRectCopy().IsEmpty());
        }
    }
    // The beamed pair shares the group's direction.
    EXPECT_EQ(reports[0]->IsStemUp(), reports[1]->IsStemUp());
    // The chord: the upper note starts the tie, above the middle line; the
    // dots of both notes are kept and widen the entry to the right.
    const ENTREPORT& chord = *reports[2];
    // Note indexes count from 0, so 1 is the upper note at -36, the one Build marked as tied to
    // the next entry.
    EXPECT_TRUE(chord.NoteHasFlag(1, 0));
    EXPECT_FALSE(chord.NoteHasFlag(0, 0));
    EXPECT_FALSE(chord.noteTable[1].noteFlags & kNoteReportBelowMiddle);
    EXPECT_TRUE(chord.reportFlags & kEntryReportHasDots);
    ASSERT_TRUE(chord.noteTable[0].dotRect.has_value());
    ASSERT_TRUE(chord.noteTable[1].dotRect.has_value());
    // Rectangles are in 64ths and the entry's extents in whole units, hence the division. The dots
    // lie to the right of the notehead, so the extent must pass its edge.
    EXPECT_GT(chord.rightExtent, chord.noteTable[1].GetRectCopy().right / 64);
    EXPECT_FALSE(reports[3]->noteTable[0].dotRect.has_value());
}

TEST_F(EntryReportsFrameDrawing, TheStoreFlagAndTheDrawingOptionDecideWhetherReportsAreKept)
{
    struct Case {
        uint16_t globalFlags;
        uint16_t drawFlags;
        size_t stored;
    };
    // Storing needs 0x0200 in the global draw flags and is turned off by 0x0100 in the flags given
    // to DrawFrame, the one bit by which 0x2110 differs from 0x2010. The other two cases each
    // break one of these conditions and keep nothing.
    for (const Case& c : {Case{0x0200, 0x2010, 4}, Case{0x0200, 0x2110, 0}, Case{0x0000, 0x2010, 0}}) {
        // A new list with its own empty cell for each case, so the count covers one drawing alone.
        IMTREPORTLIST fresh;
        EnsureTrackerCell(fresh, kEntryReportsSystem, kEntryReportsStaff, kEntryReportsMeasure);
        SetCurrentTrackerList(&fresh);
        SetDrawFlags(c.globalFlags);
        EntryDrawCtx context;
        context.systemId = kEntryReportsSystem;
        context.staffId = kEntryReportsStaff;
        context.measure = kEntryReportsMeasure;
        Build(context, TiedChordFrame());
        context.DrawFrame(c.drawFlags, DrawnPosition(), timeSig, keySpec, nullptr);
        EXPECT_EQ(fresh.GetEntryReports(kEntryReportsStaff, kEntryReportsMeasure, kEveryReportLayer).size(),
                  c.stored)
            << c.globalFlags << " " << c.drawFlags;
    }
    SetDrawFlags(0x0200);
    // The list of the last case has gone out of scope, so the fixture's list is made current
    // again.
    SetCurrentTrackerList(&list);
}

TEST_F(EntryReportsFrameDrawing, MeasuringWithEveryKeyZeroStoresTheSameReports)
{
    DrawKeyed(nullptr);
    // These pointers refer to reports in the fixture's list. The second pass stores into another
    // list, so it does not touch them.
    const std::vector<const ENTREPORT*> reference =
        list.GetEntryReports(kEntryReportsStaff, kEntryReportsMeasure, kEveryReportLayer);

    EntryDrawCtx measuring;
    Build(measuring, TiedChordFrame());
    // Records the drawing commands of the measuring pass, which lets the test show that no
    // character was drawn.
    RecordedDrawing recorded;
    // The reports keyed 0 go to a cell of their own keys.
    IMTREPORTLIST unkeyed;
    EnsureTrackerCell(unkeyed, 0, 0, 0);
    SetCurrentTrackerList(&unkeyed);
    // A global switch, so it is cleared right after the frame; left on, it would turn later
    // drawing into measuring.
    GlobalGState.measureOnly = 1;
    measuring.DrawFrame(0x2010, ViewPosition(), timeSig, keySpec, nullptr);
    GlobalGState.measureOnly = 0;
    SetCurrentTrackerList(&list);
    EXPECT_EQ(recorded.CountOf(kDLDrawChar), 0);
    const std::vector<const ENTREPORT*> measured = unkeyed.GetEntryReports(0, 0, kEveryReportLayer);
    ASSERT_EQ(measured.size(), reference.size());
    for (size_t i = 0; i < measured.size(); ++i) {
        const ENTREPORT& a = *reference[i];
        const ENTREPORT& b = *measured[i];
        SCOPED_TRACE(i);
        // With no keys set on the context or the position, the reports carry staff 0 and measure
        // 0. The entry numbers still come from the frame and therefore match.
        EXPECT_EQ(b.staff, 0);
        EXPECT_EQ(b.measure, 0);
        EXPECT_EQ(b.entryNumber, a.entryNumber);
        EXPECT_EQ(b.noteCount, a.noteCount);
        EXPECT_EQ(b.IsStemUp(), a.IsStemUp());
        EXPECT_EQ(b.shortNoteMark, a.shortNoteMark);
        EXPECT_EQ(b.baseY, a.baseY);
        // The keyed drawing's ledger lines follow its staff; the horizontal
        // extent and the stem do not depend on it.
        EXPECT_EQ(b.stemRect, a.stemRect);
        // Left and right are compared but top and bottom are not, as ledger lines can change the
        // vertical extent between the two passes.
        EXPECT_EQ(b.GetRectCopy().left, a.GetRectCopy().left);
        EXPECT_EQ(b.GetRectCopy().right, a.GetRectCopy().right);
        EXPECT_EQ(b.leftExtent, a.leftExtent);
        EXPECT_EQ(b.rightExtent, a.rightExtent);
        ASSERT_EQ(b.noteTable.size(), a.noteTable.size());
        for (size_t n = 0; n < a.noteTable.size(); ++n) {
            EXPECT_EQ(b.noteTable[n].noteOffsetY, a.noteTable[n].noteOffsetY);
            EXPECT_EQ(b.noteTable[n].noteId, a.noteTable[n].noteId);
        }
    }
}

TEST_F(EntryReportsFrameDrawing, ATieCollectedInTheFrameIsPlacedFromItsReports)
{
    // The tracker is in the list before the frame is drawn, because the collected tie is already
    // placed by the time DrawKeyed returns.
    list.AddTracker(Tracker());
    TieCollector collector;
    DrawKeyed(&collector);
    // One tie is expected although two notes carry tie marks: they are the two ends of the same
    // tie.
    ASSERT_EQ(collector.GetCount(), 1);
    ASSERT_EQ(list.GetTieReports().size(), 1u);
    const Tie_Object& tie = list.GetTieReports()[0];
    // Entries 502 and 503 are the chord and the quarter, numbered by Build as 500 plus their
    // index.
    const ENTREPORT* from = list.FindEntryReport(kEntryReportsStaff, kEntryReportsMeasure, 502);
    const ENTREPORT* to = list.FindEntryReport(kEntryReportsStaff, kEntryReportsMeasure, 503);
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    EXPECT_EQ(tie.firstEntry, 502);
    EXPECT_EQ(tie.secondEntry, 503);
    // The tie leaves the chord's tied note and reaches the next entry's
    // notehead, both ends near the tied notes' height.
    EXPECT_GE(tie.points[0], from->noteTable[1].GetRectCopy().right / 64);
    EXPECT_LE(tie.points[6], to->noteTable[0].GetRectCopy().left / 64);
    // The points are stored as x and y in turn, so indexes 0 and 1 are the start of the tie and 6
    // and 7 its end. They are in whole units, while the noteheads' rectangles have to be divided
    // by 64.
    EXPECT_LT(tie.points[0], tie.points[6]);
    // The tie turns away from the chord's stem, from the tied note's edge.
    const ERECT tied = from->noteTable[1].GetRectCopy();
    // Values grow upwards, so at or below the notehead's bottom means a smaller or equal y. With
    // the stem up the tie starts there; with the stem down it starts at the top edge or higher.
    if (from->IsStemUp())
        EXPECT_LE(tie.points[1], tied.bottom / 64);
    else
        EXPECT_GE(tie.points[1], tied.top / 64);
    EXPECT_EQ(tie.points[1], tie.points[7]);
    EXPECT_FALSE(tie.HasEmptyBounds());
}

TEST_F(EntryReportsFrameDrawing, AMeasuringTieCollectorKeepsTheFramesReports)
{
    // Given an origin, the collector works without a tracker: neither the context nor the position
    // has keys, and no cell is set up for them.
    TieCollector measuring(TieOrigin{100.0f, 100.0f, 0, 400});
    EntryDrawCtx context;
    Build(context, TiedChordFrame());
    context.DrawFrame(0x2010, ViewPosition(), timeSig, keySpec, &measuring);
    // All four entry reports stay in the collector, not just those of the two tied entries.
    EXPECT_EQ(measuring.keptReports.size(), 4u);
    ENTREPORT copy;
    // Looked up with the zero keys of the measured frame. The local copy gives the collector a
    // place to put the report, and the returned pointer is the one to use.
    const ENTREPORT* chord = measuring.GetEntryReport(0, 0, 502, &copy);
    ASSERT_NE(chord, nullptr);
    EXPECT_EQ(chord->noteCount, 2);
    EXPECT_TRUE(chord->NoteHasFlag(1, 0));
    // The placed tie still arrives in the current tracker list, even though the entry reports are
    // kept by the collector.
    ASSERT_EQ(list.GetTieReports().size(), 1u);
    EXPECT_EQ(list.GetTieReports()[0].secondEntry, 503);
}

TEST_F(EntryReportsFrameDrawing, MeasureAttachedItemsFollowTheFramesBeamedGroups)
{
    EntryDrawCtx context;
    const TGRAF& frame = Build(context, TiedChordFrame());
    // The last index of the group each entry belongs to. The beamed eighths 0 and 1 both end at 1,
    // while the chord and the quarter end at themselves. The frame is built but not drawn, so the
    // grouping does not depend on a drawing pass.
    const std::vector<int32_t> ends = {1, 1, 2, 3};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(AttachedItemsBeamGroupEnd(frame, i), ends[size_t(i)]) << i;
}

// ---- The report of one drawn entry ----

TENTRY EntryReportsLoneEntry(uint32_t flags, int16_t duration, int16_t notes)
{
    TENTRY e;
    e.entryNumber = 77;
    e.flags = flags;
    e.notatedDuration = duration;
    e.xPos = 100;
    e.staffRefY = 0;
    e.noteCount = notes;
    for (int16_t n = 0; n < notes; ++n) {
        e.noteY[n] = -48 + 12 * n;
        e.notes[n].noteWord = kNoteInUse | (uint32_t(n + 1) << 16);
    }
    return e;
}

TEST(EntryReportBuilding, ARestHasOneNoteReportWithTheRestsBounds)
{
    TENTRY rest = EntryReportsLoneEntry(kEntryValid, 1024, 1);
    // Set apart from the default of -48 to show that the report takes the rest's own height.
    rest.noteY[0] = -60;
    DrawnEntryReportArgs args;
    args.bounds = ERECT(100 * 64, -50 * 64, 112 * 64, -70 * 64);
    const ENTREPORT report = MakeDrawnEntryReport(rest, args);
    // The note count is 0 although the table has one row, so code walking a rest's report cannot
    // take the two sizes as equal.
    EXPECT_EQ(report.noteCount, 0);
    EXPECT_FALSE(report.IsNoteEntry());
    ASSERT_EQ(report.noteTable.size(), 1u);
    EXPECT_EQ(report.noteTable[0].noteId, kRestNoteReportId);
    EXPECT_EQ(report.noteTable[0].noteOffsetY, -60);
    EXPECT_EQ(report.noteTable[0].GetRectCopy(), args.bounds);
    // The extents are the bounds in whole units: 100 * 64 and 112 * 64 become 100 and 112.
    EXPECT_EQ(report.leftExtent, 100);
    EXPECT_EQ(report.rightExtent, 112);
}

TEST(EntryReportBuilding, AStemThatWasNotDrawnShrinksToWhereItWouldAttach)
{
    struct Case {
        int16_t duration;
        bool stemUp;
        bool hasStem;
        int32_t x;
        int32_t y;
    };
    // Rectangles are left, top, right, bottom, with the top the larger value. The same stem is
    // passed in each case, but a duration of 4096 has none. Stem up then gives the head's right
    // edge and top (114, -42), stem down its left edge and bottom (100, -54). At 1024 the stem's
    // own corner (113, -6) is kept.
    const ERECT heads(100 * 64, -42 * 64, 114 * 64, -54 * 64);
    const ERECT stem(113 * 64, -6 * 64, 114 * 64, -48 * 64);
    for (const Case& c : {Case{4096, true, false, 114, -42}, Case{4096, false, false, 100, -54},
                          Case{1024, true, true, 113, -6}}) {
        TENTRY e = EntryReportsLoneEntry(kEntryValid | kEntryIsNote, c.duration, 1);
        DrawnEntryReportArgs args;
        args.bounds = heads;
        args.stemRect = stem;
        args.stemUp = c.stemUp;
        const ENTREPORT report = MakeDrawnEntryReport(e, args);
        SCOPED_TRACE(c.duration);
        EXPECT_EQ((report.reportFlags & kEntryReportHasStem) != 0, c.hasStem);
        EXPECT_EQ(report.IsStemUp(), c.stemUp);
        EXPECT_EQ(report.stemRect.left, c.x * 64);
        EXPECT_EQ(report.stemRect.top, c.y * 64);
        if (!c.hasStem) {
            // The undrawn stem has no width or height left; it is a single attachment point.
            EXPECT_EQ(report.stemRect.right, report.stemRect.left);
            EXPECT_EQ(report.stemRect.bottom, report.stemRect.top);
        }
    }
}

TEST(EntryReportBuilding, AFlippedNoteheadKeepsTheStemsOffsetAndNoteRectanglesFollowTheDrawers)
{
    TENTRY e = EntryReportsLoneEntry(kEntryValid | kEntryIsNote, 1024, 2);
    // 12 above the first note at -48. The upper head is flipped to the right, so its rectangle
    // starts at 113, where the stem is, instead of at 100.
    e.noteY[1] = -36;  // a second above
    e.notes[1].noteWord |= kNoteSecondFlipRight;
    e.layoutFlags = 0;  // not shown
    // One slot per note, indexed like the entry's notes. Slots left unset, such as accidentals[1]
    // and dots[0], must come out as absent values in the note reports and not as empty rectangles.
    ERECT heads[12];
    ERECT accidentals[12];
    ERECT dots[12];
    heads[0] = ERECT(100 * 64, -42 * 64, 114 * 64, -54 * 64);
    heads[1] = ERECT(113 * 64, -30 * 64, 127 * 64, -42 * 64);
    accidentals[0] = ERECT(90 * 64, -38 * 64, 97 * 64, -58 * 64);
    dots[1] = ERECT(132 * 64, -34 * 64, 136 * 64, -38 * 64);
    DrawnEntryReportArgs args;
    args.bounds = ERECT(100 * 64, -30 * 64, 127 * 64, -54 * 64);
    args.stemRect = ERECT(113 * 64, 0, 114 * 64, -48 * 64);
    args.stemUp = true;
    args.noteRects = heads;
    args.accidentalRects = accidentals;
    args.dotRects = dots;
    // The combined bounds are passed separately from the single rectangles; with one accidental
    // and one dot they are simply those rectangles.
    args.accidentalsBounds = accidentals[0];
    args.dotsBounds = dots[1];
    const ENTREPORT report = MakeDrawnEntryReport(e, args);
    // The stem's right edge at 114 less 100, where the entry and its unflipped head begin. The
    // flipped head, which reaches 127, must not change this.
    EXPECT_EQ(report.stemOffset, 114 - 100);
    EXPECT_TRUE(report.IsHidden());
    // The noteheads alone span 100 to 127. The accidental moves the left extent out to 90 and the
    // dot moves the right one out to 136.
    EXPECT_EQ(report.leftExtent, 90);
    EXPECT_EQ(report.rightExtent, 136);
    EXPECT_EQ(report.reportFlags & (kEntryReportHasAccidentals | kEntryReportHasDots),
              kEntryReportHasAccidentals | kEntryReportHasDots);
    ASSERT_EQ(report.noteTable.size(), 2u);
    EXPECT_EQ(report.noteTable[1].GetRectCopy(), heads[1]);
    EXPECT_EQ(report.noteTable[0].accidentalRect, accidentals[0]);
    EXPECT_FALSE(report.noteTable[1].accidentalRect.has_value());
    EXPECT_FALSE(report.noteTable[0].dotRect.has_value());
    EXPECT_EQ(report.noteTable[1].dotRect, dots[1]);
    // Asked of the lower note at index 0, whose neighbour at index 1 lies a second higher.
    EXPECT_TRUE(report.HasSecondAbove(0));
}

}  // namespace entry_reports_test
