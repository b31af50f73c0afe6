// Smart Find over a score: the entry lists read from the measures, the
// search cursor from one occurrence to the next, a user break, the end of
// the region, and the articulations painted in one undo step.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../../velmar/db/undo_edit_document.h"
#include "../../velmar/entry/score_slots.h"
#include "stv/dialogs/smart_find.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/artic_assign_refs.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/records/mspec.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/records/articulation_assign.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/view/busy_progress.h"
#include "velmar/util/app_globals.h"
#include "velmar/view/current_selection.h"
#include "velmar/util/user_break.h"
#include "mfc/afxwin.h"
#include "win32/windows.h"

namespace smart_find_test {

namespace {

constexpr int16_t kStaff = 1;

// The action for the next dialog only; DriveDialog empties it as it takes it.
std::function<void(HWND)> Driver;

// Sends no closing command of its own: the dialog has to end through the action's clicks or by
// itself.
void DriveDialog(HWND dialog, int, void*)
{
    // Copied and cleared before it runs, so a dialog opened from within the action would not run
    // it a second time.
    const auto driver = Driver;
    Driver = nullptr;
    if (driver)
        driver(dialog);
}

// Passes the button's handle along in lParam, as Windows does for a real click.
void Click(HWND dialog, int item)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
}

int16_t SelectedMeasure()
{
    EREGION region;
    GetCurERegion(&region, false);
    return region.GetStartMeas();
}

// Negative lengths are rests.
void StoreMeasure(int16_t measure, std::initializer_list<int16_t> lengths)
{
    TGRAF frame;
    for (int16_t length : lengths) {
        TENTRY entry;
        entry.notatedDuration = length < 0 ? int16_t(-length) : length;
        // A rest differs from a note only by this flag; both get one note entry, so the note count
        // does not tell them apart.
        entry.flags = kEntryValid | (length < 0 ? 0u : kEntryIsNote);
        entry.SetNoteCount(1);
        entry.notes[0] = {DisplacementToPitchWord(2, 0), kNoteInUse | (1u << 16)};
        frame.AppendEntryCopy(entry);
    }
    // Works out where each entry starts from the lengths before it, so it must follow the last
    // append and come before the save. The example above starts at 0, 1024, 1536 and 2048.
    frame.CalcElapsedAndDurations(0);
    SaveTGF(&frame, kStaff, measure, 0, nullptr, 0, false, false, 0);
}

// Numbers come in playing order, so the same index in a pattern measure and in its occurrence
// names matching entries: 0 the quarter, 1 and 2 the eighths, 3 the rest.
std::vector<int32_t> EntryNumbers(int16_t measure)
{
    TGRAF frame;
    frame.LoadLayerFrame(uint16_t(kStaff), uint16_t(measure), 0, true, nullptr, false, false, nullptr);
    std::vector<int32_t> out;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
        out.push_back(frame.GetEntry(i)->entryNumber);
    return out;
}

// Loads the first assignment just for the count reported beside it. Whether the load worked is
// ignored, so an entry without articulations gives 0.
int16_t ArticulationCount(int32_t entry)
{
    int16_t count = 0;
    ArticAssign assign;
    assign.Load(entry, 0, &count);
    return count;
}

// Entry-attached when both ends name entries, measure-attached otherwise.
int16_t StoreShape(bool entryAttached, SsEndPt left, SsEndPt right)
{
    // The third member of each end is an entry number for an attached shape and a position in the
    // measure otherwise; the flag chosen below says which reading holds. Callers treat a returned
    // id of 0 as failure.
    SMARTSHAPE shape;
    shape.shapeType = entryAttached ? kSmartShapeSlurUp : kSmartShapeSolidLine;
    shape.flag = kSmartShapeTypeValid | (entryAttached ? kSmartShapeNotMeasureAttached : 0u);
    shape.SetLeftEnd(left);
    shape.SetRightEnd(right);
    return int16_t(shape.CreateWithMarks());
}

// Every stored shape, in id order.
std::vector<SMARTSHAPE> StoredShapes()
{
    std::vector<SMARTSHAPE> out;
    // Starts below the first id; each FindSmartShape call moves id on to the next stored shape. A
    // test's own shape, stored before the paint, therefore comes ahead of a copy with a higher id.
    uint16_t id = 0;
    while (FindSmartShape(&id)) {
        SMARTSHAPE shape;
        if (shape.Load(id))
            out.push_back(shape);
    }
    return out;
}

void StoreExpression(int16_t staff, int16_t measure, int32_t position, int16_t expression)
{
    MEASEXPRASSIGN assign;
    assign.dynumber = expression;
    assign.staffAssign = staff;
    assign.SetMeasurePos(position);
    assign.SaveNew(measure);
}

// (expression, staff, position) of each assignment of the measure.
std::vector<std::vector<int32_t>> Expressions(int16_t measure)
{
    std::vector<std::vector<int32_t>> out;
    MEASEXPRASSIGN assign;
    // Goes by index until a load fails, and so takes in every staff of the measure, not just the
    // pattern's.
    for (int16_t index = 0; assign.Load(measure, index); ++index)
        out.push_back({assign.dynumber, assign.staffAssign, assign.GetMeasurePos()});
    return out;
}

class SmartFind : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        keptRecording = UndoRecordingState;
        // Several tests take a paint back with UndoToLevel, which needs the edits recorded.
        UndoRecordingState = kUndoRecordingOn;
        MakeScoreSlots({kStaff});
        AppendCommonTimeMeasures(6);
        // A quarter, two eighths and a half rest in measures 1, 3 and 4;
        // measure 2 empty; a whole rest in measure 5, four quarters in 6.
        for (int16_t measure : {int16_t(1), int16_t(3), int16_t(4)})
            StoreMeasure(measure, {1024, 512, 512, -2048});
        StoreMeasure(5, {-4096});
        StoreMeasure(6, {1024, 1024, 1024, 1024});
    }
    void TearDown() override
    {
        UndoRecordingState = keptRecording;
        UndoEditDocument::TearDown();
    }
    // Covers whole measures, both ends included. The end position is the largest 32-bit value, so
    // no entry of the last measure falls outside.
    static EREGION Measures(int16_t first, int16_t last)
    {
        return EREGION(0, kStaff, first, 0, kStaff, last, 0x7FFFFFFF);
    }

