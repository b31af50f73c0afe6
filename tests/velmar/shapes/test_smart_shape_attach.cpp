// Where smart-shape ends attach: attach-point codes on an entry's report, on
// a drawn syllable, the dispatch by shape type to the context's table, the
// staff-relative ends of curved bends, unscaling, and the connection kinds
// of curved bends chosen from their notes' pitches.
#include <gtest/gtest.h>

#include <vector>

#include "smart_shape_document.h"
#include "velmar/options/smart_shape_connection_tables.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/text/lyric_tool_state.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/tablature_alter.h"
#include "velmar/text/lyric_assign.h"
#include "velmar/shapes/smart_shape_attach.h"
#include "velmar/shapes/smart_shape_placement.h"

namespace smart_shape_attach_test {

// An entry from x 10 to 30 VVPU and y 20 down to 0, its stem from (29, 60)
// to (30, 20), one note per (id, offset y, step, alteration) with a
// rectangle of its own.
struct AttachNote {
    int16_t id;
    int32_t y;
    int16_t step;
    int16_t alteration;
};
// Coordinates are written in VVPU times 64 because the rectangles are fixed point, while the
// points the tests expect are whole VVPU. ERECT takes left, top, right, bottom, with y growing
// upward, so the top is the larger number.
ENTREPORT AttachEntry(std::initializer_list<AttachNote> notes, int16_t columnWidth = 0)
{
    ENTREPORT report;
    report.entryNumber = 5;
    report.SetBoundsFromFixedRect(ERECT(10 * 64, 20 * 64, 30 * 64, 0));
    report.stemRect = ERECT(29 * 64, 60 * 64, 30 * 64, 20 * 64);
    report.columnWidth = columnWidth;
    report.rightColumnX = 27;
    // baseY is what a note's offset is added to: a note at offset 24 has the height 24 - 100 =
    // -76. Several tests write that sum out, so a change here moves their expected values.
    report.baseY = -100;
    int32_t i = 0;
    for (const AttachNote& n : notes) {
        NOTEREPORT note;
        note.noteId = n.id;
        note.noteOffsetY = n.y;
        note.sideWords[0] = n.step;
        note.sideWords[1] = n.alteration;
        // Each rectangle is 8 wide and 8 high around its note's offset and one VVPU further right
        // than the one before, all of them outside the entry's own 10 to 30. An x from 40 up
        // therefore shows that a note, not the entry, was used, and which note.
        note.SetBoundsFromFixedRect(ERECT((40 + i) * 64, (n.y + 4) * 64, (48 + i) * 64, (n.y - 4) * 64));
        report.noteTable.push_back(note);
        ++i;
    }
    // The count is held apart from the table, so it has to be set after the last note is added.
    report.noteCount = int16_t(report.noteTable.size());
    return report;
}

struct AttachXY {
    int32_t x;
    int32_t y;
};

// A custom shape drops the type passed in: it gets type -1 and the last argument 4, so
// AttachShape(0, false) and AttachShape(25, false) build the same object.
Smartshape_Object AttachShape(int16_t type, bool builtIn = true)
{
    return Smartshape_Object(1, builtIn, builtIn ? type : int16_t(-1), builtIn ? int16_t(0) : int16_t(4));
}

// Supplies one tracker at system 1, staff 1, measure 1 and makes its list the current one, for
// ends whose height or reach depends on the staff. Tests that use measure 2 add a tracker of their
// own to the same list.
class SmartShapeAttachTest : public SmartShapeDocument {
protected:
    void SetUp() override
    {
        SmartShapeDocument::SetUp();
        // The connection tables are global and tests write to them, so each test begins from the
        // factory rows.
        ResetSmartShapeConnectionTables();
        IMTRACKER tracker;
        tracker.system = 1;
        tracker.staff = 1;
        tracker.measure = 1;
        tracker.staffY = -300;
        tracker.width = 600;
        trackers.AddTracker(tracker);
        // The list is installed by address, so trackers that a test adds later are found too. It
        // also means the pointer must be cleared in TearDown, before the member is destroyed.
        SetCurrentTrackerList(&trackers);
    }
    void TearDown() override
    {
        SetCurrentTrackerList(nullptr);
        SmartShapeDocument::TearDown();
    }
    IMTREPORTLIST trackers;
};

TEST_F(SmartShapeAttachTest, ASyllableLaterInTheMeasureHangsFromTheSameLyricLine)
{
    // Three quarter notes with a verse syllable each: the baseline is found
    // from the staff's reference line for every one of them, not only for
    // the entry that starts the measure.
    TGRAF frame;
    for (int i = 0; i < 3; ++i) {
        TENTRY stored;
        stored.notatedDuration = 1024;
        stored.flags = kEntryValid | kEntryIsNote | 0x00100000;
        stored.SetNoteCount(1);
        stored.notes[0] = {0x10, kNoteInUse | (1u << 16)};
        frame.AppendEntryCopy(stored);
    }
    frame.CalcElapsedAndDurations(0);
    // The frame is saved and loaded again because lyric assignments are keyed by entry number, and
    // the numbers are read from the loaded entries. Measure 2 keeps these entries away from the
    // fixture's tracker for measure 1.
    SaveTGF(&frame, 1, 2, 0, nullptr, 0, false, false, 0);
    TGRAF loaded;
    ASSERT_TRUE(loaded.LoadLayer(1, 2, 0));
    ASSERT_EQ(loaded.GetEntryCount(), 3);
    std::vector<int32_t> entries;
    for (int16_t i = 0; i < 3; ++i) {
        entries.push_back(loaded.GetEntry(i)->entryNumber);
        LyricAssign verse;
        verse.rawTextNum = 1;
        // Syllables count from 1 while the entries are indexed from 0, so entry 0 gets syllable 1
        // and entry 2 gets syllable 3 of the same verse text.
        verse.syll = int16_t(i + 1);
        ASSERT_GE(SaveLyricAssign(verse, kLyricAssignVerseTag, entries.back(), kLyricAssignAppend, false), 0);
    }
    SetDefaultLyricBaselines(kLyricAssignVerseTag, -144, -48);

    IMTRACKER tracker;
    tracker.system = 1;
    tracker.staff = 1;
    tracker.measure = 2;
    tracker.staffY = -300;
    trackers.AddTracker(tracker);

    const int32_t first = GetSmartShapeSyllableBaseline({1, 2, entries[0], 1, kLyricAssignVerseTag}, tracker);
    // 0 is also the answer when no baseline is found. Without this check three failed lookups
    // would agree with one another and the comparisons below would pass.
    ASSERT_NE(first, 0);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(GetSmartShapeSyllableBaseline({1, 2, entries[size_t(i)], 1, kLyricAssignVerseTag}, tracker),
                  first)
            << "syllable " << i + 1;
        // The same baseline is asked for a second way, by frame and entry index instead of entry
        // number. The frame is loaded anew on each pass, so nothing done to it for one syllable
        // can affect the next.
        TGRAF scratch;
        ASSERT_TRUE(scratch.LoadLayer(1, 2, 0));
        EXPECT_EQ(GetLyricLineBaseline(kLyricAssignVerseTag, scratch, i, 1, tracker), first) << "syllable " << i + 1;
    }
}

}  // namespace smart_shape_attach_test

