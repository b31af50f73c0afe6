// Simple entry with the mouse: clicks in a staff measure insert, change,
// chord, dot, erase and select at the clicked pitch and time; the right
// button only selects; the capacity check with and without a pickup.
#include <gtest/gtest.h>

#include <tuple>

#include "simple_entry_document.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/records/meas_expr_assign.h"
#include "stv/entrytools/simple_entry_click.h"
#include "velmar/records/timesig.h"
#include "velmar/layout/tuplet_def.h"
#include "velmar/records/staff_spec.h"
#include "velmar/options/transposed_display.h"
#include "velmar/records/enote.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/report_objects.h"
#include "velmar/reports/tuplet_report.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/records/tablature_alter.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/view/grid_and_guides.h"
#include "velmar/spacing/auto_respace.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/reports/current_tracker.h"

namespace {

class ClickPlacement : public SimpleEntryDocument {
protected:
    // The device point of a position (VDU) of a measure, at the height of a
    // staff step (half spaces below the top line).
    TM_MOUSECLICK_DATA ClickAt(int16_t measure, int32_t position, int32_t step)
    {
        IMTRACKER cell = MakeTracker(measure);
        const int32_t x = cell.left + cell.XOfPosition(position) + 8;
        const int32_t y = cell.topLineY - step * 12;
        const POINT device = TrackerPageToDevice(cell, POINT{x, y});
        TM_MOUSECLICK_DATA click;
        click.window = view;
        click.x = device.x;
        click.y = device.y;
        return click;
    }
    // The pitch the caret names at a step of a measure.
    static int16_t DisplacementAtStep(int16_t measure, int32_t step)
    {
        SimpleEntryCaret& caret = GetSimpleEntryCaret();
        const int16_t staff = caret.staff, m = caret.measure;
        const int32_t s = caret.verticalStep;
        caret.staff = kStaff;
        caret.measure = measure;
        caret.verticalStep = step;
        int16_t displacement = 0;
        caret.GetCaretPitch(&displacement, nullptr, nullptr, nullptr);
        caret.staff = staff;
        caret.measure = m;
        caret.verticalStep = s;
        return displacement;
    }
    bool Click(const TM_MOUSECLICK_DATA& click)
    {
        return SimpleEntryToolProc(kToolMsgMouseDown, reinterpret_cast<LPARAM>(&click));
    }
    void SetUp() override
    {
        SimpleEntryDocument::SetUp();
        SetSimpleMouseEntryHandler(&SimpleMouseEntryFromMessage);
    }
};

TEST_F(ClickPlacement, AClickInAnEmptyMeasureEntersTheDurationAtTheClickedPitchInOneStep)
{
    Choose(33105);
    const uint32_t before = GetLastUndoTransactionNumber();
    ASSERT_TRUE(Click(ClickAt(1, 0, 3)));
    const std::vector<Seen> seen = Entries(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].start, 0);
    EXPECT_EQ(seen[0].duration, 1024);
    EXPECT_TRUE(seen[0].note);
    EXPECT_EQ(seen[0].displacement, DisplacementAtStep(1, 3));
    const uint32_t after = GetLastUndoTransactionNumber();
    EXPECT_NE(after, before);
    EXPECT_EQ(GetPreviousUndoTransactionNumber(after, 0), before);
    // The new entry is the current one and the caret follows it.
    TGRAF frame;
    LoadLayerFrameForEdit(frame, kStaff, 1, 0);
    EXPECT_EQ(GetNoteSelection().entryNumber, frame.GetEntry(0)->entryNumber);
    EXPECT_EQ(GetSimpleEntryCaret().position, 1024);
    // A second click further on appends after it.
    ASSERT_TRUE(Click(ClickAt(1, 2048, 5)));
    const std::vector<Seen> two = Entries(1);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1].start, 1024);
    EXPECT_EQ(two[1].displacement, DisplacementAtStep(1, 5));
}

// Eighths clicked in one after another are beamed by the beat, as typed
// ones are: the third, on the second beat, starts a beam of its own.
TEST_F(ClickPlacement, ClickedEighthsAreBeamedByTheBeat)
{
    Choose(33106);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Click(ClickAt(1, 3900, 4 + i)));
    TGRAF frame;
    LoadLayerFrameForEdit(frame, kStaff, 1, 0);
    ASSERT_EQ(frame.GetEntryCount(), 3);
    std::vector<int32_t> starts;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        EXPECT_EQ(frame.GetEntry(i)->elapsed, 512 * i);
        if (frame.GetEntry(i)->flags & kEntryBeamBreak)
            starts.push_back(frame.GetEntry(i)->elapsed);
    }
    EXPECT_EQ(starts, (std::vector<int32_t>{0, 1024}));
}

TEST_F(ClickPlacement, AClickOutsideEveryStaffClearsTheSelectionAndIsNotTaken)
{
    TM_MOUSECLICK_DATA click;
    click.x = 1590;
    click.y = 790;
    trackers.ClearTrackers();
    EXPECT_FALSE(Click(click));
    EXPECT_TRUE(Entries(1).empty());
}

TEST_F(ClickPlacement, TheSameDurationOnANoteAddsTheClickedPitchOnce)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{DisplacementAtStep(1, 6)}}}});
    Choose(33105);
    ASSERT_TRUE(Click(ClickAt(1, 0, 2)));
    TGRAF frame;
    LoadLayerFrameForEdit(frame, kStaff, 1, 0);
    ASSERT_EQ(frame.GetEntryCount(), 1);
    EXPECT_EQ(frame.GetEntry(0)->noteCount, 2);
    ASSERT_TRUE(Click(ClickAt(1, 0, 2)));
    TGRAF again;
    LoadLayerFrameForEdit(again, kStaff, 1, 0);
    EXPECT_EQ(again.GetEntry(0)->noteCount, 2);
}

