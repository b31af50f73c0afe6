// The region edit commands: their undo texts and plug-in slots, the
// transform run inside one undo step (cancelled when it fails), the empty
// plug-in slots that leave no undo step, and the question asked before
// working on part of a measure.
#include <gtest/gtest.h>

#include "stv/measuretools/region_commands.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_document.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/undo_transaction_list.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/eregion.h"
#include "velmar/util/measure_position.h"
#include "win32/winuser.h"

namespace region_commands_test {

namespace {

int g_transformRuns = 0;
int32_t g_lastUndoText = 0;

bool CountingTransform(const EREGION&, const RegionCommandPlan& plan)
{
    ++g_transformRuns;
    g_lastUndoText = plan.undoText;
    return true;
}

bool FailingTransform(const EREGION&, const RegionCommandPlan&)
{
    ++g_transformRuns;
    return false;
}

// The number of the newest undo step of the current document.
uint32_t LastUndoStep()
{
    const UndoTransactionList* list = GetDocumentList().GetCurrentUndoList();
    return list ? list->GetLastNumber() : 0;
}

bool g_tick = false;
bool g_cancel = false;

void AnswerPartialMeasures(HWND dialog, int templateId, void*)
{
    if (templateId != kPartialMeasuresDialog)
        return;
    if (g_tick)
        CheckDlgButton(dialog, kPartialMeasuresDontAskItem, BST_CHECKED);
    SendMessageA(dialog, WM_COMMAND, WPARAM(g_cancel ? IDCANCEL : IDOK), 0);
}

class RegionCommands : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        kept = GetFullMeasWarning();
        g_transformRuns = 0;
        g_lastUndoText = 0;
    }
    void TearDown() override
    {
        SetRegionTransform(nullptr);
        StvSetModalDialogDriver(nullptr, nullptr);
        SetFullMeasWarning(kept);
        RecordAccessDocument::TearDown();
    }
    bool kept = true;
};

}  // namespace

TEST_F(RegionCommands, TheCommandTableGivesEachCommandItsUndoTextAndSlot)
{
    struct Case {
        int32_t command;
        int32_t undoText;
        bool transform;
        int32_t slot;
        int32_t pluginUndo;
    };
    const Case cases[] = {
        {12106, 5182, true, 0, 0},   {12122, 5199, true, 0, 0},   {35458, 5186, true, 0, 0},
        {62054, 5186, true, 0, 0},   {62044, 5186, true, 6, 62507}, {62042, 5186, false, 4, 65100},
        {65005, 5186, true, 7, 65002}, {65070, 5186, false, 12, 65072}, {64602, 5186, false, 0, 0},
        {99999, 5186, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const RegionCommandPlan plan = GetRegionCommandPlan(c.command);
        EXPECT_EQ(plan.undoText, c.undoText);
        EXPECT_EQ(plan.transform, c.transform);
        EXPECT_EQ(plan.pluginSlot, c.slot);
        EXPECT_EQ(plan.pluginUndoText, c.pluginUndo);
    }
    EXPECT_TRUE(GetRegionCommandPlan(12122).playback);
    EXPECT_TRUE(GetRegionCommandPlan(12122).closingPass);
    EXPECT_EQ(GetRegionCommandPlan(65005).pluginItem, 1);
}

TEST_F(RegionCommands, TheTransformRunsWithTheCommandsUndoTextAndEmptyPluginSlotsLeaveNoStep)
{
    SetRegionTransform(&CountingTransform);
    RunRegionEditCommand(12106);
    EXPECT_EQ(g_transformRuns, 1);
    EXPECT_EQ(g_lastUndoText, 5182);
    // A plug-in command without a plug-in in its slot and no transform
    // leaves the undo history as it was.
    const uint32_t before = LastUndoStep();
    RunRegionEditCommand(62042);
    RunRegionEditCommand(65070);
    EXPECT_EQ(LastUndoStep(), before);
    EXPECT_EQ(g_transformRuns, 1);
    // An empty handler runs nothing.
    RunRegionEditCommand(64602);
    EXPECT_EQ(g_transformRuns, 1);
}

TEST_F(RegionCommands, AFailedTransformIsCancelled)
{
    SetRegionTransform(&FailingTransform);
    const uint32_t before = LastUndoStep();
    RunRegionEditCommand(35458);
    EXPECT_EQ(g_transformRuns, 1);
    EXPECT_EQ(LastUndoStep(), before);
}

TEST_F(RegionCommands, PartOfAMeasureIsConfirmedAndDoNotAskTurnsTheQuestionOff)
{
    EREGION whole(0, 1, 1, 0, 1, 2, kEndOfMeasure);
    EREGION part(0, 1, 1, 512, 1, 1, 1023);
    StvSetModalDialogDriver(AnswerPartialMeasures, nullptr);
    SetFullMeasWarning(true);
    EXPECT_TRUE(ConfirmWholeMeasures(nullptr, &whole));

    g_cancel = true;
    g_tick = false;
    EXPECT_FALSE(ConfirmWholeMeasures(nullptr, &part));
    EXPECT_TRUE(GetFullMeasWarning());

    g_cancel = false;
    EXPECT_TRUE(ConfirmWholeMeasures(nullptr, &part));
    EXPECT_TRUE(GetFullMeasWarning());

    g_tick = true;
    EXPECT_TRUE(ConfirmWholeMeasures(nullptr, &part));
    EXPECT_FALSE(GetFullMeasWarning());
    // Now nothing is asked: a cancelling answer is never given.
    g_cancel = true;
    EXPECT_TRUE(ConfirmWholeMeasures(nullptr, &part));
    g_tick = false;
    g_cancel = false;
}

TEST_F(RegionCommands, TheWarningSettingsAndTheMeasureToolFlagAreKept)
{
    const bool style = GetStyleConflictWarning();
    SetStyleConflictWarning(false);
    EXPECT_FALSE(GetStyleConflictWarning());
    SetStyleConflictWarning(style);
    SetMeasureToolActive(true);
    EXPECT_TRUE(IsMeasureToolActive());
    SetMeasureToolActive(false);
    EXPECT_FALSE(IsMeasureToolActive());
}

}  // namespace region_commands_test