using namespace smart_shape_attach_test;

// Works through the codes that need no note. Codes 0 and 1 give the middle (10 + 30) / 2 = 20 at
// the top, 2 and 3 the same x at the bottom. Codes 4 to 7 go round the stem's corners from the
// upper left, clockwise. Code 16 is the entry's lower right corner, and 18 takes its x from
// rightColumnX.
TEST(SmartShapeAttachPoints, AnOrdinaryEntryAttachesAtItsMiddle)
{
    const ENTREPORT entry = AttachEntry({{1, 8, 0, 0}});
    const struct {
        int32_t code;
        AttachXY at;
    } cases[] = {
        {0, {20, 20}}, {1, {20, 20}}, {2, {20, 0}},  {3, {20, 0}},  {4, {29, 60}},
        {5, {30, 60}}, {6, {30, 20}}, {7, {29, 20}}, {16, {30, 0}}, {18, {27, 0}},
    };
    for (const auto& c : cases) {
        SmartShapeAttachPoint point;
        // Set beforehand so that the check below proves the call clears the flag instead of
        // leaving it alone.
        point.staffRelative = 1;
        ASSERT_TRUE(point.LocateOnEntry(c.code, entry, 0, nullptr, -1, -1, -1, 100.0f)) << c.code;
        EXPECT_EQ(point.x, c.at.x) << c.code;
        EXPECT_EQ(point.y, c.at.y) << c.code;
        EXPECT_EQ(point.xUnscaled, 0) << c.code;
        EXPECT_EQ(point.yUnscaled, 0) << c.code;
        EXPECT_EQ(point.staffRelative, 0) << c.code;
    }
    SmartShapeAttachPoint point;
    // These codes have no place on an entry, and the call reports that by returning false. 14 and
    // 15 do work on a syllable, as the lyric tests show.
    for (int32_t code : {14, 15, 20, -1})
        EXPECT_FALSE(point.LocateOnEntry(code, entry, 0, nullptr, -1, -1, -1, 100.0f)) << code;
}