// In D major a click with the entry's duration on a note already there
// picks that note up: the middle line's B entered by a click, and notes with
// an accidental of their own (A sharp, F natural against the key's F sharp)
// clicked at their line or space, keep one note each, the clicked one
// selected; the F sharp of the top line joins the B's chord once.
TEST_F(ClickPlacement, InAKeyWithSharpsTheSameDurationOnANoteDoesNotAddItsPitchAgain)
{
    MSPEC spec;
    ASSERT_TRUE(spec.Load(1));
    spec.record.key = 2;
    ASSERT_TRUE(spec.Save());
    ASSERT_EQ(KeySpec(kStaff, 1).tonicStep, 1u) << "D major";
    const int16_t a = DisplacementAtStep(1, 5);
    const int16_t f = DisplacementAtStep(1, 7);
    ASSERT_EQ(KeySpec(kStaff, 1).GetStepAlteration(f), 1) << "F is sharp in the key";
    StoreScoreLayer(kStaff, 1, {{1024, {}}, {1024, {{a, 1, kNoteShowAccidental}}}, {1024, {{f, -1, kNoteShowAccidental}}}});
    Choose(33105);
    // The rest becomes the middle line's B, then the B is clicked again.
    ASSERT_TRUE(Click(ClickAt(1, 0, 4)));
    TGRAF frame;
    LoadLayerFrameForEdit(frame, kStaff, 1, 0);
    ASSERT_EQ(frame.GetEntryCount(), 3);
    ASSERT_EQ(frame.GetEntry(0)->noteCount, 1);
    const uint16_t b = frame.GetEntry(0)->notes[0].pitchWord;
    ASSERT_TRUE(Click(ClickAt(1, 0, 4)));
    LoadLayerFrameForEdit(frame, kStaff, 1, 0);
    ASSERT_EQ(frame.GetEntry(0)->noteCount, 1) << "the B is picked up, not doubled";
    EXPECT_EQ(frame.GetEntry(0)->notes[0].pitchWord, b);
    EXPECT_EQ(GetNoteSelection().entryNumber, frame.GetEntry(0)->entryNumber);
    // The A sharp and the F natural, clicked where they are drawn.
    for (const auto& [position, step, entry] : {std::tuple{1024, 5, 1}, std::tuple{2048, 7, 2}}) {
        const uint16_t word = frame.GetEntry(entry)->notes[0].pitchWord;
        ASSERT_TRUE(Click(ClickAt(1, position, step)));
        LoadLayerFrameForEdit(frame, kStaff, 1, 0);
        ASSERT_EQ(frame.GetEntry(entry)->noteCount, 1) << "step " << step << ": the note is picked up";
        EXPECT_EQ(frame.GetEntry(entry)->notes[0].pitchWord, word) << "and keeps its accidental";
        EXPECT_EQ(GetNoteSelection().entryNumber, frame.GetEntry(entry)->entryNumber);
        EXPECT_EQ(GetNoteSelection().mask, 1u);
    }
    // The top line's F sharp joins the B's chord, once.
    ASSERT_TRUE(Click(ClickAt(1, 0, 0)));
    ASSERT_TRUE(Click(ClickAt(1, 0, 0)));
    LoadLayerFrameForEdit(frame, kStaff, 1, 0);
    EXPECT_EQ(frame.GetEntry(0)->noteCount, 2);
}

// The eraser takes the note clicked out of a chord, also when it carries an
// accidental of its own, and leaves the rest of the chord.
TEST_F(ClickPlacement, TheEraserTakesAChordNoteWithItsOwnAccidentalAlone)
{
    const int16_t low = DisplacementAtStep(1, 8);
    const int16_t high = DisplacementAtStep(1, 4);
    StoreScoreLayer(kStaff, 1, {{1024, {{low}, {high, 1, kNoteShowAccidental}}}});
    Choose(33100);
    ASSERT_TRUE(Click(ClickAt(1, 0, 4)));
    TGRAF frame;
    LoadLayerFrameForEdit(frame, kStaff, 1, 0);
    ASSERT_EQ(frame.GetEntryCount(), 1) << "the entry stays";
    ASSERT_EQ(frame.GetEntry(0)->noteCount, 1);
    EXPECT_EQ(int16_t(int16_t(frame.GetEntry(0)->notes[0].pitchWord) >> 4), low);
}

TEST_F(ClickPlacement, ARestDurationTurnsANoteIntoARestOnlyWhenItFits)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{0}}}, {1024, {{1}}}, {1024, {{2}}}, {1024, {{3}}}});
    Choose(33122);  // a half rest: the measure would overflow
    StvClearBeepLog();
    ASSERT_TRUE(Click(ClickAt(1, 0, 4)));
    EXPECT_TRUE(Entries(1)[0].note);
    EXPECT_GT(StvBeepLogCount(), 0);
    Choose(33123);  // a quarter rest
    ASSERT_TRUE(Click(ClickAt(1, 0, 4)));
    const std::vector<Seen> seen = Entries(1);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_FALSE(seen[0].note);
    EXPECT_EQ(seen[0].duration, 1024);
}

TEST_F(ClickPlacement, TheDotToolAddsOneMoreDotPerClick)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{0}}}});
    Choose(33111);
    ASSERT_EQ(GetSimpleEntryState().flags & kSimpleAnyDuration, 0u);
    for (int16_t expected : {1536, 1792, 1920}) {
        ASSERT_TRUE(Click(ClickAt(1, 0, 4)));
        EXPECT_EQ(Entries(1)[0].duration, expected);
    }
}

