// The selection utilities: one articulation on every note of a region and
// the reset of smart-shape adjustments; which entries they take, the one
// undo step each makes, and what a user break and an empty choice leave.
#include <gtest/gtest.h>

#include <vector>

#include "../../velmar/db/undo_edit_document.h"
#include "../../velmar/entry/note_pitches.h"
#include "../../velmar/entry/score_slots.h"
#include "stv/dialogs/selection_utilities.h"
#include "stv/measuretools/place_articulation.h"
#include "stv/tools/articulation_tool.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/articulation_assign.h"
#include "velmar/records/articulation_def.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/view/current_selection.h"
#include "win32/winuser.h"

namespace selection_utilities_test {

namespace {

constexpr int16_t kStaff = 1;
constexpr int16_t kDefinition = 1;

// Whether the articulation's placement measured with a device at hand.
bool MeasuredOnADevice = false;

double FixedWidth(const FONTSPEC&, uint16_t)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    MeasuredOnADevice = context && context->HasDevice();
    return 24.0;
}

class SelectionUtilities : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        keptRecording = UndoRecordingState;
        UndoRecordingState = kUndoRecordingOn;
        SetArticSymbolWidthMeasure(FixedWidth);
        MakeScoreSlots({kStaff});
        AppendCommonTimeMeasures(1);
        ArticDef definition;
        definition.efxSymbolMain = '>';
        definition.flag = 0x0060;
        ASSERT_TRUE(definition.Save(uint16_t(kDefinition)));
        // A quarter, a rest, a half and an eighth.
        TGRAF frame;
        for (int16_t duration : {int16_t(1024), int16_t(1024), int16_t(2048), int16_t(512)}) {
            TENTRY entry;
            entry.notatedDuration = duration;
            entry.flags = kEntryValid | (frame.GetEntryCount() == 1 ? 0u : kEntryIsNote);
            entry.SetNoteCount(1);
            entry.notes[0] = {DisplacementToPitchWord(2, 0), kNoteInUse | (1u << 16)};
            frame.AppendEntryCopy(entry);
        }
        frame.CalcElapsedAndDurations(0);
        SaveTGF(&frame, kStaff, 1, 0, nullptr, 0, false, false, 0);
    }
    void TearDown() override
    {
        SetArticSelectChooser(nullptr);
        SetArticSymbolWidthMeasure(nullptr);
        UndoRecordingState = keptRecording;
        UndoEditDocument::TearDown();
    }
    static EREGION Region() { return EREGION(0, kStaff, 1, 0, kStaff, 1, 0x7FFFFFFF); }
    // How many assignments each entry of the measure carries.
    static std::vector<int16_t> Counts()
    {
        TGRAF frame;
        frame.LoadLayerFrame(uint16_t(kStaff), 1, 0, true, nullptr, false, false, nullptr);
        std::vector<int16_t> out;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
            int16_t count = 0;
            ArticAssign assign;
            assign.Load(frame.GetEntry(i)->entryNumber, 0, &count);
            out.push_back(count);
        }
        return out;
    }
    static bool CanUndo()
    {
        char text[256] = {};
        return GetUndoMenuText(text, int32_t(sizeof text), 0);
    }

    int32_t keptRecording = 0;
};

}  // namespace

TEST_F(SelectionUtilities, RestsAndDurationsOutsideTheWindowGetNoneAndOneUndoStepTakesThemBack)
{
    struct Case {
        int32_t shortest;
        int32_t longest;
        std::vector<int16_t> counts;
    };
    for (const Case& c : {Case{1, 0x7FFFFFFF, {1, 0, 1, 1}}, Case{1024, 1024, {1, 0, 0, 0}},
                          Case{600, 4096, {1, 0, 1, 0}}}) {
        ArticulationApplication application;
        application.definition = kDefinition;
        application.shortest = c.shortest;
        application.longest = c.longest;
        ASSERT_TRUE(ApplyArticulationToRegion(Region(), application));
        EXPECT_EQ(Counts(), c.counts) << c.shortest << ".." << c.longest;
        ASSERT_TRUE(UndoToLevel(0));
        EXPECT_EQ(Counts(), std::vector<int16_t>(4, 0)) << "one undo step takes every assignment back";
    }
    ArticulationApplication application;
    application.definition = kDefinition;
    ASSERT_TRUE(ApplyArticulationToRegion(Region(), application));
    TGRAF frame;
    frame.LoadLayerFrame(uint16_t(kStaff), 1, 0, true, nullptr, false, false, nullptr);
    const ArticAssign assign(frame.GetEntry(0)->entryNumber, 0);
    EXPECT_EQ(assign.imrkdef, kDefinition);
    EXPECT_EQ(assign.posadder, 24) << "a symbol repeated sideways starts one space wide";
}

