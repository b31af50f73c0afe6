// Preparing a smart shape's drawing context: the class made for each type,
// the direction of measure-attached shapes, and for entry-attached and lyric
// shapes the end reports found on and off the drawn page and the connection
// kinds chosen.
#include <gtest/gtest.h>

#include <memory>

#include "smart_shape_document.h"
#include "velmar/options/document_options.h"
#include "velmar/options/lyric_options.h"
#include "velmar/options/slur_options.h"
#include "velmar/reports/staff_tracker.h"
#include "support/frame_ranges.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/records/entryrec.h"
#include "velmar/layout/gfhold.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/staff_spec.h"
#include "velmar/shapes/slur_analysis.h"
#include "velmar/shapes/smart_shape_prepare.h"
#include "support/tracker_cells.h"

namespace smart_shape_prepare_test {

// Prepares drawing contexts for hand-made shapes and checks what the preparation found and chose.
// PrepareShape sets a type and two ends, PrepareReport and Draw place entry reports in the
// fixture's tracker cells, and Prepare makes the context and returns whether it can be used.
// Reports have to be drawn before Prepare runs, because the ends are searched for at that moment
// through the tracker list the fixture makes current. Once the type is known to give a certain
// context class, a test casts the context to that class to read its reports, flags and connection
// kinds.
SMARTSHAPE PrepareShape(int16_t type, bool entryAttached, SsEndPt left = {}, SsEndPt right = {})
{
    SMARTSHAPE shape;
    shape.shapeType = type;
    shape.flag = kSmartShapeTypeValid | (entryAttached ? kSmartShapeNotMeasureAttached : 0);
    shape.SetLeftEnd(left);
    shape.SetRightEnd(right);
    return shape;
}

// A drawn entry: a note (stem up) or a rest, with one note report.
ENTREPORT PrepareReport(int16_t measure, int32_t entry, bool note, int32_t x)
{
    ENTREPORT report;
    report.staff = 1;
    report.measure = measure;
    report.entryNumber = entry;
    // A rest gets no flags at all, neither note nor stem. Together with its reserved note id and a
    // note count of 0, this makes the entry count as a rest although its table holds one element.
    report.entryFlags = note ? (kEntryReportNoteEntry | kEntryReportStemUp) : 0;
    // The rectangle is in 64ths: an x of 20 gives a box from 1280 to 1920, ten units wide and
    // twenty high.
    report.SetBoundsFromFixedRect(ERECT(x * 64, 20 * 64, (x + 10) * 64, 0));
    NOTEREPORT n;
    n.noteId = note ? 1 : kRestNoteReportId;
    n.sideWords[0] = int16_t(entry);
    report.noteTable.push_back(n);
    report.noteCount = note ? 1 : 0;
    return report;
}

class SmartShapePrepareDocument : public SmartShapeDocument {
protected:
    void SetUp() override
    {
        SmartShapeDocument::SetUp();
        // The slur options are reset so that settings made elsewhere cannot change which
        // connections are chosen.
        ResetSlurOptions();
        // The page is one system with measures 1 and 2 of staff 1. A report can be drawn only into
        // a cell that has a tracker, so the test with a second staff adds its own.
        for (int16_t m = 1; m <= 2; ++m) {
            IMTRACKER tracker;
            tracker.system = 1;
            tracker.staff = 1;
            tracker.slot = 1;
            tracker.measure = m;
            trackers.AddTracker(tracker);
        }
        // The current list is a global pointer to a member of this fixture, so TearDown has to
        // clear it before the fixture is destroyed.
        SetCurrentTrackerList(&trackers);
        span.system = 1;
    }
    void TearDown() override
    {
        SetCurrentTrackerList(nullptr);
        SmartShapeDocument::TearDown();
    }
    // Draws on system 1, staff 1 whatever staff the report names; a report for another staff has
    // to call AddCellEntryReport itself.
    void Draw(const ENTREPORT& report) { AddCellEntryReport(trackers, 1, 1, report.measure, report); }
    // Made and prepared; the answer of the preparation.
    bool Prepare(const SMARTSHAPE& shape, std::unique_ptr<SSDRAWCONTEXT>& context)
    {
        bool prepared = false;
        // The unique_ptr takes over the new context. A context is expected even when preparation
        // fails, so the answer travels separately in prepared. The check is an EXPECT because an
        // ASSERT cannot be used in a function that returns a value.
        context.reset(shape.MakePreparedDrawContext(span, &prepared, startSpec, endSpec));
        EXPECT_NE(context, nullptr);
        return prepared;
    }