// A nonzero column width separates codes 0 and 1, which otherwise share the middle at 20. With
// width 8, code 0 lands at 10 + 8 / 2 = 14 and code 1 at 24.
TEST(SmartShapeAttachPoints, NoteheadsOnBothSidesUseTheColumnWidth)
{
    const ENTREPORT entry = AttachEntry({{1, 8, 0, 0}}, 8);
    SmartShapeAttachPoint point;
    ASSERT_TRUE(point.LocateOnEntry(0, entry, 0, nullptr, -1, -1, -1, 100.0f));
    EXPECT_EQ(point.x, 14) << "w / 2 right of the left edge";
    ASSERT_TRUE(point.LocateOnEntry(1, entry, 0, nullptr, -1, -1, -1, 100.0f));
    EXPECT_EQ(point.x, 24);
}

TEST(SmartShapeAttachPoints, ABoxWidensTheEntryOnlyUpAndDown)
{
    const ENTREPORT entry = AttachEntry({{1, 8, 0, 0}});
    // The box runs from x 0 to 100, far wider than the entry. If it counted sideways, code 0 would
    // give 50 instead of 20. Its top 90 and bottom -30 do replace the entry's heights, even for
    // stem code 7, whose y was 20 without a box.
    const ERECT box(0, 90 * 64, 100 * 64, -30 * 64);
    SmartShapeAttachPoint point;
    ASSERT_TRUE(point.LocateOnEntry(0, entry, 0, &box, -1, -1, -1, 100.0f));
    EXPECT_EQ(point.x, 20);
    EXPECT_EQ(point.y, 90);
    ASSERT_TRUE(point.LocateOnEntry(7, entry, 0, &box, -1, -1, -1, 100.0f));
    EXPECT_EQ(point.x, 29);
    EXPECT_EQ(point.y, -30);
}

TEST(SmartShapeAttachPoints, NamedNotesAndTheirHeights)
{
    const ENTREPORT entry = AttachEntry({{1, 8, 0, 0}, {2, 24, 4, 0}});
    SmartShapeAttachPoint point;
    EXPECT_FALSE(point.LocateOnEntry(8, entry, 7, nullptr, -1, -1, -1, 100.0f)) << "no note 7 in the entry";

    SmartShapeAttachPoint whole;
    SmartShapeAttachPoint code0;
    ASSERT_TRUE(whole.LocateOnEntry(8, entry, 0, nullptr, -1, -1, -1, 100.0f));
    ASSERT_TRUE(code0.LocateOnEntry(0, entry, 0, nullptr, -1, -1, -1, 100.0f));
    EXPECT_EQ(whole.x, code0.x) << "note id 0 is the whole entry";
    EXPECT_EQ(whole.y, code0.y);

    // Note 2 is the second in the table, so its rectangle runs from x 41 to 49 and y 28 to 20.
    // Code 10 is the lower right corner of that rectangle.
    ASSERT_TRUE(point.LocateOnEntry(10, entry, 2, nullptr, -1, -1, -1, 100.0f));
    EXPECT_EQ(point.x, 49);
    EXPECT_EQ(point.y, 20);

    const float half[2] = {50.0f, 50.0f};
    // Codes 12 and 13 mark y as already unscaled, so Unscale at 50 percent doubles x alone. On the
    // second pass the point still has xUnscaled set from the first, so x can double again only
    // because LocateOnEntry clears that flag.
    for (int32_t code : {12, 13}) {
        ASSERT_TRUE(point.LocateOnEntry(code, entry, 2, nullptr, -1, -1, -1, 100.0f)) << code;
        EXPECT_EQ(point.y, 24 - 100) << "the note's height";
        EXPECT_EQ(point.yUnscaled, 1);
        const int32_t x = point.x;
        point.Unscale(half);
        EXPECT_EQ(point.y, -76) << "Unscale leaves the height of code " << code;
        EXPECT_EQ(point.x, x * 2);
        EXPECT_EQ(point.xUnscaled, 1);
    }
}