private:
    int32_t keptRecording = 0;
};

}  // namespace

TEST_F(SmartFind, AnEmptyMeasureReadsAsOneRestOfTheWholeMeasure)
{
    SmartFindEntryList list;
    ASSERT_TRUE(BuildSmartFindEntryList(Measures(1, 2), 0, nullptr, &list));
    // Four entries from measure 1 and one for the empty measure 2, which is why the rest stands at
    // index 4.
    ASSERT_EQ(list.Count(), 5);
    EXPECT_FALSE(list.entries[4].isNote);
    EXPECT_EQ(list.entries[4].duration, 4096);
    EXPECT_EQ(list.points[4].measure, 2);
    EXPECT_EQ(list.points[4].position, 0);
    // The second eighth starts after the quarter and the first eighth: 1024 + 512.
    EXPECT_EQ(list.points[2].position, 1536);
    // A region over two staves gives no list.
    MakeScoreSlots({kStaff, 2});
    EXPECT_FALSE(BuildSmartFindEntryList(EREGION(0, kStaff, 1, 0, 2, 1, 0x7FFFFFFF), 0, nullptr, &list));
    // The list still held five entries from the build before, so a refused region has to empty it
    // as well as return false.
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(SmartFind, EachPressFindsTheNextOccurrenceButNeverThePatternItself)
{
    SmartFindSearch search;
    // The searched range includes the pattern's own measure 1, which must be passed over. Measures
    // 3 and 4 match, the whole rest of measure 5 does not, and measure 6 lies outside the range.
    search.Start(Measures(1, 1), Measures(1, 5), 0);
    ASSERT_EQ(search.Next(nullptr), SmartFindSearch::kFound);
    EXPECT_EQ(search.GetFoundRegion().GetStartMeas(), 3);
    EXPECT_EQ(search.GetFoundRegion().GetEndMeas(), 3);
    // The half rest starts at 2048 and runs to 4096, so the found region reaches the end of the
    // measure.
    EXPECT_EQ(search.GetFoundRegion().GetEndVDU(), 4096);
    ASSERT_EQ(search.Next(nullptr), SmartFindSearch::kFound);
    EXPECT_EQ(search.GetFoundRegion().GetStartMeas(), 4);
    EXPECT_EQ(search.Next(nullptr), SmartFindSearch::kNotFound);
    EXPECT_TRUE(search.IsExhausted());
}

TEST_F(SmartFind, AnEmptyMeasureMatchesAWholeRestOfThePattern)
{
    SmartFindSearch search;
    // The whole rest and the quarter after it: a rest that is not the
    // pattern's last is measured.
    search.Start(EREGION(0, kStaff, 5, 0, kStaff, 6, 0), Measures(1, 5), 0);
    ASSERT_EQ(search.Next(nullptr), SmartFindSearch::kFound);
    // Measure 2 holds nothing and counts as a whole rest, and measure 3 begins with a quarter, so
    // the two together match. The whole rest stored in measure 5 is the pattern itself.
    EXPECT_EQ(search.GetFoundRegion().GetStartMeas(), 2);
}

TEST_F(SmartFind, APatternOverSeveralStavesFindsNothing)
{
    MakeScoreSlots({kStaff, 2});
    SmartFindSearch search;
    // The pattern takes in staves 1 and 2, for which no entry list can be built, so the first Next
    // already ends the search.
    search.Start(EREGION(0, kStaff, 1, 0, 2, 1, 0x7FFFFFFF), Measures(1, 5), 0);
    EXPECT_EQ(search.Next(nullptr), SmartFindSearch::kNotFound);
    EXPECT_TRUE(search.IsExhausted());
}

TEST_F(SmartFind, ABreakKeepsTheCursorWhereItWas)
{
    SmartFindSearch search;
    search.Start(Measures(1, 1), Measures(1, 5), 0);
    ASSERT_EQ(search.Next(nullptr), SmartFindSearch::kFound);
    const int32_t index = search.GetResumeIndex();
    // With no window named, the key goes to this thread's message queue and waits there until the
    // search looks for a break.
    ASSERT_TRUE(PostMessageA(nullptr, WM_KEYDOWN, VK_ESCAPE, 0));
    BUSYPROGRESS progress;
    EXPECT_EQ(search.Next(&progress), SmartFindSearch::kBrokeOff);
    EXPECT_EQ(search.GetResumeIndex(), index);
    EXPECT_EQ(search.GetResumeLayer(), 0);
    EXPECT_FALSE(search.IsExhausted());
    // The break was used up by the call before. The same search goes on to measure 4, the very
    // occurrence the broken call would have reached.
    ASSERT_EQ(search.Next(&progress), SmartFindSearch::kFound);
    EXPECT_EQ(search.GetFoundRegion().GetStartMeas(), 4);
}

TEST_F(SmartFind, PaintCopiesTheArticulationsOfEachGroupHeadInOneUndoStep)
{
    const std::vector<int32_t> source = EntryNumbers(1);
    ArticAssign staccato;
    staccato.imrkdef = 1;
    ASSERT_GE(staccato.Create(source[0]), 0);
    SmartFindSearch search;
    search.Start(Measures(1, 1), Measures(1, 5), 0);
    ASSERT_EQ(search.Next(nullptr), SmartFindSearch::kFound);
    // Read before the paint, so the checks look at the entries that were there, not at entries
    // found afterwards.
    const std::vector<int32_t> target = EntryNumbers(3);
    ASSERT_TRUE(PaintSmartFindOccurrence(search, kSmartFindOptionArticulations));
    EXPECT_EQ(ArticulationCount(target[0]), 1);
    // The pattern's eighths carry no articulation, so the occurrence's first eighth must get none.
    EXPECT_EQ(ArticulationCount(target[1]), 0);
    ENTRYREC record;
    ASSERT_TRUE(LoadEntry(target[0], &record));
    // The entry's flag has to go along with the stored assignment; the paint must set both.
    EXPECT_NE(record.flags & kEntryHasArticulations, 0u);
    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_EQ(ArticulationCount(target[0]), 0) << "one undo step takes the paint back";
    // The pattern's staccato was made before the paint and is not part of that step.
    EXPECT_EQ(ArticulationCount(source[0]), 1);
    // Replacing twice leaves one, not two.
    ASSERT_TRUE(PaintSmartFindOccurrence(search, kSmartFindOptionArticulations | kSmartFindOptionReplace));
    ASSERT_TRUE(PaintSmartFindOccurrence(search, kSmartFindOptionArticulations | kSmartFindOptionReplace));
    EXPECT_EQ(ArticulationCount(target[0]), 1);
}

TEST_F(SmartFind, TheDialogSelectsEachOccurrencePaintsItAndEndsWithTheEndMessage)
{
    HMODULE keptLibrary = ResourceLibraryHandle;
    ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
    ASSERT_NE(ResourceLibraryHandle, nullptr);
    HINSTANCE keptResources = AfxGetResourceHandle();
    // MFC looks up dialog templates through this handle, so it must point at the library before
    // the dialog is run.
    AfxSetResourceHandle(ResourceLibraryHandle);
    StvSetModalDialogDriver(DriveDialog, nullptr);
    StvClearMessageBoxLog();
    const std::vector<int32_t> source = EntryNumbers(1);
    ArticAssign staccato;
    staccato.imrkdef = 1;
    ASSERT_GE(staccato.Create(source[0]), 0);
    const uint32_t keptOptions = SmartFindOptions;
    // Turns on every copy option but Replace, which the driver then expects to find unticked.
    SmartFindOptions = 0xFFFFFFFF & ~kSmartFindOptionReplace;
    Driver = [](HWND window) {
        // Nothing has been found yet, so there is nothing to paint. Find gives its place to Find
        // Next after the first hit, and Close appears only after a paint.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, kSmartFindPaint)));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, kSmartFindClose)));
        EXPECT_EQ(IsDlgButtonChecked(window, kSmartFindReplace), UINT(BST_UNCHECKED));
        Click(window, kSmartFindFind);
        EXPECT_EQ(SelectedMeasure(), 3);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, kSmartFindPaint)));
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(window, kSmartFindFindNext)));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, kSmartFindFind)));
        Click(window, kSmartFindPaint);
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(window, kSmartFindClose)));
        Click(window, kSmartFindFindNext);
        EXPECT_EQ(SelectedMeasure(), 4);
        Click(window, kSmartFindPaint);
        // Turning an option off is kept once something was painted.
        CheckDlgButton(window, kSmartFindCopyExpressions, BST_UNCHECKED);
        Click(window, kSmartFindCopyExpressions);
        // Queued ahead of the click because the message box opens and is answered inside that
        // click. The click finds no third occurrence and so ends the dialog, with no closing
        // command from the driver.
        StvPushMessageBoxAnswer(IDOK);
        Click(window, kSmartFindFindNext);
    };
    CSmartFindDlg dialog(Measures(1, 1), Measures(1, 5));
    // Running to the end of the region still returns IDCANCEL, although two occurrences were
    // painted.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(ArticulationCount(EntryNumbers(3)[0]), 1);
    EXPECT_EQ(ArticulationCount(EntryNumbers(4)[0]), 1);
    EXPECT_EQ(ArticulationCount(EntryNumbers(4)[1]), 0);
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box;
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    EXPECT_NE(std::string(box.text).find("without finding"), std::string::npos);
    EXPECT_EQ(SmartFindOptions & kSmartFindOptionExpressions, 0u);
    EXPECT_EQ(SelectedMeasure(), 0) << "closing clears the selection";
    SmartFindOptions = keptOptions;
    StvSetModalDialogDriver(nullptr, nullptr);
    // The handle goes back before the library it pointed to is freed.
    AfxSetResourceHandle(keptResources);
    FreeLibrary(ResourceLibraryHandle);
    ResourceLibraryHandle = keptLibrary;
}