    IMTREPORTLIST trackers;
    SmartShapeSystemSpan span;
    StaffSpec startSpec;
    StaffSpec endSpec;
};

}  // namespace smart_shape_prepare_test

using namespace smart_shape_prepare_test;

TEST(SmartShapeContextMaking, EachTypeGetsTheContextOfItsFamily)
{
    // An angled bend shares the slur context, while a curved one has its own. The last row clears
    // the type-valid flag: the same glissando number then gets a plain context, because the type
    // is no longer trusted to name a built-in shape.
    const struct {
        int16_t type;
        bool valid;
        int32_t kind;
    } cases[] = {
        {kSmartShapeGlissando, true, kSsContextGlissando}, {kSmartShapeTabSlide, true, kSsContextTabSlide},
        {kSmartShapeBendAngled, true, kSsContextSlur},     {kSmartShapeBendCurved, true, kSsContextBendCurve},
        {kSmartShapeLyricHyphen, true, kSsContextHyphen},  {kSmartShapeWordExtension, true, kSsContextWordExt},
        {kSmartShapeSlurDown, true, kSsContextSlur},       {kSmartShapeDashedSlurAuto, true, kSsContextSlur},
        {kSmartShapeTrill, true, kSsContextPlain},         {kSmartShapeGlissando, false, kSsContextPlain},
    };
    for (const auto& c : cases) {
        SMARTSHAPE shape = PrepareShape(c.type, true);
        if (!c.valid)
            shape.flag &= ~kSmartShapeTypeValid;
        // MakeDrawContext hands over ownership, so the result goes straight into a unique_ptr.
        const std::unique_ptr<SSDRAWCONTEXT> context(shape.MakeDrawContext());
        ASSERT_NE(context, nullptr);
        EXPECT_EQ(context->kind, c.kind) << c.type;
        if (c.kind == kSsContextPlain) {
            EXPECT_EQ(context->direction, 0);
            EXPECT_EQ(context->bendInterval, -1);
        }
    }
}

TEST_F(SmartShapePrepareDocument, MeasureAttachedShapesTakeTheirDirectionFromTheType)
{
    // The direction belongs to particular types and is no matter of odd or even numbers: 1, 5 and
    // 33 give 1, but 25 gives 0.
    const struct {
        int16_t type;
        int32_t direction;
    } cases[] = {{0, -1}, {4, -1}, {32, -1}, {1, 1}, {5, 1}, {33, 1}, {14, 0}, {2, 0}, {25, 0}};
    for (const auto& c : cases) {
        std::unique_ptr<SSDRAWCONTEXT> context;
        EXPECT_TRUE(Prepare(PrepareShape(c.type, false), context)) << c.type;
        EXPECT_EQ(context->direction, c.direction) << c.type;
    }
    // Type 5 would give direction 1. With the type-valid flag cleared it stays 0, and preparation
    // succeeds even though the shape is marked as entry-attached.
    SMARTSHAPE untyped = PrepareShape(5, true);
    untyped.flag &= ~kSmartShapeTypeValid;
    std::unique_ptr<SSDRAWCONTEXT> context;
    EXPECT_TRUE(Prepare(untyped, context));
    EXPECT_EQ(context->direction, 0);
}

TEST_F(SmartShapePrepareDocument, AGlissandoFailsOnlyWithBothEndsOffThePage)
{
    std::unique_ptr<SSDRAWCONTEXT> context;
    const SMARTSHAPE shape = PrepareShape(kSmartShapeGlissando, true, {1, 1, 101}, {1, 2, 102});
    EXPECT_FALSE(Prepare(shape, context)) << "neither end is drawn nor stored";

    // One drawn end is enough. Entry 102 is still nowhere, which shows as flags[1] = 1, while
    // flags[0] = 0 says that the start was found.
    Draw(PrepareReport(1, 101, true, 0));
    ASSERT_TRUE(Prepare(shape, context));
    const auto& gliss = static_cast<const SSDRAWCONTEXT_GLISSANDO&>(*context);
    EXPECT_EQ(gliss.flags[0], 0);
    EXPECT_EQ(gliss.flags[1], 1);
    EXPECT_EQ(gliss.startReport.entryNumber, 101);
    EXPECT_EQ(gliss.startConnection, 0);
    EXPECT_EQ(gliss.endConnection, 1);
}