// A palette click on a note already there is one undo step named for what it
// did (the dot, the sharp); a click that adds a note stays "Add Notes". The
// named step undoes as one.
TEST_F(ClickPlacement, AClickOnANoteIsNamedForWhatItDidAndUndoesInOneStep)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{DisplacementAtStep(1, 4)}}}});
    Choose(33111);
    const uint32_t before = GetLastUndoTransactionNumber();
    ASSERT_TRUE(Click(ClickAt(1, 0, 4)));
    ASSERT_EQ(Entries(1)[0].duration, 1536);
    const uint32_t dotted = GetLastUndoTransactionNumber();
    ASSERT_NE(dotted, before);
    EXPECT_EQ(GetPreviousUndoTransactionNumber(dotted, 1), before);
    EXPECT_EQ(DocUndoInfo(dotted).undoId, kSimpleEntryDotUndoId);
    Choose(33112);
    ASSERT_TRUE(Click(ClickAt(1, 0, 4)));
    const uint32_t sharpened = GetLastUndoTransactionNumber();
    EXPECT_EQ(GetPreviousUndoTransactionNumber(sharpened, 1), dotted);
    EXPECT_EQ(DocUndoInfo(sharpened).undoId, kSimpleEntryAccidentalUndoId);
    Choose(33105);
    ASSERT_TRUE(Click(ClickAt(1, 2048, 6)));
    ASSERT_EQ(Entries(1).size(), 2u);
    const uint32_t added = GetLastUndoTransactionNumber();
    EXPECT_EQ(DocUndoInfo(added).undoId, kSimpleEntryUndoId);
    ASSERT_TRUE(UndoToLevel(added));
    ASSERT_TRUE(UndoToLevel(sharpened));
    ASSERT_TRUE(UndoToLevel(dotted));
    const std::vector<Seen> undone = Entries(1);
    ASSERT_EQ(undone.size(), 1u);
    EXPECT_EQ(undone[0].duration, 1024);
}

// The grace note tool alone clicked on a note makes it a grace note, and
// clicked again a normal note once more: each step is named "Grace Note" for
// the Edit menu, where it used to say "Add Notes", and undoes as one.
TEST_F(ClickPlacement, AGraceNoteClickOnANoteIsNamedGraceNoteAndUndoesInOneStep)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{DisplacementAtStep(1, 4)}}}, {1024, {{DisplacementAtStep(1, 6)}}}});
    const auto graceAt = [](int32_t entry) {
        TGRAF frame;
        LoadLayerFrameForEdit(frame, kStaff, 1, 0);
        return (frame.GetEntry(entry)->flags & kEntryGraceNote) != 0;
    };
    Choose(33119);
    const uint32_t before = GetLastUndoTransactionNumber();
    ASSERT_TRUE(Click(ClickAt(1, 1024, 6)));
    ASSERT_TRUE(graceAt(1));
    const uint32_t made = GetLastUndoTransactionNumber();
    ASSERT_NE(made, before);
    EXPECT_EQ(GetPreviousUndoTransactionNumber(made, 1), before) << "one step";
    EXPECT_EQ(DocUndoInfo(made).undoId, kSimpleEntryGraceUndoId);
    char text[64] = {};
    ASSERT_GT(DocUndoInfo(made).GetName(text, int32_t(sizeof text)), 0);
    EXPECT_STREQ(text, "Grace Note");
    // The grace note takes no time of the measure: the next click on the
    // note at its place makes it a normal note again.
    TGRAF frame;
    LoadLayerFrameForEdit(frame, kStaff, 1, 0);
    ASSERT_TRUE(Click(ClickAt(1, frame.GetEntry(1)->elapsed, 6)));
    ASSERT_FALSE(graceAt(1));
    const uint32_t unmade = GetLastUndoTransactionNumber();
    EXPECT_EQ(GetPreviousUndoTransactionNumber(unmade, 1), made);
    EXPECT_EQ(DocUndoInfo(unmade).undoId, kSimpleEntryGraceUndoId);
    ASSERT_TRUE(UndoToLevel(unmade));
    EXPECT_TRUE(graceAt(1)) << "undone, the note is a grace note again";
    ASSERT_TRUE(UndoToLevel(made));
    EXPECT_FALSE(graceAt(1)) << "and undone once more, a normal note";
    EXPECT_EQ(uint32_t(GetUndoLevel()), before);
}

// A plain click with the entry's duration on a note already there only
// picks it up: nothing of the music changes, so no step is made and the
// history stays as it was, the step undone just before still there to redo.
// With automatic spacing on, the measure left unspaced by the undo is not
// spaced by the pick-up either.
TEST_F(ClickPlacement, AClickThatOnlyPicksUpANoteLeavesTheUndoAndRedoHistoryAsItWas)
{
    struct Spacing {
        int32_t kept = GetProgramOption(kOptionAutoMusicSpacing);
        Spacing() { SetProgramOption(kOptionAutoMusicSpacing, 1); }
        ~Spacing() { SetProgramOption(kOptionAutoMusicSpacing, kept); }
    } spacing;
    StoreScoreLayer(kStaff, 1, {{1024, {{DisplacementAtStep(1, 4)}}}});
    Choose(33105);
    const uint32_t before = GetLastUndoTransactionNumber();
    ASSERT_TRUE(Click(ClickAt(1, 2048, 6)));
    ASSERT_EQ(Entries(1).size(), 2u);
    const uint32_t added = GetLastUndoTransactionNumber();
    ASSERT_NE(added, before);
    ASSERT_TRUE(UndoToLevel(added));
    ASSERT_EQ(Entries(1).size(), 1u);
    const int32_t level = GetUndoLevel();
    char redo[128] = {};
    ASSERT_TRUE(GetRedoMenuText(redo, int32_t(sizeof redo), 0));

    ASSERT_TRUE(Click(ClickAt(1, 0, 4)));
    TGRAF frame;
    LoadLayerFrameForEdit(frame, kStaff, 1, 0);
    ASSERT_EQ(frame.GetEntryCount(), 1);
    EXPECT_EQ(frame.GetEntry(0)->noteCount, 1);
    EXPECT_EQ(GetNoteSelection().entryNumber, frame.GetEntry(0)->entryNumber) << "the note is picked up";
    EXPECT_EQ(GetSimpleEntryCaret().position, 1024) << "and the caret follows it";
    EXPECT_EQ(GetLastUndoTransactionNumber(), added) << "no step was made";
    EXPECT_EQ(GetUndoLevel(), level);
    char after[128] = {};
    ASSERT_TRUE(GetRedoMenuText(after, int32_t(sizeof after), 0)) << "the undone step can still be redone";
    EXPECT_STREQ(after, redo);
    ASSERT_TRUE(RedoToLevel(0));
    EXPECT_EQ(Entries(1).size(), 2u);
}

