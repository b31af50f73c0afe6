#include <gtest/gtest.h>

#include "laid_out_measures.h"
#include "layout_document.h"
#include "velmar/measuredraw/freeze_measures.h"
#include "velmar/options/page_format.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/split_measure_rec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measuredraw/draw_barline.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/measuredraw/staff_optimisation.h"
#include "velmar/records/meas_spec_flags.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/staff_flags.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/text/page_text_assign.h"
#include "win32/winuser.h"

namespace layout_update_test {

namespace {

class LayoutUpdate : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        ResetProgramOptions();
        recording = UndoRecordingState;
        UndoRecordingState = kUndoRecordingOff;
    }
    void TearDown() override
    {
        UndoRecordingState = recording;
        ResetProgramOptions();
        LayoutDocument::TearDown();
    }
    static void StorePage(int16_t page, int16_t firstSystem)
    {
        PageSpec spec;
        spec.SetFromPageFormat(page, firstSystem, PAGEFORMAT());
        spec.stavestr = firstSystem;
        ASSERT_TRUE(spec.Save(page));
    }
    static void AddPageText(int16_t page)
    {
        PageTextAssign assign[2] = {};
        ASSERT_GE(CreateOtherRecords(kPageTextAssignTag, uint16_t(page), 2, assign), 0);
    }
    static int16_t FirstMeasureOf(int16_t system)
    {
        StaffSystemSpec spec;
        return spec.Load(system) ? spec.mestart : int16_t(-99);
    }

    int32_t recording = 0;
};

// Two staves far apart, so that a page holds a few systems, and measures of
// several widths with a system break and a page break among them: a score
// over many pages whose systems end at different measures.
void BuildManyPages(int16_t measures)
{
    for (int16_t staff = 1; staff <= 2; ++staff) {
        StaffRecord record;
        ASSERT_TRUE(record.Save(staff));
    }
    INSTUSED slots[2] = {};
    slots[0].inst = 1;
    slots[1].inst = 2;
    slots[1].separ = -300;
    ASSERT_GE(CreateOtherRecords(kInstUsedTag, 0, 2, &slots[0]), 0);
    ASSERT_GE(CreateOtherRecords(kInstUsedTag, 0, 2, &slots[1]), 0);
    std::vector<int16_t> widths;
    for (int16_t m = 0; m < measures; ++m)
        widths.push_back(int16_t(300 + (m * 37) % 700));
    AppendMeasuresOfWidths(widths);
    AddMeasureFlags(int16_t(measures / 3), 0, kMeflagNewSystem);
    MSPEC breaking;
    ASSERT_TRUE(breaking.Load(int16_t(measures / 2)));
    breaking.record.newflag |= kNewflagNewPage;
    ASSERT_TRUE(breaking.Save());
}

// Every record a layout stores, in order: the pages, the systems, their
// staff lists and their split measures.
std::vector<std::string> OtherRecords()
{
    std::vector<std::string> records;
    for (const uint16_t tag : {kPageSpecTag, kStaffSystemSpecTag, kInstUsedTag, kSplitMeasureTag}) {
        OtherRecMgr* mgr = GetOtherRecMgr(tag);
        if (!mgr)
            continue;
        OtherCmperImage record;
        record.key.tag = tag;
        record.key.cmp1 = 0;
        record.key.incident = 0;
        record.key.partId = -1;
        while (mgr->NextRecord(record)) {
            std::string line = std::to_string(tag) + " " + std::to_string(record.key.cmp1) + " " +
                               std::to_string(record.key.partId) + ":";
            line.append(reinterpret_cast<const char*>(record.records.data()), size_t(record.byteCount));
            records.push_back(line);
        }
    }
    return records;
}

// The layout pass of ReflowWholeLayout with every page found the long way:
// no page hands its end on, so each page's layout first lays out the page
// before it again.
void ReflowPageByPage()
{
    SetProgramOption(kOptionKeepMeasureLocks, 1);
    SetProgramOption(kOptionRefillSystems, 1);
    SetProgramOption(kOptionRebreakAllSystems, 0);
    SetProgramOption(kOptionReflowSystemsOverPages, 1);
    GState& gs = GlobalGState;
    ASSERT_TRUE(gs.BeginOutput(400.0f, kOutputScreen, false));
    IMTREPORTLIST* const callerList = GetCurrentTrackerList();
    gs.SetScale(400.0f, true, false);
    gs.SetFontScaling(400.0f, true);
    ClearLayoutFromPage(1, GetPageCount(), true, true);
    for (int16_t page = 1; page > 0; ++page) {
        IMTREPORTLIST pageList;
        SetCurrentTrackerList(&pageList);
        PageDrawer drawer(pageList);
        const bool more = drawer.DrawPage(page, 0, nullptr, false, kLayoutModeKeep, nullptr, true);
        SetCurrentTrackerList(callerList);
        if (!more)
            break;
    }
    RemoveEmptyTrailingPages(false);
    gs.EndOutput();
}