TEST_F(SmartShapePrepareDocument, ACurvedBendEndingOnOrAfterARestIsNotPrepared)
{
    // The bend runs from entry 12 to entry 13. In "after a rest" the start entry 12, which is also
    // the one just before the end, is a rest, and that alone refuses the bend. Entry 11 is a note
    // in each case.
    const struct {
        const char* name;
        bool middleIsNote;
        bool endIsNote;
        bool prepared;
    } cases[] = {{"notes", true, true, true}, {"after a rest", false, true, false}, {"on a rest", true, false, false}};
    for (const auto& c : cases) {
        // The rounds reuse the same entry numbers, so the reports of the round before have to go
        // first.
        trackers.ClearTrackerEntryReports(1, 1, 1);
        Draw(PrepareReport(1, 11, true, 0));
        Draw(PrepareReport(1, 12, c.middleIsNote, 20));
        Draw(PrepareReport(1, 13, c.endIsNote, 40));
        std::unique_ptr<SSDRAWCONTEXT> context;
        const SMARTSHAPE shape = PrepareShape(kSmartShapeBendCurved, true, {1, 1, 12}, {1, 1, 13});
        EXPECT_EQ(Prepare(shape, context), c.prepared) << c.name;
    }
}

TEST_F(SmartShapePrepareDocument, ACurvedBendOnOneEntryIsTakenOnItsOwnNoteTest)
{
    // Entry 21 is a rest directly before entry 22, the situation that refuses a bend between two
    // entries. With both ends on entry 22 the entry before it is not considered, and being a note
    // is enough.
    Draw(PrepareReport(1, 21, false, 0));
    Draw(PrepareReport(1, 22, true, 20));
    std::unique_ptr<SSDRAWCONTEXT> context;
    EXPECT_TRUE(Prepare(PrepareShape(kSmartShapeBendCurved, true, {1, 1, 22}, {1, 1, 22}), context));
    const auto& bend = static_cast<const SSDRAWCONTEXT_BENDCURVE&>(*context);
    EXPECT_EQ(bend.startReport.entryNumber, 22);
    EXPECT_EQ(bend.endReport.entryNumber, 22);
}

TEST_F(SmartShapePrepareDocument, ATabSlideFindsItsEndsAndChoosesFromTheirNotes)
{
    ENTREPORT low = PrepareReport(1, 31, true, 0);
    ENTREPORT high = PrepareReport(2, 32, true, 0);
    // The start keeps its default baseY, so raising the end to 30 makes the slide go up.
    high.baseY = 30;
    Draw(low);
    Draw(high);
    std::unique_ptr<SSDRAWCONTEXT> context;
    ASSERT_TRUE(Prepare(PrepareShape(kSmartShapeTabSlide, true, {1, 1, 31}, {1, 2, 32}), context));
    const auto& slide = static_cast<const SSDRAWCONTEXT_TABSLIDE&>(*context);
    EXPECT_EQ(slide.startReport.entryNumber, 31);
    EXPECT_EQ(slide.endReport.entryNumber, 32);
    EXPECT_EQ(slide.resolvedDirection, 1) << "the end lies higher";
    EXPECT_EQ(slide.flags[0], 0);
    EXPECT_EQ(slide.flags[1], 0);
}

TEST_F(SmartShapePrepareDocument, ATabSlideToAnotherStaffFindsEachEndInItsOwnMeasure)
{
    // The end lies in measure 2 of staff 2, so that cell needs a tracker before a report can be
    // put there.
    IMTRACKER lower;
    lower.system = 1;
    lower.staff = 2;
    lower.slot = 2;
    lower.measure = 2;
    trackers.AddTracker(lower);
    Draw(PrepareReport(1, 31, true, 0));
    // A second note in the start's measure, so the start has to be picked by its entry number and
    // not by its place in the cell.
    Draw(PrepareReport(1, 34, true, 30));
    ENTREPORT end = PrepareReport(2, 33, true, 0);
    // PrepareReport fills in staff 1, so the staff is changed before the report goes into the cell
    // of staff 2.
    end.staff = 2;
    end.baseY = -40;
    AddCellEntryReport(trackers, 1, 2, 2, end);
    std::unique_ptr<SSDRAWCONTEXT> context;
    ASSERT_TRUE(Prepare(PrepareShape(kSmartShapeTabSlide, true, {1, 1, 31}, {2, 2, 33}), context));
    const auto& slide = static_cast<const SSDRAWCONTEXT_TABSLIDE&>(*context);
    EXPECT_EQ(slide.startReport.entryNumber, 31);
    EXPECT_EQ(slide.endReport.entryNumber, 33);
    EXPECT_EQ(slide.resolvedDirection, -1) << "the end lies lower";

    // Entry 35 is drawn nowhere. A tab slide fails with one end not found, where a glissando goes
    // on with the other.
    EXPECT_FALSE(Prepare(PrepareShape(kSmartShapeTabSlide, true, {1, 1, 31}, {2, 2, 35}), context))
        << "no end report";
}