TEST_F(ClickPlacement, TheEraserTakesAChordNoteOrTheWholeEntry)
{
    const int16_t low = DisplacementAtStep(1, 8);
    const int16_t high = DisplacementAtStep(1, 4);
    StoreScoreLayer(kStaff, 1, {{1024, {{low}, {high}}}, {1024, {{low}}}});
    Choose(33100);
    ASSERT_TRUE(Click(ClickAt(1, 0, 4)));
    TGRAF frame;
    LoadLayerFrameForEdit(frame, kStaff, 1, 0);
    ASSERT_EQ(frame.GetEntryCount(), 2);
    ASSERT_EQ(frame.GetEntry(0)->noteCount, 1);
    EXPECT_EQ(int16_t(int16_t(frame.GetEntry(0)->notes[0].pitchWord) >> 4), low);
    ASSERT_TRUE(Click(ClickAt(1, 1024, 8)));
    EXPECT_EQ(Entries(1).size(), 1u);
    EXPECT_EQ(GetNoteSelection().mask, 0u);
}

// Moving on to another cell first finishes the cell left behind: with the
// fill-on-leave option its short layer is filled with rests. A Ctrl-click
// only selects and leaves the cell it left as it was.
TEST_F(ClickPlacement, ClickingANewCellFinishesTheOldOneUnlessOnlySelecting)
{
    SetSimpleFillOnLeave(true);
    Choose(33105);
    ASSERT_TRUE(Click(ClickAt(1, 0, 3)));
    ASSERT_EQ(Entries(1).size(), 1u);
    TM_MOUSECLICK_DATA select = ClickAt(2, 0, 3);
    select.control = 1;
    ASSERT_TRUE(Click(select));
    EXPECT_EQ(Entries(1).size(), 1u) << "only selecting: measure 1 is left short";
    ASSERT_TRUE(Click(ClickAt(1, 1024, 3)));
    ASSERT_EQ(Entries(1).size(), 2u);
    ASSERT_TRUE(Click(ClickAt(2, 0, 3)));
    const std::vector<Seen> first = Entries(1);
    int32_t filled = 0;
    for (const Seen& e : first)
        filled += e.duration;
    EXPECT_EQ(filled, 4096) << "measure 1 filled up when left";
    EXPECT_FALSE(first.back().note) << "with rests";
}

// Erasing a lone entry takes the expressions attached at its start with
// it: those of its staff in the current layer or of no layer (the staff
// uses one layer); one elsewhere in the measure, one of another staff and
// one of another layer stay. Erasing a chord note alone takes none.
TEST_F(ClickPlacement, TheEraserTakesTheExpressionsAtAnErasedEntrysStart)
{
    const int16_t low = DisplacementAtStep(1, 8);
    const int16_t high = DisplacementAtStep(1, 4);
    StoreScoreLayer(kStaff, 1, {{1024, {{low}, {high}}}, {1024, {{low}}}});
    const auto assign = [](int32_t position, int16_t staff, uint16_t layer) {
        MEASEXPRASSIGN a;
        a.dynumber = 1;
        a.staffAssign = staff;
        a.flag = layer;
        a.SetMeasurePos(position);
        return a.SaveNew(1) >= 0;
    };
    ASSERT_TRUE(assign(1024, kStaff, 0));   // goes with the second entry
    ASSERT_TRUE(assign(1024, kStaff, 1));   // layer 1, the current one: goes
    ASSERT_TRUE(assign(1024, kStaff, 2));   // another layer: stays
    ASSERT_TRUE(assign(1024, 2, 0));        // another staff: stays
    ASSERT_TRUE(assign(0, kStaff, 0));      // the first entry's: stays
    Choose(33100);
    ASSERT_TRUE(Click(ClickAt(1, 0, 4)));
    EXPECT_EQ(CountMeasExprAssigns(1), 5) << "a chord note alone takes no expression";
    ASSERT_TRUE(Click(ClickAt(1, 1024, 8)));
    EXPECT_EQ(Entries(1).size(), 1u);
    ASSERT_EQ(CountMeasExprAssigns(1), 3);
    std::vector<std::pair<int32_t, int16_t>> left;
    for (int16_t i = 0; i < 3; ++i) {
        MEASEXPRASSIGN a;
        ASSERT_TRUE(a.Load(1, i));
        left.emplace_back(a.GetMeasurePos(), int16_t(a.staffAssign * 10 + (a.flag & kExprAssignLayerMask)));
    }
    EXPECT_EQ(left, (std::vector<std::pair<int32_t, int16_t>>{{1024, 12}, {1024, 20}, {0, 10}}));
}