// The layout pass of UpdateLayoutFromMeasure (every system refilled) with
// every page found the long way, as ReflowPageByPage.
void RefillPageByPage()
{
    SetProgramOption(kOptionKeepMeasureLocks, 1);
    SetProgramOption(kOptionRefillSystems, 0);
    SetProgramOption(kOptionRebreakAllSystems, 1);
    SetProgramOption(kOptionReflowSystemsOverPages, 1);
    GState& gs = GlobalGState;
    ASSERT_TRUE(gs.BeginOutput(400.0f, kOutputScreen, false));
    IMTREPORTLIST* const callerList = GetCurrentTrackerList();
    gs.SetScale(400.0f, true, false);
    gs.SetFontScaling(400.0f, true);
    ClearLayoutFromPage(1, GetPageCount(), true, false);
    for (int16_t page = 1; page > 0; ++page) {
        IMTREPORTLIST pageList;
        SetCurrentTrackerList(&pageList);
        PageDrawer drawer(pageList);
        const bool more = drawer.DrawPage(page, 0, nullptr, false, kLayoutModeRefill, nullptr, true);
        SetCurrentTrackerList(callerList);
        if (!more)
            break;
    }
    RemoveEmptyTrailingPages(false);
    gs.EndOutput();
}

}  // namespace

TEST_F(LayoutUpdate, ThePassMeasuresOnTheDeviceTheOptionAndForceChoose)
{
    // The stand-in has no printer: asking for one warns and falls back to
    // the screen; force still marks the pass as measured for the printer.
    AppendMeasuresOfWidths(std::vector<int16_t>(4, 100));
    const struct {
        bool force;
        uint8_t withPrinter;
        uint16_t kind;
        bool warned;
    } cases[] = {{true, 0, kOutputLayoutPass, true},
                 {false, 1, kOutputScreen, true},
                 {false, 0, kOutputScreen, false},
                 {true, 1, kOutputLayoutPass, true}};
    for (const auto& c : cases) {
        SetProgramOption(kOptionLayoutWithPrinter, c.withPrinter);
        const int boxes = StvMessageBoxLogCount();
        UpdateLayout(0, 1, c.force, -1, false, false, false);
        EXPECT_EQ(GetLastLayoutOutputKind(), c.kind) << c.force << " " << int(c.withPrinter);
        EXPECT_EQ(StvMessageBoxLogCount(), boxes + (c.warned ? 1 : 0)) << c.force << " " << int(c.withPrinter);
        EXPECT_EQ(FirstMeasureOf(1), 1);
        EXPECT_EQ(GlobalGState.GetOutputKind(), kOutputScreen) << "the kind is restored";
    }
}

TEST_F(LayoutUpdate, PassToTheEndRemovesTrailingPagesTheirTextsAndSystems)
{
    AppendMeasuresOfWidths(std::vector<int16_t>(10, 100));
    for (int16_t s = 1; s <= 5; ++s) {
        StoreSystemRange(s, int16_t(2 * s - 1), int16_t(2 * s + 1), -30000);
        StorePage(s, s);
    }
    AddPageText(1);
    AddPageText(5);
    // The music now needs three systems of four, four and two measures.
    StoreFrozenRun(1, 5);
    StoreFrozenRun(5, 9);
    StoreFrozenRun(9, 11);
    UpdateLayout(0, 1, false, -1, false, false, false);
    EXPECT_TRUE(PageSpecExists(3));
    EXPECT_FALSE(PageSpecExists(4));
    EXPECT_FALSE(PageSpecExists(5));
    EXPECT_EQ(CountOtherIncidents(kPageTextAssignTag, 5), 0) << "a text only on a removed page goes";
    EXPECT_EQ(CountOtherIncidents(kPageTextAssignTag, 1), 2) << "page 1's text stays";
    EXPECT_TRUE(SystemSpecExists(3));
    EXPECT_FALSE(SystemSpecExists(4));
    EXPECT_FALSE(SystemSpecExists(5));
    EXPECT_EQ(FirstMeasureOf(3), 9);
}

TEST_F(LayoutUpdate, ClearingFromPageOneRestartsAtSystemOneAndKeepsBlankPages)
{
    const struct {
        int16_t fromPage;
        int16_t firstMeasureOfSystem1;
        int16_t firstMeasureOfSystem3;
    } cases[] = {{1, 0, 0}, {3, 1, 0}};
    for (const auto& c : cases) {
        GetDocumentList().ClearDocument(kDocument);
        AppendMeasuresOfWidths(std::vector<int16_t>(6, 100));
        StoreSystemRange(1, 1, 3, -30000);
        StoreSystemRange(2, 3, 5, -30000);
        StoreSystemRange(3, 5, 7, -30000);
        StorePage(1, 2);  // a first-system word other than 1
        StorePage(2, int16_t(kBlankPageBit));
        StorePage(3, 3);
        ClearLayoutFromPage(c.fromPage, 0, true, true);
        EXPECT_EQ(FirstMeasureOf(1), c.firstMeasureOfSystem1) << c.fromPage;
        EXPECT_EQ(FirstMeasureOf(3), c.firstMeasureOfSystem3) << c.fromPage;
        EXPECT_TRUE(IsPageBlank(2)) << c.fromPage;
    }
}