// Unscale multiplies by 100 / percent, with the first percentage for x and the second for y: -3 at
// 200 gives -1.5 and becomes -2, 5 at 40 gives 12.5 and becomes 13. The flags it sets make a
// second call do nothing; otherwise x would go on to -1.
TEST(SmartShapeAttachPoints, UnscaleRoundsHalfAwayFromZero)
{
    SmartShapeAttachPoint point;
    point.x = -3;
    point.y = 5;
    const float percents[2] = {200.0f, 40.0f};
    point.Unscale(percents);
    EXPECT_EQ(point.x, -2);
    EXPECT_EQ(point.y, 13);
    point.Unscale(percents);
    EXPECT_EQ(point.x, -2) << "an unscaled point stays";
}

TEST_F(SmartShapeAttachTest, EndsDispatchByShapeTypeToTheirContexts)
{
    const ENTREPORT entry = AttachEntry({{1, 8, 0, 0}});
    SmartShapeAttachPoint point;
    // The offsets and the sense start with values that none of the expected results use, so a call
    // that failed to write them would show.
    EPOINT offsets{-1, -1};
    int32_t sense = 9;

    SSDRAWCONTEXT_GLISSANDO glissando;
    ASSERT_TRUE(point.LocateEnd(entry, 1, AttachShape(25), glissando, true, &sense, &offsets, -1, -1, -1, 100.0f));
    EXPECT_EQ(offsets.x, 8) << "row 0 of the glissando table";
    EXPECT_EQ(point.y, 8 - 100) << "code 13: the note's height";
    EXPECT_EQ(point.x, 48);

    // Start kind 0 of the slur table holds code 1 with offset (0, 12): the point is the middle of
    // the entry's top, y 20, and the 12 is handed back apart from it, not added in. Types 0 and 27
    // both accept a slur context.
    SSDRAWCONTEXT_SLUR slur(1, 0, 1);
    ASSERT_TRUE(point.LocateEnd(entry, 0, AttachShape(0), slur, true, &sense, &offsets, -1, -1, -1, 100.0f));
    EXPECT_EQ(sense, 1);
    EXPECT_EQ(offsets.y, 12);
    EXPECT_EQ(point.y, 20);
    ASSERT_TRUE(point.LocateEnd(entry, 0, AttachShape(27), slur, false, &sense, &offsets, -1, -1, -1, 100.0f));

    EXPECT_FALSE(point.LocateEnd(entry, 1, AttachShape(25), slur, true, &sense, &offsets, -1, -1, -1, 100.0f))
        << "a context of the wrong class";
    EXPECT_FALSE(point.LocateEnd(entry, 0, AttachShape(0), glissando, true, &sense, &offsets, -1, -1, -1, 100.0f));

    point.x = 77;
    point.xUnscaled = 1;
    // A custom shape does not have its context checked, so the glissando context that was refused
    // for type 0 is accepted here. Only y is taken from the entry; x keeps its preset 77, while
    // its unscaled flag is cleared and the offsets become zero.
    ASSERT_TRUE(point.LocateEnd(entry, 0, AttachShape(0, false), glissando, true, &sense, &offsets, -1, -1, -1,
                                100.0f));
    EXPECT_EQ(point.x, 77) << "a custom shape keeps x";
    EXPECT_EQ(point.y, 20);
    EXPECT_EQ(point.xUnscaled, 0);
    EXPECT_EQ(offsets.x, 0);
    EXPECT_EQ(offsets.y, 0);
}