TEST_F(SelectionUtilities, ArticulationsArePlacedOnTheScreensDeviceWhichIsLetGoAfterwards)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    ASSERT_NE(context, nullptr);
    ASSERT_FALSE(context->HasDevice());
    // A symbol centred on the notehead is measured as it is placed.
    ArticDef centred;
    centred.efxSymbolMain = '>';
    centred.flag = kArticPlaceCentreOnNotehead;
    ASSERT_TRUE(centred.Save(uint16_t(kDefinition + 1)));
    MeasuredOnADevice = false;
    ArticulationApplication application;
    application.definition = int16_t(kDefinition + 1);
    ASSERT_TRUE(ApplyArticulationToRegion(Region(), application));
    EXPECT_TRUE(MeasuredOnADevice);
    EXPECT_FALSE(context->HasDevice());
}

TEST_F(SelectionUtilities, ABreakLeavesNoUndoStepAndNoChange)
{
    ASSERT_FALSE(CanUndo());
    ASSERT_TRUE(PostMessageA(nullptr, WM_KEYDOWN, VK_ESCAPE, 0));
    ArticulationApplication application;
    application.definition = kDefinition;
    EXPECT_FALSE(ApplyArticulationToRegion(Region(), application));
    EXPECT_EQ(Counts(), std::vector<int16_t>(4, 0));
    EXPECT_FALSE(CanUndo());
}

TEST_F(SelectionUtilities, NoChoiceOrADefinitionThatDoesNotLoadOpensNothing)
{
    SetArticSelectChooser([](HWND, int16_t, int16_t*, bool*) { return false; });
    ApplyArticulationToSelection(Region());
    EXPECT_FALSE(CanUndo());
    SetArticSelectChooser([](HWND, int16_t, int16_t* chosen, bool*) {
        *chosen = kDefinition;
        return true;
    });
    ApplyArticulationToSelection(Region());
    EXPECT_EQ(Counts(), std::vector<int16_t>({1, 0, 1, 1}));
    ArticulationApplication missing;
    missing.definition = 7;
    EXPECT_FALSE(ApplyArticulationToRegion(Region(), missing));
}

}  // namespace selection_utilities_test

namespace selection_utilities_test {

TEST_F(SelectionUtilities, ASmartShapeOnTheRegionsEntriesLosesItsAdjustmentsOnceAndASecondResetKeepsNoStep)
{
    TGRAF frame;
    frame.LoadLayerFrame(uint16_t(kStaff), 1, 0, true, nullptr, false, false, nullptr);
    SMARTSHAPE slur(kSmartShapeSlurUp, 0);
    slur.flag |= kSmartShapeNotMeasureAttached;
    slur.SetLeftEnd(SsEndPt{kStaff, 1, frame.GetEntry(0)->entryNumber});
    slur.SetRightEnd(SsEndPt{kStaff, 1, frame.GetEntry(2)->entryNumber});
    slur.fullCtlPtAdj.y1offset = 40;
    slur.fullCtlPtAdj.flag |= kSmartShapeAdjUserSet;
    const uint16_t id = slur.CreateWithMarks();
    ASSERT_NE(id, 0);
    ASSERT_FALSE(CanUndo());

    ASSERT_TRUE(ResetSmartShapeAdjustmentsInRegion(Region()));
    SMARTSHAPE reset;
    ASSERT_TRUE(reset.Load(id));
    EXPECT_TRUE(reset.fullCtlPtAdj.IsZero());
    ASSERT_TRUE(ResetSmartShapeAdjustmentsInRegion(Region()));
    ASSERT_TRUE(UndoToLevel(0));
    SMARTSHAPE back;
    ASSERT_TRUE(back.Load(id));
    EXPECT_EQ(back.fullCtlPtAdj.y1offset, 40) << "the second reset changed nothing and left no step of its own";
    EXPECT_FALSE(CanUndo());
}

TEST_F(SelectionUtilities, TheEditMenuCommandsRunTheUtilitiesOverTheCurrentSelectionOnly)
{
    SetArticSelectChooser([](HWND, int16_t, int16_t* chosen, bool*) {
        *chosen = kDefinition;
        return true;
    });
    EREGION none;
    none.Clear();
    SetCurERegionForPart(none, 0);
    EXPECT_FALSE(CanRunSelectionUtility(kCommandApplyArticulation));
    EXPECT_FALSE(RunSelectionUtility(kCommandApplyArticulation)) << "nothing selected";
    EXPECT_EQ(Counts(), std::vector<int16_t>(4, 0));

    const EREGION firstHalf(0, kStaff, 1, 0, kStaff, 1, 2047);
    SetCurERegionForPart(firstHalf, 0);
    EXPECT_FALSE(CanRunSelectionUtility(12106)) << "another command";
    EXPECT_TRUE(CanRunSelectionUtility(kCommandResetSmartShapes));
    ASSERT_TRUE(RunSelectionUtility(kCommandApplyArticulation));
    EXPECT_EQ(Counts(), std::vector<int16_t>({1, 0, 0, 0})) << "only the entries the selection starts";
    SetCurERegionForPart(none, 0);
}

}  // namespace selection_utilities_test