TEST_F(SmartFind, NothingFoundPaintsNothing)
{
    SmartFindSearch search;
    // Next is never called, so the search holds no occurrence to paint.
    search.Start(Measures(1, 1), Measures(1, 5), 0);
    EXPECT_FALSE(PaintSmartFindOccurrence(search, kSmartFindOptionArticulations));
}

TEST_F(SmartFind, AnOccurrenceEndingInALongerRestReachesNoFurtherThanThePattern)
{
    SmartFindSearch search;
    // The quarter, two eighths and the half rest, the region ending on beat
    // three: the rest runs a beat past the region.
    search.Start(EREGION(0, kStaff, 1, 0, kStaff, 1, 3071), Measures(1, 5), 0);
    ASSERT_EQ(search.Next(nullptr), SmartFindSearch::kFound);
    EXPECT_EQ(search.GetFoundRegion().GetStartMeas(), 3);
    EXPECT_EQ(search.GetFoundRegion().GetEndMeas(), 3);
    EXPECT_EQ(search.GetFoundRegion().GetEndVDU(), 3071);
}

TEST_F(SmartFind, PaintRebuildsNoteAttachedShapesBetweenTheMatchingHeads)
{
    const std::vector<int32_t> source = EntryNumbers(1);
    // Runs from the quarter to the second eighth, so its copy must join entries 0 and 2 of the
    // occurrence.
    const int16_t slur = StoreShape(true, {kStaff, 1, source[0]}, {kStaff, 1, source[2]});
    ASSERT_NE(slur, 0);
    SmartFindSearch search;
    search.Start(Measures(1, 1), Measures(1, 5), 0);
    ASSERT_EQ(search.Next(nullptr), SmartFindSearch::kFound);
    // Without either shape box nothing follows, and the next paint still
    // rebuilds the shape.
    EXPECT_FALSE(PaintSmartFindOccurrence(search, kSmartFindOptionArticulations));
    ASSERT_EQ(StoredShapes().size(), 1u);
    ASSERT_TRUE(PaintSmartFindOccurrence(search, kSmartFindOptionEntryShapes));
    const std::vector<int32_t> target = EntryNumbers(3);
    std::vector<SMARTSHAPE> shapes = StoredShapes();
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[1].GetLeftEnd(), (SsEndPt{kStaff, 3, target[0]}));
    EXPECT_EQ(shapes[1].GetRightEnd(), (SsEndPt{kStaff, 3, target[2]}));
    EXPECT_EQ(shapes[1].GetShapeType(), kSmartShapeSlurUp);
    // Replacing takes the copy away before making it again: still one.
    ASSERT_TRUE(PaintSmartFindOccurrence(search, kSmartFindOptionEntryShapes | kSmartFindOptionReplace));
    shapes = StoredShapes();
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].GetLeftEnd(), (SsEndPt{kStaff, 1, source[0]})) << "the pattern's own slur stays";
    EXPECT_EQ(shapes[1].GetRightEnd(), (SsEndPt{kStaff, 3, target[2]}));
    // Each paint is one undo step.
    ASSERT_TRUE(UndoToLevel(0));
    ASSERT_EQ(StoredShapes().size(), 2u);
    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_EQ(StoredShapes().size(), 1u);
}