TEST_F(SmartShapeAttachTest, CurvedBendEndsCanTakeTheirHeightFromTheStaff)
{
    const ENTREPORT entry = AttachEntry({{1, 8, 0, 0}});
    SSDRAWCONTEXT_BENDCURVE bend;
    // Start kind 2 measures from the staff: its row offset 23 is added to the tracker's staffY,
    // giving 23 - 300 = -277. End kind 3 has code 0 and so takes the top of the entry, y 20.
    bend.startConnection = 2;
    bend.endConnection = 3;
    SmartShapeAttachPoint point;
    EPOINT offsets;
    ASSERT_TRUE(point.LocateEnd(entry, 1, AttachShape(28), bend, true, nullptr, &offsets, 1, 1, 1, 100.0f));
    EXPECT_EQ(point.staffRelative, 1);
    EXPECT_EQ(point.yUnscaled, 1);
    EXPECT_EQ(point.y, 23 - 300) << "the row's offset above the staff's reference height";

    // A missing tracker does not make the call fail. It still returns true, and y becomes 0
    // without even the row's offset.
    ASSERT_TRUE(point.LocateEnd(entry, 1, AttachShape(28), bend, true, nullptr, &offsets, -1, 1, 1, 100.0f));
    EXPECT_EQ(point.y, 0) << "without a tracker the staff gives 0";

    ASSERT_TRUE(point.LocateEnd(entry, 1, AttachShape(28), bend, false, nullptr, &offsets, 1, 1, 1, 100.0f));
    EXPECT_EQ(point.staffRelative, 0) << "end kind 3 attaches to the entry";
    EXPECT_EQ(point.y, 20);
}

TEST_F(SmartShapeAttachTest, AWordExtensionAtCodeNineteenReachesAsFarAsItsDuration)
{
    ENTREPORT entry = AttachEntry({{1, 8, 0, 0}});
    SSDRAWCONTEXT_WORDEXT extension;
    // Row 1 is overwritten so that the end under test uses code 19 with no offsets. The table is
    // shared by the whole program, hence the reset at the end of the test.
    WordExtConnectionTable[1] = {19, 0, 0};
    extension.endConnection = 1;
    std::vector<int32_t> ends;
    for (int16_t duration : {0, 1024, 2048}) {
        entry.duration = duration;
        SmartShapeAttachPoint point;
        EPOINT offsets;
        ASSERT_TRUE(point.LocateEnd(entry, 0, AttachShape(39), extension, false, nullptr, &offsets, 1, 1, 1, 100.0f));
        ends.push_back(point.x);
    }
    // Only the order of the ends is checked, not their exact x: a longer duration has to reach
    // further right, and a duration of 0 reaches least.
    EXPECT_LT(ends[1], ends[2]);
    EXPECT_LT(ends[0], ends[1]);
    ResetWordExtConnectionTable();
}

TEST_F(SmartShapeAttachTest, LyricEndsSitOnTheSyllableEdges)
{
    Lyric_Object lyric;
    lyric.SetBoundsFromFixedRect(ERECT(100 * 64, 10 * 64, 140 * 64, 0));
    // The position names staff, measure, entry, lyric number and lyric kind. The system is passed
    // on its own, as the argument before it, and the last check changes that alone to make the
    // tracker lookup fail.
    SmartShapeLyricPosition ref{1, 1, 5, -1, kLyricAssignVerseTag};
    SmartShapeAttachPoint point;
    EPOINT offsets{-1, -1};
    SSDRAWCONTEXT_HYPHEN hyphen;
    ASSERT_TRUE(point.LocateLyricEnd(lyric, AttachShape(38), hyphen, true, &offsets, 1, ref));
    // A hyphen runs from one syllable to the next, so its start sits on the right edge of the
    // first, 140, and its end on the left edge of the second, 100.
    EXPECT_EQ(point.x, 140);
    EXPECT_EQ(point.y, 0) << "the special lyric number -1 has no baseline";
    EXPECT_EQ(point.yUnscaled, 1);
    EXPECT_EQ(offsets.x, 0);
    ASSERT_TRUE(point.LocateLyricEnd(lyric, AttachShape(38), hyphen, false, &offsets, 1, ref));
    EXPECT_EQ(point.x, 100);

    SSDRAWCONTEXT_WORDEXT extension;
    ASSERT_TRUE(point.LocateLyricEnd(lyric, AttachShape(39), extension, true, &offsets, 1, ref));
    EXPECT_EQ(point.x, 140) << "code 16 on a syllable is its right end";
    EXPECT_EQ(offsets.x, 4);
    EXPECT_FALSE(point.LocateLyricEnd(lyric, AttachShape(39), extension, false, &offsets, 1, ref))
        << "code 17 has no point on a syllable";
    EXPECT_FALSE(point.LocateLyricEnd(lyric, AttachShape(25), extension, true, &offsets, 1, ref));
    EXPECT_FALSE(point.LocateLyricEnd(lyric, AttachShape(38), hyphen, true, &offsets, 2, ref)) << "no tracker";
}

