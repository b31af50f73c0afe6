#include <gtest/gtest.h>

#include "laid_out_measures.h"
#include "layout_document.h"
#include "velmar/measuredraw/freeze_measures.h"
#include "velmar/options/page_format.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measuredraw/page_drawer.h"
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