TEST_F(LayoutUpdate, TrailingBlankPageStopsTheRemovalUnlessBlankPagesCount)
{
    const struct {
        bool blankIsEmpty;
        int32_t removed;
        bool blankKept;
    } cases[] = {{false, 1, true}, {true, 2, false}};
    for (const auto& c : cases) {
        GetDocumentList().ClearDocument(kDocument);
        StorePage(1, 1);
        StorePage(2, int16_t(kBlankPageBit));
        StorePage(3, 0);
        EXPECT_EQ(RemoveEmptyTrailingPages(c.blankIsEmpty), c.removed);
        EXPECT_EQ(PageSpecExists(2), c.blankKept);
        EXPECT_TRUE(PageSpecExists(1));
    }
}

TEST_F(LayoutUpdate, FrozenRunThatDoesNotEndAfterItsStartIsPassedOver)
{
    AppendMeasuresOfWidths(std::vector<int16_t>(4, 100));
    StoreFrozenRun(1, 1);
    StoreFrozenRun(3, 2);
    UpdateLayout(0, 1, false, -1, false, false, false);
    EXPECT_EQ(FirstMeasureOf(1), 1);
    StaffSystemSpec last;
    ASSERT_NE(GetSystemOfMeasure(4), 0) << "the pass reached the last measure";
}

TEST_F(LayoutUpdate, AScoreOfTheMostMeasuresItCanHaveIsLaidOutToItsLastMeasure)
{
    // Measure numbers are 16 bits: the last measure a score can have. The
    // system holding it ends at 32768, which its 16-bit word stores as 0x8000.
    constexpr int16_t kLast = 0x7FFF;
    AppendMeasuresOfWidths(std::vector<int16_t>(size_t(kLast), 100));
    UpdateLayout(0, 1, false, -1, false, false, false);
    const int16_t system = GetSystemOfMeasure(kLast);
    ASSERT_NE(system, 0) << "the pass reached the last measure";
    StaffSystemSpec last;
    ASSERT_TRUE(last.Load(system));
    EXPECT_TRUE(last.ContainsMeasure(kLast));
    EXPECT_EQ(last.GetMeasureEnd(), 0x8000);
    EXPECT_EQ(uint16_t(last.mend), 0x8000u);
    EXPECT_FALSE(SystemSpecExists(int16_t(system + 1))) << "no system after the last measure";
    EXPECT_TRUE(IsPageLayoutComplete());

    // A run frozen over the last measures becomes the last system.
    ASSERT_TRUE(FreezeMeasureRange(int16_t(kLast - 4), kLast, 1, true, true));
    UpdateLayout(0, 1, false, -1, false, false, false);
    StaffSystemSpec frozen;
    ASSERT_TRUE(frozen.Load(GetSystemOfMeasure(kLast)));
    EXPECT_EQ(frozen.mestart, kLast - 4);
    EXPECT_EQ(frozen.GetMeasureEnd(), 0x8000);
    EXPECT_TRUE(IsPageLayoutComplete());
}

TEST_F(LayoutUpdate, MarkingOtherPartsLeavesOnlyTheCurrentOneUpToDate)
{
    AppendMeasuresOfWidths(std::vector<int16_t>(4, 100));
    for (const int16_t part : {0, 1, 2}) {
        SCPartDefinition definition;
        definition.partID = part;
        definition.flags = kPartNeedsUpdateLayout;
        ASSERT_TRUE(definition.Save());
    }
    const struct {
        bool markOthers;
        bool needs[3];
    } cases[] = {{false, {false, true, true}}, {true, {false, true, true}}};
    for (const auto& c : cases) {
        if (!c.markOthers) {
            for (const int16_t part : {1, 2}) {
                SCPartDefinition definition;
                ASSERT_TRUE(definition.LoadPartDefinition(part));
                ASSERT_TRUE(definition.SetNeedsUpdateLayout(true));
            }
        }
        UpdateLayout(0, 1, false, -1, c.markOthers, false, false);
        for (int16_t part = 0; part < 3; ++part) {
            SCPartDefinition definition;
            ASSERT_TRUE(definition.LoadPartDefinition(part));
            EXPECT_EQ(definition.GetNeedsUpdateLayout(), c.needs[part]) << part << " " << c.markOthers;
        }
    }
    // Cleared flags of other parts are set again only when asked.
    for (const int16_t part : {1, 2}) {
        SCPartDefinition definition;
        ASSERT_TRUE(definition.LoadPartDefinition(part));
        ASSERT_TRUE(definition.SetNeedsUpdateLayout(false));
    }
    UpdateLayout(0, 1, false, -1, false, false, false);
    SCPartDefinition second;
    ASSERT_TRUE(second.LoadPartDefinition(1));
    EXPECT_FALSE(second.GetNeedsUpdateLayout());
    UpdateLayout(0, 1, false, -1, true, false, false);
    ASSERT_TRUE(second.LoadPartDefinition(1));
    EXPECT_TRUE(second.GetNeedsUpdateLayout());
}

namespace {

ResizeDialogValues scriptedResize;
bool ScriptedResize(ResizeDialogValues* values)
{
    const int16_t first = values->firstPage;
    *values = scriptedResize;
    values->firstPage = first;
    values->lastPage = first;
    return true;
}

}  // namespace