// What the eraser hits is what is drawn under the click: on a note's
// accidental only the accidental goes, on its dots only the dots, on a tie
// only the tie, on a tuplet's bracket only the tuplet; the entry stays.
TEST_F(ClickPlacement, TheEraserTakesOnlyTheDrawnItemUnderTheClick)
{
    enum Hit { kAccidental, kDots, kTie, kTuplet };
    for (const Hit hit : {kAccidental, kDots, kTie, kTuplet}) {
        SCOPED_TRACE(int(hit));
        const int16_t step = DisplacementAtStep(1, 4);
        const int16_t first = hit == kDots ? 1536 : 512;
        const uint32_t extra = hit == kTie ? 0x40000000u : hit == kAccidental ? 0x01000000u : 0u;
        StoreScoreLayer(kStaff, 1, {{first, {{step, int16_t(hit == kAccidental ? 1 : 0), extra}}},
                                    {512, {{step, 0, hit == kTie ? 0x20000000u : 0u}}}});
        TGRAF frame;
        ASSERT_TRUE(LoadLayerFrameForEdit(frame, kStaff, 1, 0));
        const TENTRY& e = *frame.GetEntry(0);
        const int16_t id = GetNoteId(e.notes[0]);
        if (hit == kTuplet) {
            TupletDef def;
            def.tupNum = 3;
            def.tupSymDur = 512;
            def.refNum = 2;
            def.refDur = 512;
            ASSERT_GE(def.CreateForEntry(e.entryNumber), 0);
        }
        // The click's page point, and a drawn item around it.
        const TM_MOUSECLICK_DATA click = ClickAt(1, 0, 4);
        const IMTRACKER cell = MakeTracker(1);
        const POINT page = TrackerDeviceToPage(cell, POINT{click.x, click.y});
        const ERECT around{(page.x - 3) * 64, (page.y + 3) * 64, (page.x + 3) * 64, (page.y - 3) * 64};
        trackers.multiReports.Clear();
        trackers.auxReports.Clear();
        RebuildTrackers();
        if (hit == kAccidental || hit == kDots) {
            ENTREPORT report;
            report.staff = kStaff;
            report.measure = 1;
            report.entryNumber = e.entryNumber;
            report.noteCount = 1;
            report.noteTable.resize(1);
            report.noteTable[0].noteId = id;
            if (hit == kAccidental) {
                report.noteTable[0].accidentalRect = around;
            } else {
                report.noteTable[0].dotRect = around;
            }
            trackers.AddEntryReport(cell.system, kStaff, 1, report);
        } else if (hit == kTie) {
            Tie_Object tie(kStaff, e.entryNumber, id, kStaff, frame.GetEntry(1)->entryNumber, id);
            tie.SetBoundsFromFixedRect(around);
            trackers.AddTieReport(tie);
        } else {
            Tuplet_Object tuplet(kStaff, e.entryNumber, kStaff, frame.GetEntry(1)->entryNumber);
            tuplet.SetBoundsFromFixedRect(around);
            trackers.auxReports.tuplets.push_back(tuplet);
        }
        Choose(33100);
        ASSERT_TRUE(Click(click));
        TGRAF after;
        ASSERT_TRUE(LoadLayerFrameForEdit(after, kStaff, 1, 0));
        ASSERT_EQ(after.GetEntryCount(), 2);
        const TENTRY& kept = *after.GetEntry(0);
        ASSERT_EQ(kept.noteCount, 1);
        switch (hit) {
        case kAccidental:
            EXPECT_EQ(kept.notes[0].pitchWord & 0xF, 0);
            EXPECT_EQ(kept.notes[0].noteWord & 0x01000000u, 0u);
            EXPECT_EQ(kept.notatedDuration, 512);
            break;
        case kDots:
            EXPECT_EQ(kept.notatedDuration, 1024);
            break;
        case kTie:
            EXPECT_EQ(kept.notes[0].noteWord & 0x40000000u, 0u);
            break;
        case kTuplet:
            EXPECT_FALSE(TupletExists(kept.entryNumber, 0));
            EXPECT_EQ(kept.flags & 0x00080000u, 0u);
            break;
        }
    }
}

// The entry snapshot: where an entry is drawn in its cell, found by its
// number or under a point, with the note at the point's pitch; nothing
// for an entry that is not drawn there.
TEST_F(ClickPlacement, TheEntrySnapshotTellsWhereAnEntryIsDrawn)
{
    const int16_t low = DisplacementAtStep(1, 8);
    const int16_t high = DisplacementAtStep(1, 4);
    StoreScoreLayer(kStaff, 1, {{1024, {{low}, {high}}}});
    TGRAF frame;
    ASSERT_TRUE(LoadLayerFrameForEdit(frame, kStaff, 1, 0));
    const TENTRY& e = *frame.GetEntry(0);
    const IMTRACKER cell = MakeTracker(1);
    ENTREPORT report;
    report.staff = kStaff;
    report.measure = 1;
    report.entryNumber = e.entryNumber;
    report.elapsed = 0;
    report.entryX = cell.XOfPosition(0);
    report.baseY = cell.topLineY - 96;
    report.noteCount = 2;
    report.noteTable.resize(2);
    report.noteTable[0].noteOffsetY = 0;
    report.noteTable[1].noteOffsetY = 48;
    report.refLineOffset = cell.topLineY;
    report.drawScale = 100.0f;
    trackers.AddEntryReport(cell.system, kStaff, 1, report);

    EntrySnapshot byNumber;
    ASSERT_TRUE(FillEntrySnapshotInCell(&byNumber, e.entryNumber, kStaff, 1));
    EXPECT_EQ(byNumber.entryNumber, e.entryNumber);
    EXPECT_EQ(byNumber.x, cell.left + cell.XOfPosition(0));
    EXPECT_EQ(byNumber.topNoteY, report.baseY + 48);
    EXPECT_EQ(byNumber.bottomNoteY, report.baseY);
    EXPECT_LT(byNumber.deviceTopY, byNumber.deviceBottomY) << "device y grows downward";
    EXPECT_EQ(byNumber.note.pitchWord, 0);
    EXPECT_FLOAT_EQ(byNumber.sizePercent, 100.0f);

    const TM_MOUSECLICK_DATA click = ClickAt(1, 0, 4);
    EntrySnapshot atPoint;
    EXPECT_EQ(FindEntryAtPoint(&atPoint, POINT{click.x, click.y}, false, 0), e.entryNumber);
    EXPECT_EQ(atPoint.x, byNumber.x);
    EXPECT_EQ(int16_t(int16_t(atPoint.note.pitchWord) >> 4), high);

    // Not drawn, or beside every entry: nothing, and the snapshot is zero.
    EntrySnapshot none;
    none.x = 7;
    EXPECT_FALSE(FillEntrySnapshotInCell(&none, e.entryNumber + 100, kStaff, 1));
    EXPECT_EQ(none.x, 0);
    const TM_MOUSECLICK_DATA beside = ClickAt(1, 3072, 4);
    EXPECT_EQ(FindEntryAtPoint(&none, POINT{beside.x, beside.y}, false, 0), 0);
    EXPECT_FALSE(FillEntrySnapshot(&none, e.entryNumber, 99));
}