TEST_F(SmartFind, PaintCopiesMeasureShapesAtTheSameDistanceAndReplacesTheOccurrencesOwn)
{
    // Positions count from the start of the measure, so a copy at the same distance keeps 1024 and
    // 3072 and changes only the measure, from 1 to 3.
    const int16_t line = StoreShape(false, {kStaff, 1, 1024}, {kStaff, 1, 3072});
    // Lies wholly inside the occurrence in measure 3, so Replace has to take it away.
    const int16_t old = StoreShape(false, {kStaff, 3, 0}, {kStaff, 3, 512});
    ASSERT_NE(line, 0);
    ASSERT_NE(old, 0);
    SmartFindSearch search;
    search.Start(Measures(1, 1), Measures(1, 5), 0);
    ASSERT_EQ(search.Next(nullptr), SmartFindSearch::kFound);
    ASSERT_TRUE(PaintSmartFindOccurrence(search, kSmartFindOptionMeasureShapes | kSmartFindOptionReplace));
    const std::vector<SMARTSHAPE> shapes = StoredShapes();
    ASSERT_EQ(shapes.size(), 2u) << "the occurrence's own line went";
    EXPECT_EQ(shapes[0].GetLoadedId(), uint16_t(line));
    EXPECT_EQ(shapes[1].GetLeftEnd(), (SsEndPt{kStaff, 3, 1024}));
    EXPECT_EQ(shapes[1].GetRightEnd(), (SsEndPt{kStaff, 3, 3072}));
}