TEST_F(LayoutUpdate, ResizingPagesStoresThePercentageAndRescalesTheFormat)
{
    const PAGEFORMAT savedFormat = ScorePageFormat;
    const struct {
        int16_t percent;
        bool reduceBit;
        bool alsoFormat;
        bool toLast;
        bool changed;
        int16_t page2Percent;
        int32_t formatHeight;
    } cases[] = {
        {50, false, true, false, true, 100, 1584},
        {50, true, true, true, true, 50, 3168},   // with the reduce bit the format keeps its size
        {100, true, false, false, false, 100, 3168},  // already so: nothing changes
    };
    for (const auto& c : cases) {
        GetDocumentList().ClearDocument(kDocument);
        ScorePageFormat = PAGEFORMAT();
        AppendMeasuresOfWidths(std::vector<int16_t>(4, 100));
        for (const int16_t page : {1, 2}) {
            PageSpec spec;
            spec.SetFromPageFormat(page, page, PAGEFORMAT());
            spec.percent = 100;
            spec.pageflag = kPageflagReduce;
            ASSERT_TRUE(spec.Save(page));
        }
        scriptedResize = {};
        scriptedResize.percent = c.percent;
        scriptedResize.reduceBit = c.reduceBit;
        scriptedResize.alsoPageFormat = c.alsoFormat;
        scriptedResize.toLastPage = c.toLast;
        SetResizeDialogScript(ScriptedResize);
        EXPECT_EQ(ResizePages(1), c.changed) << c.percent;
        SetResizeDialogScript(nullptr);
        PageSpec first, second;
        ASSERT_TRUE(first.Load(1));
        EXPECT_EQ(first.percent, c.percent);
        if (second.Load(2)) {
            EXPECT_EQ(second.percent, c.page2Percent) << c.percent;
        }
        EXPECT_EQ(ScorePageFormat.PageHeight, c.formatHeight) << c.percent;
    }
    EXPECT_FALSE(ResizePages(1)) << "a cancelled dialog changes nothing";
    ScorePageFormat = savedFormat;
}

TEST_F(LayoutUpdate, AppendedMeasuresAreLaidOutOnlyWhenAsked)
{
    for (const bool update : {false, true}) {
        SCOPED_TRACE(update);
        TearDown();
        SetUp();
        AppendMeasuresOfWidths(std::vector<int16_t>(4, 100));
        StoreSystemRange(1, 1, 5, -30000);
        StorePage(1, 1);
        ASSERT_EQ(AppendMeasures(2, update, 0), 5);
        EXPECT_EQ(GetSystemOfMeasure(6) != 0, update);
    }
}

}  // namespace layout_update_test