// A click on a staff shown transposed names the written pitch; the note is
// stored at sounding pitch.
TEST_F(ClickPlacement, OnAStaffShownTransposedTheClickedWrittenPitchIsStoredAtSoundingPitch)
{
    StaffRecord record;
    ASSERT_TRUE(record.Load(kStaff));
    record.transposition = int16_t(0x3E << 6);  // diatonic, two steps down
    ASSERT_TRUE(record.Save(kStaff));
    const bool kept = TransposedDisplay;
    TransposedDisplay = true;
    const int16_t written = DisplacementAtStep(1, 4);
    Choose(33105);
    ASSERT_TRUE(Click(ClickAt(1, 0, 4)));
    const auto seen = Entries(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].displacement, written + 2);
    TransposedDisplay = kept;
}

TEST_F(ClickPlacement, ASharpMakesTheClickedNoteSoundRaised)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{DisplacementAtStep(1, 4)}}}});
    Choose(33112);
    ASSERT_TRUE(Click(ClickAt(1, 0, 4)));
    TGRAF frame;
    LoadLayerFrameForEdit(frame, kStaff, 1, 0);
    const ENOTE& note = frame.GetEntry(0)->notes[0];
    const KeySpec key(kStaff, 1);
    const int16_t d = int16_t(int16_t(note.pitchWord) >> 4);
    const int16_t size = int16_t(note.pitchWord & 0x7);
    const int16_t alteration = (note.pitchWord & 0x8) ? int16_t(-size) : size;
    EXPECT_EQ(key.StepToMidiKey(d, alteration), key.StepToMidiKey(d, key.FindTableEntryValue(d)) + 1);
    EXPECT_NE(note.noteWord & 0x01000000u, 0u);
}

// In D major the clicked notes are the key's (nothing stored beside the
// key's sharps), also on the steps where the signature's table has a row
// for another letter; sharp and natural name what the note sounds with.
TEST_F(ClickPlacement, InAKeyWithSharpsAClickEntersTheKeysNoteAndAnAccidentalNamesItsSound)
{
    MSPEC spec;
    ASSERT_TRUE(spec.Load(1));
    spec.record.key = 2;
    ASSERT_TRUE(spec.Save());
    const KeySpec key(kStaff, 1);
    ASSERT_EQ(key.tonicStep, 1u) << "D major";
    Choose(33105);
    // D5, G4 and F sharp 5, each beyond the notes before it.
    ASSERT_TRUE(Click(ClickAt(1, 0, 3)));
    ASSERT_TRUE(Click(ClickAt(1, 2048, 5)));
    ASSERT_TRUE(Click(ClickAt(1, 3072, 0)));
    TGRAF frame;
    LoadLayerFrameForEdit(frame, kStaff, 1, 0);
    ASSERT_EQ(frame.GetEntryCount(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        const ENOTE& note = frame.GetEntry(i)->notes[0];
        EXPECT_EQ(note.pitchWord & 0x0F, 0) << "entry " << i << " stores no alteration";
        EXPECT_EQ(note.noteWord & 0x01000000u, 0u) << "and shows none";
    }
    const int16_t f = int16_t(int16_t(frame.GetEntry(2)->notes[0].pitchWord) >> 4);
    EXPECT_EQ(key.GetStepAlteration(f), 1) << "the third is an F, sharp in the key";
    // A sharp on the F sharp changes nothing it sounds; a natural lowers it.
    Choose(33112);
    Click(ClickAt(1, 2048, 0));
    LoadLayerFrameForEdit(frame, kStaff, 1, 0);
    EXPECT_EQ(frame.GetEntry(2)->notes[0].pitchWord & 0x0F, 0);
    Choose(33114);
    ASSERT_TRUE(Click(ClickAt(1, 2048, 0)));
    LoadLayerFrameForEdit(frame, kStaff, 1, 0);
    const ENOTE& natural = frame.GetEntry(2)->notes[0];
    const int16_t size = int16_t(natural.pitchWord & 0x7);
    const int16_t stored = (natural.pitchWord & 0x8) ? int16_t(-size) : size;
    EXPECT_EQ(stored, -1);
    EXPECT_EQ(key.StepToMidiKey(f, stored), key.StepToMidiKey(f, 0) - 1);
    EXPECT_NE(natural.noteWord & 0x01000000u, 0u) << "the natural is shown";
}

TEST_F(ClickPlacement, ControlOnlySelectsAndTheRightButtonBesideTheEntriesClearsTheSelection)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{0}}}});
    Choose(33104);
    TM_MOUSECLICK_DATA click = ClickAt(1, 0, 4);
    click.control = 1;
    ASSERT_TRUE(Click(click));
    const std::vector<Seen> seen = Entries(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].duration, 1024);
    TGRAF frame;
    LoadLayerFrameForEdit(frame, kStaff, 1, 0);
    EXPECT_EQ(GetNoteSelection().entryNumber, frame.GetEntry(0)->entryNumber);
    EXPECT_NE(GetNoteSelection().mask, 0u);
    // The right button on the entry keeps it selected; beside the entries it
    // clears the selection; neither enters anything.
    EXPECT_TRUE(SimpleEntryToolProc(kToolMsgRightMouseDown, reinterpret_cast<LPARAM>(&click)));
    const TM_MOUSECLICK_DATA beside = ClickAt(1, 3072, 4);
    EXPECT_FALSE(SimpleEntryToolProc(kToolMsgRightMouseDown, reinterpret_cast<LPARAM>(&beside)));
    EXPECT_EQ(GetNoteSelection().mask, 0u);
    EXPECT_EQ(Entries(1).size(), 1u);
    EXPECT_EQ(GetSimpleRightButtonPoint().x, beside.x);
}