// Pitches come from the notes in the two reports, release marks from the stored entries that the
// end points name. That is why real entries are stored although AttachEntry gives each report the
// entry number 5. A falling bend has direction 1, a rising one -1, and equal pitches over two
// entries are treated as rising.
TEST_F(SmartShapeAttachTest, BendKindsFollowThePitchesAndReleaseMarks)
{
    const int32_t first = StoreSmartShapeEntry({1});
    const int32_t second = StoreSmartShapeEntry({1});
    const StaffSpec spec;
    const struct {
        const char* what;
        AttachNote startNote;
        AttachNote endNote;
        bool sameEntry;
        bool releaseAtStart;
        bool releaseAtEnd;
        int32_t direction;
        int32_t startKind;
        int32_t endKind;
    } cases[] = {
        {"down", {1, 0, 4, 0}, {1, 0, 2, 0}, false, false, false, 1, 2, 3},
        {"down from a release", {1, 0, 4, 0}, {1, 0, 2, 0}, false, true, false, 1, 4, 3},
        {"same entry, same pitch", {1, 0, 2, 0}, {1, 0, 2, 0}, true, false, false, 7, 0, 6},
        {"same entry, same pitch, released", {1, 0, 2, 0}, {1, 0, 2, 0}, true, false, true, 7, 0, 7},
        {"up", {1, 0, 2, 0}, {1, 0, 2, 1}, false, false, false, -1, 0, 1},
        {"up to a release", {1, 0, 2, 0}, {1, 0, 3, 0}, false, false, true, -1, 0, 5},
        {"level over two entries", {1, 0, 2, 0}, {1, 0, 2, 0}, false, false, false, -1, 0, 1},
    };
    for (const auto& c : cases) {
        // Marks are stored in the document and outlast a loop pass, so both entries are cleared
        // before each case adds its own.
        DeleteAllTabAlters(first);
        DeleteAllTabAlters(second);
        const int32_t endEntry = c.sameEntry ? first : second;
        // ASSERT_GE needs a function returning void, which this lambda is. A failure inside it
        // leaves only the lambda, and the case then continues.
        const auto mark = [](int32_t entry) {
            TABALTER alter;
            alter.noteId = 1;
            alter.string = 1;
            ASSERT_GE(alter.Save(entry), 0);
        };
        if (c.releaseAtStart)
            mark(first);
        if (c.releaseAtEnd)
            mark(endEntry);
        SSDRAWCONTEXT_BENDCURVE bend;
        // 7 is no real direction. The two cases with the same entry and the same pitch expect it
        // back, which shows that the call leaves the direction alone there.
        bend.direction = 7;
        bend.startReport = AttachEntry({c.startNote});
        bend.endReport = AttachEntry({c.endNote});
        const int32_t end = bend.ChooseBendKinds(1, 1, SsEndPt{1, 1, first}, SsEndPt{1, 1, endEntry}, spec, spec,
                                                 c.sameEntry);
        EXPECT_EQ(end, c.endKind) << c.what;
        EXPECT_EQ(bend.endConnection, c.endKind) << c.what;
        EXPECT_EQ(bend.startConnection, c.startKind) << c.what;
        EXPECT_EQ(bend.direction, c.direction) << c.what;
    }
}