TEST_F(SmartShapePrepareDocument, SlursArePreparedByTheirAnalysis)
{
    Draw(PrepareReport(1, 41, true, 0));
    Draw(PrepareReport(1, 42, true, 30));
    // An arbitrary mark, set before preparation, by which the copy of the start staff spec in the
    // context can be recognised.
    startSpec.SetTopBarlineOffset(7);
    std::unique_ptr<SSDRAWCONTEXT> context;
    ASSERT_TRUE(Prepare(PrepareShape(kSmartShapeSlurUp, true, {1, 1, 41}, {1, 1, 42}), context));
    const auto& slur = static_cast<const SSDRAWCONTEXT_SLUR&>(*context);
    EXPECT_EQ(slur.direction, 1) << "the up slur's direction is asked for";
    EXPECT_EQ(slur.startReport.entryNumber, 41);
    EXPECT_EQ(slur.startStaffSpec.GetTopBarlineOffset(), 7) << "the staff specs are kept through the analysis";

    // Entry 99 has neither a report nor a stored entry, so the slur fails although its start is
    // drawn.
    EXPECT_FALSE(Prepare(PrepareShape(kSmartShapeSlurUp, true, {1, 1, 41}, {1, 2, 99}), context))
        << "an end that is nowhere";
}

TEST_F(SmartShapePrepareDocument, AContextOfAnotherClassIsNotPrepared)
{
    SSDRAWCONTEXT_HYPHEN hyphen;
    const SMARTSHAPE slide = PrepareShape(kSmartShapeGlissando, true, {1, 1, 1}, {1, 1, 2});
    // The context's class is compared with the one the type needs, so a hyphen context given to a
    // glissando is answered with false before its members could be misread.
    EXPECT_FALSE(slide.PrepareDrawContext(hyphen, span, startSpec, endSpec));
    SSDRAWCONTEXT plain;
    // A plain context does for measure-attached shapes, which are prepared successfully in the
    // direction test above. An entry-attached trill has nowhere to keep its end reports and is
    // refused.
    EXPECT_FALSE(PrepareShape(kSmartShapeTrill, true).PrepareDrawContext(plain, span, startSpec, endSpec))
        << "an entry-attached type without a context of its own";
}

TEST_F(SmartShapePrepareDocument, AWordExtensionChoosesItsEndConnection)
{
    // The fourth word switches the end option on; with the record deleted the option reads as off.
    const int16_t lyricWords[6] = {0, 0, 0, 1, 0, 0};
    // The rows show which condition wins. A lyric number of -1 gives 7 before anything else. An
    // end on the start's own entry, 51, comes next and gives 8 for lyric number 0 or 6 for a
    // syllable, the latter even with the option off. Then the option being off gives 5, an
    // adjusted end gives 8, and what is left is decided by duration.
    const struct {
        const char* name;
        int32_t endEntry;
        int16_t endLyricNum;
        bool option;
        bool adjusted;
        int32_t endKind;
    } cases[] = {
        {"special end", 52, -1, true, false, 7},
        {"own entry, open", 51, 0, true, false, 8},
        {"own entry, syllable", 51, 3, false, false, 6},
        {"option off", 52, 2, false, false, 5},
        {"adjusted", 52, 2, true, true, 8},
        {"by duration", 52, 2, true, false, 1},
    };
    for (const auto& c : cases) {
        // The record survives from one round to the next, so each round either writes it or
        // deletes it.
        if (c.option)
            ASSERT_TRUE(SaveOtherRecord(kLyricOptionsTag, kOptionRecordCmper, 0, lyricWords));
        else
            DeleteOtherRecord(kLyricOptionsTag, kOptionRecordCmper, 0);
        ASSERT_EQ(GetWordExtensionEndOption(), c.option);
        SMARTSHAPE shape = PrepareShape(kSmartShapeWordExtension, false, {1, 1, 51}, {1, 1, c.endEntry});
        shape.endLyricNum = c.endLyricNum;
        // A non-zero offset is what makes the end count as adjusted.
        if (c.adjusted)
            shape.endTermSeg.endPtAdj.xoffset = 4;
        std::unique_ptr<SSDRAWCONTEXT> context;
        // No entry is drawn in this test, yet each case is prepared: a word extension does not
        // depend on finding its end reports.
        EXPECT_TRUE(Prepare(shape, context)) << c.name;
        const auto& extension = static_cast<const SSDRAWCONTEXT_WORDEXT&>(*context);
        EXPECT_EQ(extension.startConnection, 0) << c.name;
        EXPECT_EQ(extension.endConnection, c.endKind) << c.name;
    }
}