TEST_F(SmartFind, PaintCopiesTheMeasureExpressionsOfThePatternsStaff)
{
    MakeScoreSlots({kStaff, 2});
    StoreExpression(kStaff, 1, 1536, 7);
    // On the second staff but in the pattern's measure: it must be neither copied nor removed,
    // since the pattern covers staff 1 alone.
    StoreExpression(2, 1, 0, 8);
    StoreExpression(kStaff, 3, 0, 9);
    StoreExpression(kStaff, 4, 0, 9);
    SmartFindSearch search;
    search.Start(Measures(1, 1), Measures(1, 5), 0);
    ASSERT_EQ(search.Next(nullptr), SmartFindSearch::kFound);
    ASSERT_TRUE(PaintSmartFindOccurrence(search, kSmartFindOptionExpressions));
    // Without Replace the occurrence's own expression 9 stays, and 7 is added after it at the
    // pattern's position 1536.
    EXPECT_EQ(Expressions(3), (std::vector<std::vector<int32_t>>{{9, kStaff, 0}, {7, kStaff, 1536}}));
    ASSERT_EQ(search.Next(nullptr), SmartFindSearch::kFound);
    ASSERT_TRUE(PaintSmartFindOccurrence(search, kSmartFindOptionExpressions | kSmartFindOptionReplace));
    // With Replace, the 9 that stood in measure 4 is gone before 7 is added.
    EXPECT_EQ(Expressions(4), (std::vector<std::vector<int32_t>>{{7, kStaff, 1536}}));
    EXPECT_EQ(Expressions(1).size(), 2u) << "the pattern keeps its own";
    MSPEC spec;
    ASSERT_TRUE(spec.Load(4));
    // The measure's own record has to say that it holds expressions, besides the stored
    // assignments.
    EXPECT_NE(spec.record.meflag & kMeflagExpressions, 0);
}

}  // namespace smart_find_test