TEST_F(ClickPlacement, TheCapacityCheckUsesThePickupInTheFirstMeasure)
{
    struct Case {
        int32_t pickup;
        int32_t filled;
        int32_t added;
        bool pickupMeasure;
        bool fits;
    };
    const Case cases[] = {
        {0, 3072, 1024, false, true},   {0, 3072, 2048, false, false}, {1024, 0, 1024, true, true},
        {1024, 0, 2048, true, false},   {1024, 512, 512, true, true},  {1024, 512, 1024, true, false},
    };
    const TIMESIG time(kStaff, 1);
    for (const Case& c : cases) {
        SetPickupValue(c.pickup);
        TGRAF frame;
        if (c.filled > 0) {
            StoreScoreLayer(kStaff, 1, {{int16_t(c.filled), {{0}}}});
            LoadLayerFrameForEdit(frame, kStaff, 1, 0);
        }
        EXPECT_EQ(DurationFitsMeasure(frame, c.added, time, kStaff, c.pickupMeasure), c.fits)
            << c.pickup << " " << c.filled << " " << c.added;
        // The check-capacity option off, and the placeholder staff, always fit.
        SimpleCheckCapacity = false;
        EXPECT_TRUE(DurationFitsMeasure(frame, 1 << 20, time, kStaff, c.pickupMeasure));
        SimpleCheckCapacity = true;
        EXPECT_TRUE(DurationFitsMeasure(frame, 1 << 20, time, 0x7FFF, c.pickupMeasure));
        StoreScoreLayer(kStaff, 1, {});
    }
    SetPickupValue(0);
}

}  // namespace

namespace {

// The view zoomed: a click lands in the staff measure, at the time and on
// the pitch drawn under it at the view's zoom, as it does at 100 %. At 200 %
// the point drawn over measure 2 is over measure 3 at 100 %; at 50 % the
// point over measure 3 is over measure 2.
TEST_F(ClickPlacement, AtTheViewsZoomAClickEntersTheNoteWhereItIsDrawn)
{
    static float viewZoom = 100.0f;
    // The application's own source is put back afterwards: later tests in
    // this process draw at the view's zoom through it.
    const GridViewPercentSource kept = GetGridViewPercentSource();
    SetGridViewPercentSource([] { return viewZoom; });
    Choose(33105);
    struct AtZoom {
        float zoom;
        int16_t measure;
        int32_t step;
    };
    for (const AtZoom at : {AtZoom{200.0f, 2, 3}, AtZoom{50.0f, 3, 6}}) {
        SCOPED_TRACE(std::to_string(int(at.zoom)) + " %");
        viewZoom = at.zoom;
        GlobalGState.SetViewScale(at.zoom);
        SetSimpleEntryZoomForTest(int16_t(at.zoom));
        const IMTRACKER cell = MakeTracker(at.measure);
        const POINT device =
            TrackerLayoutToDevice(cell, POINT{cell.left + cell.XOfPosition(0) + 8, cell.topLineY - at.step * 12});
        TM_MOUSECLICK_DATA click;
        click.window = view;
        click.x = device.x;
        click.y = device.y;
        ASSERT_TRUE(Click(click));
        const std::vector<Seen> seen = Entries(at.measure);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].start, 0);
        EXPECT_TRUE(seen[0].note);
        EXPECT_EQ(seen[0].displacement, DisplacementAtStep(at.measure, at.step));
    }
    EXPECT_TRUE(Entries(1).empty());
    SetGridViewPercentSource(kept);
    GlobalGState.SetViewScale(100.0f);
}

class SimpleContextMenus : public ClickPlacement {
protected:
    void SetUp() override
    {
        ClickPlacement::SetUp();
        StvClearPopupMenuScript();
        StoreScoreLayer(kStaff, 1, {{1024, {{0}}}, {1024, {{2}}}});
    }
    void TearDown() override
    {
        StvClearPopupMenuScript();
        ClickPlacement::TearDown();
    }
    // The right button down on the first entry: it is selected.
    TM_MOUSECLICK_DATA RightDownOnFirst()
    {
        const TM_MOUSECLICK_DATA click = ClickAt(1, 0, 4);
        EXPECT_TRUE(SimpleEntryToolProc(kToolMsgRightMouseDown, reinterpret_cast<LPARAM>(&click)));
        return click;
    }
    bool Menu(const TM_MOUSECLICK_DATA& click)
    {
        return SimpleEntryToolProc(kToolMsgContextMenu, reinterpret_cast<LPARAM>(&click));
    }
};