TEST_F(SmartShapePrepareDocument, AWordExtensionByDurationLooksForDotsOnItsEndEntry)
{
    const int16_t lyricWords[6] = {0, 0, 0, 1, 0, 0};
    ASSERT_TRUE(SaveOtherRecord(kLyricOptionsTag, kOptionRecordCmper, 0, lyricWords));
    // Entries 71 (a quarter) and 72 (a dotted quarter) in layer 1 of staff 1,
    // measure 2.
    for (int32_t n = 71; n <= 72; ++n) {
        ENTRYREC e;
        e.entryNumber = n;
        // The two entries form a chain, 71 to 72 and back, with 0 marking either end.
        e.prevEntry = n == 71 ? 0 : 71;
        e.nextEntry = n == 71 ? 72 : 0;
        // A dot adds half the value: 1024 + 512 = 1536.
        e.notatedDuration = n == 71 ? 1024 : 1536;
        e.flags = kEntryValid | kEntryIsNote;
        e.notes[0].pitchWord = 0x10;
        e.notes[0].noteWord = kNoteInUse | (1u << 16);
        e.noteCount = 1;
        ASSERT_EQ(StoreEntry(n, &e), n);
    }
    // Makes frame 9 cover entries 71 to 72. The holder saved below for staff 1, measure 2 names
    // that frame, and this is how the end entry is reached from the shape's measure, since no
    // report is drawn.
    StoreRange(9, 71, 72);
    GFHOLD holder;
    holder.frames[1] = 9;
    ASSERT_TRUE(holder.Save(1, 2));

    // The undotted quarter keeps kind 1 and the dotted one gives 4.
    const struct {
        int32_t endEntry;
        int32_t endKind;
    } cases[] = {{71, 1}, {72, 4}};
    for (const auto& c : cases) {
        SMARTSHAPE shape = PrepareShape(kSmartShapeWordExtension, false, {1, 1, 51}, {1, 2, c.endEntry});
        // A lyric number other than -1, an end away from entry 51 and no adjustment together let
        // the choice fall through to the duration.
        shape.endLyricNum = 1;
        std::unique_ptr<SSDRAWCONTEXT> context;
        EXPECT_TRUE(Prepare(shape, context));
        EXPECT_EQ(static_cast<const SSDRAWCONTEXT_WORDEXT&>(*context).endConnection, c.endKind) << c.endEntry;
    }
}

TEST_F(SmartShapePrepareDocument, AHyphenIsAlwaysPrepared)
{
    // Only the end entry is drawn. The hyphen keeps a single report, and the check below shows
    // that it is the end's.
    Draw(PrepareReport(1, 62, true, 40));
    std::unique_ptr<SSDRAWCONTEXT> context;
    ASSERT_TRUE(Prepare(PrepareShape(kSmartShapeLyricHyphen, false, {1, 1, 61}, {1, 1, 62}), context));
    const auto& hyphen = static_cast<const SSDRAWCONTEXT_HYPHEN&>(*context);
    EXPECT_EQ(hyphen.report.entryNumber, 62);
    EXPECT_EQ(hyphen.endConnection, 1);
    // Entry 0 names no entry and measure 2 has no reports, but the hyphen is still prepared.
    EXPECT_TRUE(Prepare(PrepareShape(kSmartShapeLyricHyphen, false, {1, 1, 61}, {1, 2, 0}), context));
}

TEST_F(SmartShapePrepareDocument, TheToolsFormAnswersTheContextEvenWhenNotPrepared)
{
    // The same shape with nothing drawn fails in the glissando test. This overload has no prepared
    // argument, so the caller gets a context to own but no word on whether its contents were
    // filled in.
    const SMARTSHAPE shape = PrepareShape(kSmartShapeGlissando, true, {1, 1, 101}, {1, 2, 102});
    const std::unique_ptr<SSDRAWCONTEXT> context(shape.MakePreparedDrawContext(span, startSpec, endSpec));
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->kind, kSsContextGlissando);
}