TEST_F(SmartShapeAttachTest, ABendWithoutNoteIdsTakesEachEntrysFirstNote)
{
    const StaffSpec spec;
    SSDRAWCONTEXT_BENDCURVE bend;
    // The start report's two notes would give opposite results: from step 6 to step 1 the bend
    // falls, from step 0 to step 1 it would rise. The expected kinds 2 and 3 with direction 1 thus
    // prove that the first note was used.
    bend.startReport = AttachEntry({{3, 0, 6, 0}, {4, 0, 0, 0}});
    bend.endReport = AttachEntry({{2, 0, 1, 0}});
    // Note id 0 names no note of the reports: the first notes decide.
    EXPECT_EQ(bend.ChooseBendKinds(0, 0, SsEndPt{1, 1, 0}, SsEndPt{1, 1, 0}, spec, spec, false), 3);
    EXPECT_EQ(bend.direction, 1);
    EXPECT_EQ(bend.startConnection, 2);
}

TEST_F(SmartShapeAttachTest, TheSyllableBaselineComesFromTheEntrysLyricLine)
{
    TGRAF frame;
    TENTRY stored;
    stored.notatedDuration = 1024;
    stored.flags = kEntryValid | kEntryIsNote | 0x00100000;
    stored.SetNoteCount(1);
    stored.notes[0] = {0x10, kNoteInUse | (1u << 16)};
    frame.AppendEntryCopy(stored);
    frame.CalcElapsedAndDurations(0);
    SaveTGF(&frame, 1, 2, 0, nullptr, 0, false, false, 0);
    TGRAF loaded;
    ASSERT_TRUE(loaded.LoadLayer(1, 2, 0));
    const int32_t entry = loaded.GetEntry(0)->entryNumber;

    LyricAssign verse2;
    verse2.rawTextNum = 2;
    verse2.syll = 1;
    // This offset belongs to verse 2 alone. It raises that baseline by 7 and returns as the -7 in
    // the difference to verse 3 below.
    verse2.vertOff = 7;
    ASSERT_EQ(SaveLyricAssign(verse2, kLyricAssignVerseTag, entry, kLyricAssignAppend, false), 0);
    SetDefaultLyricBaselines(kLyricAssignVerseTag, -144, -48);

    IMTRACKER tracker;
    tracker.system = 1;
    tracker.staff = 1;
    tracker.measure = 2;
    tracker.staffY = -300;
    trackers.AddTracker(tracker);

    const int32_t two = GetSmartShapeSyllableBaseline({1, 2, entry, 2, kLyricAssignVerseTag}, tracker);
    EXPECT_NE(two, 0);
    EXPECT_EQ(GetSmartShapeSyllableBaseline({1, 2, entry, 3, kLyricAssignVerseTag}, tracker), 0)
        << "the entry has no third verse";
    EXPECT_EQ(GetSmartShapeSyllableBaseline({1, 2, entry + 1, 2, kLyricAssignVerseTag}, tracker), 0);

    // The syllable being typed counts as the entry's own.
    LyricAssign typed;
    typed.rawTextNum = 3;
    typed.syll = 1;
    SetLyricTypingTemplate(&typed);
    const int32_t three = GetSmartShapeSyllableBaseline({1, 2, entry, 3, kLyricAssignVerseTag}, tracker);
    // The template is set by pointer to a local variable, so it is cleared as soon as the baseline
    // has been read. Left in place, it would also add a third verse to later lookups.
    SetLyricTypingTemplate(nullptr);
    // With b for the second line's default height, verse 2 lies at b + 7 and verse 3 at b - 48, so
    // the difference is -48 - 7 = -55.
    EXPECT_EQ(three - two, -48 - 7) << "one line lower, without the second verse's own offset";

    Lyric_Object lyric;
    lyric.SetBoundsFromFixedRect(ERECT(100 * 64, 10 * 64, 140 * 64, 0));
    SmartShapeAttachPoint point;
    // Here the tracker is not passed in but found in the current list, where the one for measure 2
    // was added above. Equal heights show that both routes use the same staff position.
    ASSERT_TRUE(point.LocateOnLyric(15, lyric, 1, {1, 2, entry, 2, kLyricAssignVerseTag}));
    EXPECT_EQ(point.x, 100);
    EXPECT_EQ(point.y, two);

    // The end's layer from the stored frames when nothing is drawn.
    int16_t layer = -1;
    bool voice2 = true;
    EXPECT_TRUE(FindEntryLayer(SsEndPt{1, 2, entry}, &layer, &voice2));
    EXPECT_EQ(layer, 0);
    EXPECT_FALSE(voice2);
}