TEST_F(SimpleContextMenus, ANearbyPointOpensTheMenuAndItsItemRunsTheCommand)
{
    TM_MOUSECLICK_DATA click = RightDownOnFirst();
    click.x += 9;
    click.y -= 9;
    StvPushPopupMenuAnswer(15202);  // Delete
    EXPECT_TRUE(Menu(click));
    EXPECT_EQ(StvPopupMenuLogCount(), 1);
    EXPECT_EQ(Entries(1).size(), 1u);
}

TEST_F(SimpleContextMenus, APointMoreThanNineUnitsAwayOpensNothing)
{
    TM_MOUSECLICK_DATA click = RightDownOnFirst();
    click.x += 10;
    StvPushPopupMenuAnswer(15202);
    EXPECT_FALSE(Menu(click));
    EXPECT_EQ(StvPopupMenuLogCount(), 0);
    EXPECT_EQ(Entries(1).size(), 2u);
}

// Beyond the view's right edge, and from the keyboard (x = y = -1), the
// menu opens beside the selected entry.
TEST_F(SimpleContextMenus, BeyondTheViewOrFromTheKeyboardTheMenuOpensBesideTheSelectedEntry)
{
    RECT client;
    GetClientRect(view, &client);
    struct Case {
        int32_t x, y;
        uint8_t keyboard;
    };
    for (const Case c : {Case{client.right + 50, 100, 0}, Case{-1, -1, 1}}) {
        StvClearPopupMenuScript();
        RightDownOnFirst();
        TM_MOUSECLICK_DATA click;
        click.window = view;
        click.x = c.x;
        click.y = c.y;
        click.fromKeyboard = c.keyboard;
        StvPushPopupMenuAnswer(15200);  // Note/Rest
        EXPECT_TRUE(Menu(click)) << c.x;
        ASSERT_EQ(StvPopupMenuLogCount(), 1);
        StvPopupMenuRecord shown;
        ASSERT_TRUE(StvGetPopupMenuLog(0, &shown));
        const IMTRACKER cell = MakeTracker(1);
        const POINT beside = TrackerPageToDevice(cell, POINT{cell.left + cell.XOfPosition(0) + 48, cell.topLineY});
        POINT expected = beside;
        ClientToScreen(view, &expected);
        EXPECT_EQ(shown.x, expected.x);
        EXPECT_EQ(shown.y, expected.y);
    }
    // The first entry went to a rest and back to a note.
    EXPECT_TRUE(Entries(1)[0].note);
}

TEST_F(SimpleContextMenus, WithoutASelectionNoMenuOpens)
{
    TM_MOUSECLICK_DATA click;
    click.window = view;
    click.x = -1;
    click.y = -1;
    click.fromKeyboard = 1;
    EXPECT_FALSE(Menu(click));
    EXPECT_EQ(StvPopupMenuLogCount(), 0);
}

TEST_F(SimpleContextMenus, ANoteTypeItemSetsTheValueAndRunsItsCommand)
{
    ContextItemToSimpleCommand(65537);
    EXPECT_EQ(GetSimpleEntryProcState().noteTypeValue, 2);
    EXPECT_EQ(ContextItemToSimpleCommand(15199), 15199);
}

}  // namespace

namespace {

using PitchDrag = ClickPlacement;

// The vertical drag that follows a click moves the placed note by whole
// steps: half a line distance each on an ordinary staff.
TEST_F(PitchDrag, DraggingAfterPlacingMovesTheNoteByWholeSteps)
{
    Choose(33105);
    const TM_MOUSECLICK_DATA click = ClickAt(1, 0, 4);
    // 25 device units up the screen: two half spaces of 12 and a little.
    PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(click.x, click.y - 13));
    PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(click.x, click.y - 25));
    PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(click.x, click.y - 25));
    ASSERT_TRUE(Click(click));
    MSG msg;
    while (PeekMessageA(&msg, view, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE)) {
    }
    const std::vector<Seen> seen = Entries(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].displacement, DisplacementAtStep(1, 4) + 2);
}

// On a tablature staff a step of the drag is a whole line distance, and
// moving up takes the note to the next lower string number.
TEST_F(PitchDrag, OnTablatureTheDragMovesByWholeLineDistancesFromStringToString)
{
    StaffSpec spec;
    ASSERT_TRUE(spec.LoadStaff(kStaff));
    spec.record.flagsA |= 0x0200;
    spec.record.lineWordHigh = 6;
    spec.record.tabBytes = 0;
    ASSERT_TRUE(spec.SaveStaff(kStaff));
    trackers.ClearTrackers();
    for (int16_t m = 1; m <= GetMeasureCount(); ++m) {
        IMTRACKER t = MakeTracker(m);
        t.notationKind = 4;
        trackers.AddTracker(t);
    }
    Choose(33105);
    // On the third string line: two spaces below the top line.
    const TM_MOUSECLICK_DATA click = ClickAt(1, 0, 4);
    // 25 device units up: one whole line distance of 24 and a little.
    PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(click.x, click.y - 13));
    PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(click.x, click.y - 25));
    PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(click.x, click.y - 25));
    ASSERT_TRUE(Click(click));
    MSG msg;
    while (PeekMessageA(&msg, view, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE)) {
    }
    TGRAF frame;
    ASSERT_TRUE(LoadLayerFrameForEdit(frame, kStaff, 1, 0));
    ASSERT_EQ(frame.GetEntryCount(), 1);
    const TENTRY& e = *frame.GetEntry(0);
    ASSERT_EQ(e.noteCount, 1);
    TABALTER alter;
    ASSERT_GE(alter.Find(e.entryNumber, GetNoteId(e.notes[0])), 0);
    EXPECT_EQ(alter.string, 2) << "placed on string 3, one line up";
}

}  // namespace