namespace layout_update_test {

TEST_F(LayoutUpdate, AWholeReflowStoresWhatLayingEachPageBeforeOutAgainStores)
{
    // A score laid out once, then its measures made narrower, as an import
    // leaves a score laid out before its music came in; then laid out again
    // by the reflow itself or page by page the long way, each in a document
    // of its own.
    const auto laidOut = [](bool pageByPage, int16_t* pages) {
        BuildManyPages(240);
        ReflowWholeLayout();
        for (int16_t m = 1; m <= GetMeasureCount(); m += 3) {
            MSPEC spec;
            spec.Load(m);
            spec.record.measpace = int16_t(spec.record.measpace / 2);
            spec.Save();
        }
        const std::vector<std::string> before = OtherRecords();
        if (pageByPage)
            ReflowPageByPage();
        else
            ReflowWholeLayout();
        *pages = GetPageCount();
        PageSpec last;
        EXPECT_TRUE(last.Load(*pages));
        EXPECT_GT(last.stavestr, 2 * *pages) << "pages hold several systems";
        const std::vector<std::string> after = OtherRecords();
        EXPECT_NE(after, before) << "the second layout changes the systems";
        return after;
    };
    int16_t pages = 0;
    const std::vector<std::string> handedOn = laidOut(false, &pages);
    EXPECT_GT(pages, 4);
    TearDown();
    SetUp();
    int16_t longWayPages = 0;
    const std::vector<std::string> longWay = laidOut(true, &longWayPages);
    EXPECT_EQ(longWayPages, pages);
    ASSERT_EQ(longWay.size(), handedOn.size());
    for (size_t i = 0; i < longWay.size(); ++i)
        ASSERT_EQ(longWay[i], handedOn[i]) << "record " << i;
}

TEST_F(LayoutUpdate, ALayoutLeavingTheSystemsThatDoNotFitUnfilledStoresWhatFillingThemStores)
{
    // The same score laid out by the reflow with undo recording off, where
    // the system that ends each page is not filled, and with recording and
    // the staff restores on, where every system is filled (the restores find
    // nothing to do: every system shows every staff of the score). Both
    // store the same pages, systems, staff lists and split measures, over
    // pages that each end with a system that does not fit.
    const auto laidOut = [](bool recording, int16_t* pages) {
        BuildManyPages(240);
        ReflowWholeLayout();
        for (int16_t m = 1; m <= GetMeasureCount(); m += 4) {
            MSPEC spec;
            spec.Load(m);
            spec.record.measpace = int16_t(spec.record.measpace * 3 / 4);
            spec.Save();
        }
        const bool visibility = GetAutoStaffVisibility();
        SetAutoStaffVisibility(recording);
        UndoRecordingState = recording ? kUndoRecordingOn : kUndoRecordingOff;
        ReflowWholeLayout();
        UndoRecordingState = kUndoRecordingOff;
        SetAutoStaffVisibility(visibility);
        *pages = GetPageCount();
        PageSpec last;
        EXPECT_TRUE(last.Load(*pages));
        EXPECT_GT(last.stavestr, 2 * *pages) << "pages hold several systems";
        return OtherRecords();
    };
    int16_t pages = 0;
    const std::vector<std::string> unfilled = laidOut(false, &pages);
    EXPECT_GT(pages, 4);
    TearDown();
    SetUp();
    int16_t filledPages = 0;
    const std::vector<std::string> filled = laidOut(true, &filledPages);
    EXPECT_EQ(filledPages, pages);
    ASSERT_EQ(filled.size(), unfilled.size());
    for (size_t i = 0; i < filled.size(); ++i)
        ASSERT_EQ(filled[i], unfilled[i]) << "record " << i;
}

TEST_F(LayoutUpdate, EverySystemOfEveryPageTakesBackAStaffItLacksThatMustShow)
{
    // Staff 2 is taken out of every system, then marked never to hide: a
    // layout with the staff restores puts it back into each system of each
    // page, the later systems of a page as well as its first.
    BuildManyPages(120);
    ReflowWholeLayout();
    int16_t systems = 0;
    for (int16_t s = 1; InstListExists(uint16_t(s)); ++s) {
        ASSERT_TRUE(RemoveInstSlot(uint16_t(s), 2, true));
        ++systems;
    }
    ASSERT_GT(systems, 6);
    StaffSpec kept(2);
    StaffRecord record = kept.record;
    record.flagsA = uint16_t(record.flagsA | kStaffANeverHide);
    ASSERT_TRUE(record.Save(2));
    const bool visibility = GetAutoStaffVisibility();
    SetAutoStaffVisibility(true);
    UndoRecordingState = kUndoRecordingOn;
    ReflowWholeLayout();
    UndoRecordingState = kUndoRecordingOff;
    SetAutoStaffVisibility(visibility);
    ASSERT_GT(GetPageCount(), 2);
    int16_t restored = 0;
    for (int16_t s = 1; s <= GetPageCount() * 2; ++s) {
        StaffSystemSpec system;
        if (!system.Load(s) || system.mestart == 0)
            continue;
        EXPECT_EQ(StoredStaves(uint16_t(s)), (std::vector<int16_t>{1, 2})) << "system " << s;
        ++restored;
    }
    EXPECT_GT(restored, GetPageCount());
}

TEST_F(LayoutUpdate, ARefillOfALaidOutPageStoresWhatItStoredAndLeavesTheSystemAfterItAsItWas)
{
    // The first page refilled after a layout: the system that does not fit
    // on it is left unfilled and unsaved, and keeps what the layout of the
    // page it starts stored for it.
    BuildManyPages(120);
    ReflowWholeLayout();
    ASSERT_GT(GetPageCount(), 2);
    PageSpec second;
    ASSERT_TRUE(second.Load(2));
    const int16_t carried = second.stavestr;
    StaffSystemSpec stored;
    ASSERT_TRUE(stored.Load(carried));
    const std::vector<std::string> before = OtherRecords();
    GState& gs = GlobalGState;
    ASSERT_TRUE(gs.BeginOutput(400.0f, kOutputScreen, false));
    IMTREPORTLIST trackers;
    {
        PageDrawer drawer(trackers);
        ASSERT_TRUE(drawer.DrawPage(1, 0, nullptr, false, kLayoutModeRefill, nullptr, true));
    }
    gs.EndOutput();
    EXPECT_EQ(OtherRecords(), before) << "a refill of a laid-out page stores what it stored";
    StaffSystemSpec after;
    ASSERT_TRUE(after.Load(carried));
    EXPECT_EQ(after.mestart, stored.mestart);
    EXPECT_EQ(after.mend, stored.mend);
    EXPECT_EQ(after.GetHorzPercent(), stored.GetHorzPercent());
}

TEST_F(LayoutUpdate, APageHandsItsEndOnUnlessItsLayoutChangedTheStavesOfItsSystems)
{
    BuildManyPages(120);
    ReflowWholeLayout();
    ASSERT_GT(GetPageCount(), 2);
    PageSpec second;
    ASSERT_TRUE(second.Load(2));
    StaffSystemSpec secondStart;
    ASSERT_TRUE(secondStart.Load(second.stavestr));

    GState& gs = GlobalGState;
    ASSERT_TRUE(gs.BeginOutput(400.0f, kOutputScreen, false));
    IMTREPORTLIST trackers;
    {
        PageDrawer drawer(trackers);
        ASSERT_TRUE(drawer.DrawPage(1, 0, nullptr, false, kLayoutModeKeep, nullptr, true));
        const KeptPageLayout& kept = drawer.KeptPage();
        EXPECT_EQ(kept.page, 1);
        EXPECT_EQ(kept.firstSystem, 1);
        EXPECT_EQ(kept.firstMeasure, 1);
        EXPECT_EQ(kept.nextSystem, second.stavestr);
        EXPECT_EQ(kept.nextMeasure, secondStart.mestart);
        EXPECT_EQ(kept.templateFlag, 0);
        EXPECT_TRUE(kept.unrecordedKeep);
        EXPECT_TRUE(kept.settled);
        EXPECT_FALSE(kept.restores);
        // The system that did not fit was tried below the page's last,
        // inside the page's margins.
        PageSpec first;
        ASSERT_TRUE(first.Load(1));
        ERECT margins;
        first.GetMarginRect(&margins, 1);
        EXPECT_EQ(kept.triedSystem, second.stavestr);
        EXPECT_GT(kept.triedY, margins.bottom);
        EXPECT_LT(kept.triedY, margins.top);
    }
    {
        // A refill of the laid-out page comes to the same end.
        PageDrawer drawer(trackers);
        ASSERT_TRUE(drawer.DrawPage(1, 0, nullptr, false, kLayoutModeRefill, nullptr, true));
        const KeptPageLayout& kept = drawer.KeptPage();
        EXPECT_EQ(kept.page, 1);
        EXPECT_EQ(kept.nextSystem, second.stavestr);
        EXPECT_EQ(kept.nextMeasure, secondStart.mestart);
        EXPECT_FALSE(kept.unrecordedKeep);
        EXPECT_TRUE(kept.settled);
    }
    UndoRecordingState = kUndoRecordingOn;
    {
        // While recording the staff restores run; finding every staff in
        // every system they change nothing.
        PageDrawer drawer(trackers);
        ASSERT_TRUE(drawer.DrawPage(1, 0, nullptr, false, kLayoutModeKeep, nullptr, true));
        const KeptPageLayout& kept = drawer.KeptPage();
        EXPECT_EQ(kept.page, 1);
        EXPECT_EQ(kept.nextSystem, second.stavestr);
        EXPECT_TRUE(kept.restores);
        EXPECT_FALSE(kept.unrecordedKeep);
        EXPECT_TRUE(kept.settled);
    }
    UndoRecordingState = kUndoRecordingOff;
    {
        // A system whose staff list its save makes was measured without its
        // staves: the page does not hand its end on.
        DeleteInstList(2, false);
        ASSERT_FALSE(InstListExists(2));
        PageDrawer drawer(trackers);
        ASSERT_TRUE(drawer.DrawPage(1, 0, nullptr, false, kLayoutModeRefill, nullptr, true));
        EXPECT_TRUE(InstListExists(2));
        EXPECT_EQ(drawer.KeptPage().page, 0);
    }
    {
        // Staff 2 out of system 1 and never to hide: the restores put it
        // back, and the page does not hand its end on.
        ASSERT_TRUE(RemoveInstSlot(1, 2, true));
        StaffSpec kept(2);
        StaffRecord record = kept.record;
        record.flagsA = uint16_t(record.flagsA | kStaffANeverHide);
        ASSERT_TRUE(record.Save(2));
        UndoRecordingState = kUndoRecordingOn;
        PageDrawer drawer(trackers);
        ASSERT_TRUE(drawer.DrawPage(1, 0, nullptr, false, kLayoutModeRefill, nullptr, true));
        UndoRecordingState = kUndoRecordingOff;
        EXPECT_EQ(StoredStaves(1), (std::vector<int16_t>{1, 2}));
        EXPECT_EQ(drawer.KeptPage().page, 0);
    }
    gs.EndOutput();
}

TEST_F(LayoutUpdate, AHandedOnEndIsTakenOnlyWhereTheSearchStartsThePageBefore)
{
    BuildManyPages(120);
    ReflowWholeLayout();
    PageSpec second;
    ASSERT_TRUE(second.Load(2));
    StaffSystemSpec secondStart;
    ASSERT_TRUE(secondStart.Load(second.stavestr));
    const int16_t system2 = second.stavestr;
    const int16_t measure2 = secondStart.mestart;
    // Page 2 without its first system, as a reflow leaves the pages it has
    // not reached: the search starts at page 1.
    second.stavestr = 0;
    ASSERT_TRUE(second.Save(2));

    GState& gs = GlobalGState;
    ASSERT_TRUE(gs.BeginOutput(400.0f, kOutputScreen, false));
    IMTREPORTLIST trackers;
    // Laid out in keep mode without recording, or by a layout that changed
    // no system's staves (without the restores).
    const KeptPageLayout unrecorded{1, 1, 1, 77, 99, 0, false, true, false};
    const KeptPageLayout settled{1, 1, 1, 77, 99, 0, false, false, true};
    const struct {
        KeptPageLayout before;
        int16_t system;
        int16_t measure;
    } cases[] = {
        // Page 1 as it starts: its end is taken as handed on.
        {unrecorded, 77, 99},
        {settled, 77, 99},
        // Another start, another page, another staff list for new systems,
        // a layout that changed the staves of a system, or none: page 1 is
        // laid out again.
        {{1, 1, 2, 77, 99, 0, false, true, true}, system2, measure2},
        {{1, 2, 1, 77, 99, 0, false, true, true}, system2, measure2},
        {{3, 1, 1, 77, 99, 0, false, true, true}, system2, measure2},
        {{1, 1, 1, 77, 99, 1, false, true, true}, system2, measure2},
        {{1, 1, 1, 77, 99}, system2, measure2},
        {{}, system2, measure2},
    };
    for (const auto& c : cases) {
        PageDrawer drawer(trackers);
        drawer.SetPageBefore(c.before);
        int16_t system = 0;
        int16_t measure = 0;
        PageSummary summary;
        ASSERT_TRUE(drawer.FindPageStart(2, &system, &measure, 0, &summary, nullptr, true));
        EXPECT_EQ(system, c.system) << c.before.page << " " << c.before.firstMeasure;
        EXPECT_EQ(measure, c.measure) << c.before.page << " " << c.before.firstMeasure;
    }
    UndoRecordingState = kUndoRecordingOn;
    const bool visibility = GetAutoStaffVisibility();
    SetAutoStaffVisibility(true);
    {
        // While recording, with the restores on, a page laid out without
        // them is laid out again, and so is one laid out with them that
        // did not keep its staves.
        for (const KeptPageLayout& before :
             {unrecorded, settled, KeptPageLayout{1, 1, 1, 77, 99, 0, true, false, false}}) {
            PageDrawer drawer(trackers);
            drawer.SetPageBefore(before);
            int16_t system = 0;
            int16_t measure = 0;
            ASSERT_TRUE(drawer.FindPageStart(2, &system, &measure, 0, nullptr, nullptr, true));
            EXPECT_EQ(system, system2) << "while recording, the page before is laid out again";
            EXPECT_EQ(measure, measure2);
        }
    }
    {
        // One laid out with the restores that kept its staves is taken as
        // handed on when no system was tried after its last.
        PageDrawer drawer(trackers);
        drawer.SetPageBefore({1, 1, 1, 77, 99, 0, true, false, true});
        int16_t system = 0;
        int16_t measure = 0;
        ASSERT_TRUE(drawer.FindPageStart(2, &system, &measure, 0, nullptr, nullptr, true));
        EXPECT_EQ(system, 77);
        EXPECT_EQ(measure, 99);
    }
    {
        // When one was, page 1 is taken up at that system, which is tried
        // again where it was and found again not to fit: the next page
        // starts with it, and its restores have run as a pass over the
        // whole page runs them (here they bring back a staff it lacks that
        // must show).
        ASSERT_TRUE(RemoveInstSlot(uint16_t(system2), 2, true));
        ASSERT_EQ(StoredStaves(uint16_t(system2)), (std::vector<int16_t>{1}));
        StaffSpec kept(2);
        StaffRecord record = kept.record;
        record.flagsA = uint16_t(record.flagsA | kStaffANeverHide);
        ASSERT_TRUE(record.Save(2));
        PageDrawer drawer(trackers);
        PageSpec first;
        ASSERT_TRUE(first.Load(1));
        ERECT margins;
        first.GetMarginRect(&margins, 1);
        drawer.SetPageBefore({1, 1, 1, system2, measure2, 0, true, false, true, system2, margins.bottom + 1});
        int16_t system = 0;
        int16_t measure = 0;
        ASSERT_TRUE(drawer.FindPageStart(2, &system, &measure, 0, nullptr, nullptr, true));
        EXPECT_EQ(system, system2);
        EXPECT_EQ(measure, measure2);
        EXPECT_EQ(StoredStaves(uint16_t(system2)), (std::vector<int16_t>{1, 2}));
    }
    SetAutoStaffVisibility(visibility);
    UndoRecordingState = kUndoRecordingOff;
    gs.EndOutput();
}

TEST_F(LayoutUpdate, ARefillStoresWhatLayingEachPageBeforeOutAgainStores)
{
    // A laid-out score whose measures are then made narrower, refilled as
    // a plug-in's import refills it (recording, the staff restores on) or as
    // opening does (neither), by UpdateLayoutFromMeasure or page by page the
    // long way, each in a document of its own. `change` makes the staves to
    // restore: none (0), staff 2 taken out of every fifth system and marked
    // never to hide (1), or every system's staff list deleted (2), as
    // appending staves to the score leaves them.
    const auto laidOut = [](bool pageByPage, bool recording, int change, int16_t* pages) {
        BuildManyPages(240);
        ReflowWholeLayout();
        for (int16_t m = 1; m <= GetMeasureCount(); m += 3) {
            MSPEC spec;
            spec.Load(m);
            spec.record.measpace = int16_t(spec.record.measpace / 2);
            spec.Save();
        }
        if (change == 1) {
            for (int16_t s = 1; InstListExists(uint16_t(s)); s = int16_t(s + 5))
                EXPECT_TRUE(RemoveInstSlot(uint16_t(s), 2, true));
            StaffSpec kept(2);
            StaffRecord record = kept.record;
            record.flagsA = uint16_t(record.flagsA | kStaffANeverHide);
            EXPECT_TRUE(record.Save(2));
        } else if (change == 2) {
            for (int16_t s = 1; InstListExists(uint16_t(s)); ++s)
                DeleteInstList(uint16_t(s), false);
        }
        const bool visibility = GetAutoStaffVisibility();
        SetAutoStaffVisibility(recording);
        UndoRecordingState = recording ? kUndoRecordingOn : kUndoRecordingOff;
        if (pageByPage)
            RefillPageByPage();
        else
            UpdateLayoutFromMeasure(true, 1, -1, false, false);
        UndoRecordingState = kUndoRecordingOff;
        SetAutoStaffVisibility(visibility);
        *pages = GetPageCount();
        PageSpec last;
        EXPECT_TRUE(last.Load(*pages));
        EXPECT_GT(last.stavestr, 2 * *pages) << "pages hold several systems";
        return OtherRecords();
    };
    for (const bool recording : {false, true}) {
        for (const int change : {0, 1, 2}) {
            if (change == 1 && !recording)
                continue;  // nothing restores the staff
            int16_t pages = 0;
            const std::vector<std::string> handedOn = laidOut(false, recording, change, &pages);
            EXPECT_GT(pages, 4);
            TearDown();
            SetUp();
            int16_t longWayPages = 0;
            const std::vector<std::string> longWay = laidOut(true, recording, change, &longWayPages);
            TearDown();
            SetUp();
            EXPECT_EQ(longWayPages, pages) << recording << " " << change;
            ASSERT_EQ(longWay.size(), handedOn.size()) << recording << " " << change;
            for (size_t i = 0; i < longWay.size(); ++i)
                ASSERT_EQ(longWay[i], handedOn[i]) << "record " << i << " " << recording << " " << change;
        }
    }
}

TEST_F(LayoutUpdate, AReflowOverGroupedStavesStoresWhatFillsThatEachLoadTheGroupsStore)
{
    // The reflow loads the groups at its first fill; laid out page by page
    // by drawers of their own, every fill loads them. Groups with barlines
    // of their own widen the systems of their measures only, so a wrong
    // group at any fill moves the systems' ends.
    const auto laidOut = [](bool pageByPage) {
        BuildManyPages(240);
        GroupSpec whole;
        whole.startInst = 1;
        whole.endInst = 2;
        whole.startMeas = 1;
        whole.endMeas = kGroupToTheEnd;
        whole.SetFlagField10(1);
        EXPECT_TRUE(whole.Save(1, 0));
        GroupSpec some;
        some.startInst = 1;
        some.endInst = 2;
        some.startMeas = 40;
        some.endMeas = 160;
        some.SetNameWordBit12(true);
        some.SetNameWordBits6to9(kBarlineKindFinal);
        EXPECT_TRUE(some.Save(2, 0));
        if (pageByPage)
            ReflowPageByPage();
        else
            ReflowWholeLayout();
        return OtherRecords();
    };
    const std::vector<std::string> held = laidOut(false);
    TearDown();
    SetUp();
    const std::vector<std::string> eachFill = laidOut(true);
    ASSERT_GT(held.size(), 20u);
    ASSERT_EQ(eachFill.size(), held.size());
    for (size_t i = 0; i < held.size(); ++i)
        ASSERT_EQ(eachFill[i], held[i]) << "record " << i;
}

TEST_F(LayoutUpdate, AGroupsOwnBarlineWidensOnlyTheSystemsItsMeasuresLieIn)
{
    BuildManyPages(60);
    ReflowWholeLayout();
    struct Filled {
        int16_t first, end, stretch;
        bool operator==(const Filled&) const = default;
    };
    const auto systems = [] {
        std::vector<Filled> filled;
        for (int16_t s = 1;; ++s) {
            StaffSystemSpec spec;
            if (!spec.Load(s) || spec.mestart == 0)
                return filled;
            filled.push_back({spec.mestart, spec.mend, int16_t(spec.GetHorzPercent())});
        }
    };
    const std::vector<Filled> plain = systems();
    ASSERT_GT(plain.size(), 4u);
    // Both staves grouped over the third system's measures, with final
    // barlines of the group's own: its measures' barlines measure wider.
    GroupSpec group;
    group.startInst = 1;
    group.endInst = 2;
    group.startMeas = plain[2].first;
    group.endMeas = int16_t(plain[2].end - 1);
    group.SetNameWordBit12(true);
    group.SetNameWordBits6to9(kBarlineKindFinal);
    ASSERT_TRUE(group.Save(1, 0));
    ReflowWholeLayout();
    const std::vector<Filled> grouped = systems();
    ASSERT_GT(grouped.size(), 3u);
    EXPECT_EQ(grouped[0], plain[0]);
    EXPECT_EQ(grouped[1], plain[1]);
    EXPECT_EQ(grouped[2].first, plain[2].first);
    EXPECT_FALSE(grouped[2] == plain[2]) << "the group's barlines take room in its system";
}

}  // namespace layout_update_test
