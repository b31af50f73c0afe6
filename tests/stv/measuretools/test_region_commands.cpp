// The region edit commands: their undo texts and plug-in slots, the
// transform run inside one undo step (cancelled when it fails), the empty
// plug-in slots that leave no undo step, and the question asked before
// working on part of a measure.
#include <gtest/gtest.h>

#include <vector>

#include "stv/measuretools/region_command_dialogs.h"
#include "stv/measuretools/region_commands.h"
#include "stv/tools/region_option_passes.h"
#include "stv/tools/stv_track_mouse.h"
#include "velmar/db/record_access.h"
#include "velmar/entry/note_pitches.h"
#include "velmar/entry/score_slots.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/db/record_access_document.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/undo_transaction_list.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/app_globals.h"
#include "velmar/view/current_selection.h"
#include "velmar/maps/item_selection_flags.h"
#include "velmar/records/eregion.h"
#include "velmar/records/measure_position.h"
#include "win32/winuser.h"

namespace region_commands_test {

namespace {

// Checks the region edit commands at two levels: the plan that GetRegionCommandPlan gives for a
// command number, and what RunRegionEditCommand then does with the current selection. Small
// transforms installed through SetRegionTransform count their runs and record the plan they
// receive, so a test can see what a dialog added to it. Dialogs are answered by a driver callback
// that reads its answers from file globals, which must be set before the command runs. Whether a
// command left an undo step is judged by comparing the newest step number before and after.
int g_transformRuns = 0;
int32_t g_lastUndoText = 0;

// Returning true reports success; the undo text is taken from the plan as it stands once the
// dialogs have had their say.
bool CountingTransform(const EREGION&, const RegionCommandPlan& plan)
{
    ++g_transformRuns;
    g_lastUndoText = plan.undoText;
    return true;
}

RegionCommandPlan g_lastPlan;

// Copies the whole plan, because it arrives by reference and the tests look at it after the
// command has returned.
bool RecordingTransform(const EREGION&, const RegionCommandPlan& plan)
{
    ++g_transformRuns;
    g_lastUndoText = plan.undoText;
    g_lastPlan = plan;
    return true;
}

// Counts its run before failing, so a test can tell a transform that failed from one that was not
// called.
bool FailingTransform(const EREGION&, const RegionCommandPlan&)
{
    ++g_transformRuns;
    return false;
}

// The number of the newest undo step of the current document.
uint32_t LastUndoStep()
{
    // Without a current undo list the answer is 0, so a before and after comparison still works.
    const UndoTransactionList* list = GetDocumentList().GetCurrentUndoList();
    return list ? list->GetLastNumber() : 0;
}

// The fixture does not reset these two answers, so a test that changes them has to set them back
// itself.
bool g_tick = false;
bool g_cancel = false;

void AnswerPartialMeasures(HWND dialog, int templateId, void*)
{
    if (templateId != kPartialMeasuresDialog)
        return;
    // The box is ticked before the button message, since OK or Cancel ends the dialog.
    if (g_tick)
        CheckDlgButton(dialog, kPartialMeasuresDontAskItem, BST_CHECKED);
    SendMessageA(dialog, WM_COMMAND, WPARAM(g_cancel ? IDCANCEL : IDOK), 0);
}

class RegionCommands : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        // Loads the resource library only when no earlier test has left it loaded.
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        kept = GetFullMeasWarning();
        g_transformRuns = 0;
        g_lastUndoText = 0;
    }
    void TearDown() override
    {
        // A null transform brings back the built-in one, so a recording or failing transform does
        // not leak into the next test.
        SetRegionTransform(nullptr);
        StvSetModalDialogDriver(nullptr, nullptr);
        // The partial measures test can switch this setting off, so the value read in SetUp is
        // written back.
        SetFullMeasWarning(kept);
        RecordAccessDocument::TearDown();
    }
    bool kept = true;
};

// The answers the dialog driver gives: which layer boxes to tick and which
// destination to pick, the transposition combo index, the nudge field text.
struct DialogScript {
    bool cancel = false;
    // The value -1 ticks nothing, which drives the path where OK is refused.
    int tickLayer = -1;         // 0-3
    int destinationIndex = -1;  // combo index
    // Combo indexes count from 0 while the interval items count from 1, so item 8 is index 7. With
    // -1 the dialog is confirmed as it opened.
    int transposeIndex = -1;    // combo index in the mode shown
    bool chromatic = false;
    bool down = false;
    const char* nudgeText = nullptr;
    bool toggleInvert = false;
    const char* otherText = nullptr;
    const char* alterationText = nullptr;
    int otherShown = 0;
    bool alterationEnabled = false;
    // Seen when the dialog opened.
    LRESULT shownIndex = -2;
    bool shownDown = false;
    bool shownMove = false;
    int opened = 0;
};
DialogScript g_script;

// Called for each dialog that opens, so it can be entered again for the other interval dialog
// while the transposition dialog is still up. The shown values are read before anything is
// changed, which lets a test check both the opening state and the result of its answers.
void DriveRegionDialogs(HWND dialog, int templateId, void*)
{
    ++g_script.opened;
    // Cancel comes before the template is looked at, so the other fields of the script have no
    // effect then.
    if (g_script.cancel) {
        SendMessageA(dialog, WM_COMMAND, WPARAM(IDCANCEL), 0);
        return;
    }
    if (templateId == kLayerMoverDialog) {
        g_script.shownMove = IsDlgButtonChecked(dialog, kLayerMoverMoveRadio) == BST_CHECKED;
        // Each layer has two consecutive items, the check box and then its destination combo.
        // Layer 1 uses offsets 0 and 1, layer 3 uses 4 and 5; here the combo of layer 1 is read.
        g_script.shownIndex = SendDlgItemMessageA(dialog, kLayerMoverFirstCheck + 1, CB_GETCURSEL, 0, 0);
        if (g_script.tickLayer >= 0) {
            CheckDlgButton(dialog, kLayerMoverFirstCheck + 2 * g_script.tickLayer, BST_CHECKED);
            if (g_script.destinationIndex >= 0)
                SendDlgItemMessageA(dialog, kLayerMoverFirstCheck + 1 + 2 * g_script.tickLayer, CB_SETCURSEL,
                                    WPARAM(g_script.destinationIndex), 0);
        }
        SendMessageA(dialog, WM_COMMAND, WPARAM(IDOK), 0);
        // Nothing ticked keeps the dialog open: give up.
        if (g_script.tickLayer < 0)
            SendMessageA(dialog, WM_COMMAND, WPARAM(IDCANCEL), 0);
    } else if (templateId == kTranspositionDialog) {
        // The dialog has one combo for each mode, so the checked radio decides which of them holds
        // the opening index.
        const bool chromaticShown = IsDlgButtonChecked(dialog, kTransposeChromaticRadio) == BST_CHECKED;
        g_script.shownIndex = SendDlgItemMessageA(
            dialog, chromaticShown ? kTransposeChromaticCombo : kTransposeDiatonicCombo, CB_GETCURSEL, 0, 0);
        g_script.shownDown = IsDlgButtonChecked(dialog, kTransposeDownRadio) == BST_CHECKED;
        if (g_script.transposeIndex >= 0) {
            const int radio = g_script.chromatic ? kTransposeChromaticRadio : kTransposeDiatonicRadio;
            // The radio is sent as a command so that the dialog's own handler switches the mode
            // before the combo of that mode is set.
            SendMessageA(dialog, WM_COMMAND, WPARAM(radio), 0);
            const int combo = g_script.chromatic ? kTransposeChromaticCombo : kTransposeDiatonicCombo;
            SendDlgItemMessageA(dialog, combo, CB_SETCURSEL, WPARAM(g_script.transposeIndex), 0);
            // CB_SETCURSEL does not make a combo notify its parent, so the selection change is
            // sent by hand.
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), 0);
            SendMessageA(dialog, WM_COMMAND, WPARAM(g_script.down ? kTransposeDownRadio : kTransposeUpRadio), 0);
        }
        SendMessageA(dialog, WM_COMMAND, WPARAM(IDOK), 0);
    } else if (templateId == kOtherIntervalDialog) {
        // Read as a signed number, since downward intervals are shown as negative.
        g_script.otherShown = GetDlgItemInt(dialog, kOtherIntervalField, nullptr, TRUE);
        g_script.alterationEnabled = IsWindowEnabled(GetDlgItem(dialog, kOtherAlterationField)) != FALSE;
        if (g_script.otherText)
            SetDlgItemTextA(dialog, kOtherIntervalField, g_script.otherText);
        if (g_script.alterationText)
            SetDlgItemTextA(dialog, kOtherAlterationField, g_script.alterationText);
        SendMessageA(dialog, WM_COMMAND, WPARAM(IDOK), 0);
    } else if (templateId == kNudgeOptionsDialog) {
        if (g_script.nudgeText)
            SetDlgItemTextA(dialog, kNudgeStepField, g_script.nudgeText);
        if (g_script.toggleInvert) {
            // Flips whatever state the box opened with, so the script needs no knowledge of the
            // current setting.
            const bool on = IsDlgButtonChecked(dialog, kNudgeInvertCheck) == BST_CHECKED;
            CheckDlgButton(dialog, kNudgeInvertCheck, on ? BST_UNCHECKED : BST_CHECKED);
        }
        SendMessageA(dialog, WM_COMMAND, WPARAM(IDOK), 0);
    }
}

class RegionCommandDialogs : public RegionCommands {
protected:
    void SetUp() override
    {
        // The base fixture goes first; it resets the counters and loads the resources that the
        // dialogs are built from.
        RegionCommands::SetUp();
        g_script = DialogScript{};
        g_lastPlan = RegionCommandPlan{};
        StvSetModalDialogDriver(DriveRegionDialogs, nullptr);
        StvClearMessageBoxLog();
        // Tests in this fixture get the recording transform by default; one that needs real notes
        // to move has to clear it.
        SetRegionTransform(&RecordingTransform);
        keptOption = GetRegionTransformOption();
    }
    void TearDown() override
    {
        // The layer mover and notation tests change this option and these hooks, so they are put
        // back before the base fixture takes down the document.
        SetRegionTransformOption(keptOption);
        SetPercussionNotationChange(nullptr);
        SetStaffNotationChange(nullptr);
        StvClearMessageBoxScript();
        RegionCommands::TearDown();
    }
    uint8_t keptOption = 0;
};

int g_notationChanges = 0;
int16_t g_notationStart = 0;

// Serves both notation hooks, so one counter covers the two. The start measure shows which region
// was handed over.
bool CountNotationChange(const EREGION& region)
{
    ++g_notationChanges;
    g_notationStart = region.GetStartMeas();
    return true;
}

}  // namespace

TEST_F(RegionCommands, TheSelectionServicesOfTheTableRunBeforeOrInsteadOfTheTransform)
{
    struct Case {
        int32_t command;
        RegionPreStep step;
        bool transform;
        int32_t slot;
        int32_t pluginUndo;
    };
    // Slot 0 means that no plug-in is involved. The undo text is the default in each row because
    // the plan is read before any dialog has run; the layer mover, for example, sets its own text
    // later.
    const Case cases[] = {
        {35426, RegionPreStep::ClearSelection, true, 0, 0},
        {35496, RegionPreStep::ClearSelection, true, 0, 0},
        {35430, RegionPreStep::PercussionNotation, false, 0, 0},
        {35466, RegionPreStep::LayerMover, true, 0, 0},
        {62069, RegionPreStep::LayerMover, true, 0, 0},
        {35474, RegionPreStep::Transposition, true, 0, 0},
        {62048, RegionPreStep::Transposition, true, 0, 0},
        {62045, RegionPreStep::StaffNotation, false, 0, 0},
        {62046, RegionPreStep::FillShortMeasures, false, 0, 0},
        {62306, RegionPreStep::None, false, 8, kUndoInternalPlugin8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const RegionCommandPlan plan = GetRegionCommandPlan(c.command);
        EXPECT_TRUE(plan.known);
        EXPECT_EQ(plan.preStep, c.step);
        EXPECT_EQ(plan.transform, c.transform);
        EXPECT_EQ(plan.pluginSlot, c.slot);
        EXPECT_EQ(plan.pluginUndoText, c.pluginUndo);
        EXPECT_EQ(plan.undoText, kRegionTransformDefaultUndoText);
    }
}

TEST_F(RegionCommands, TheDefaultTransformFailsOnAnEmptySelectionAndLeavesNoStep)
{
    // No transform is installed in this test, so the built-in one runs, finds nothing selected and
    // fails. Both commands must then leave the newest undo number as it was.
    ClearCurERegion();
    const uint32_t before = LastUndoStep();
    RunRegionEditCommand(35458);
    RunRegionEditCommand(12106);
    EXPECT_EQ(LastUndoStep(), before);
    ItemSelectionFlags block;
    EXPECT_FALSE(ApplyRegionTransform(EREGION(), block, false, 0, nullptr, nullptr));
}

TEST_F(RegionCommands, ThePlanFillsTheTransformBlock)
{
    ItemSelectionFlags block;
    RegionCommandPlan spacing = GetRegionCommandPlan(12106);
    // The same block is used for three plans in a row, so a value left over from the spacing plan
    // would show up in the closing one.
    PrepareRegionTransformBlock(spacing, block);
    EXPECT_EQ(block.options[kRegionOptionSpacingMode], 2);
    EXPECT_EQ(block.options[kRegionOptionPostPass], 0);
    EXPECT_EQ(block.notes.entriesFlag, 0);

    RegionCommandPlan closing = GetRegionCommandPlan(12122);
    PrepareRegionTransformBlock(closing, block);
    EXPECT_EQ(block.options[kRegionOptionSpacingMode], 0) << "every block starts from Init";
    EXPECT_EQ(block.options[kRegionOptionPostPass], 1);

    RegionCommandPlan transpose = GetRegionCommandPlan(35474);
    // Filled in by hand, as the dialog would do it. The nine steps down must arrive in the
    // diatonic field while the chromatic one stays 0.
    transpose.transposition = true;
    transpose.diatonic = -9;
    transpose.transposeFlag = 1;
    PrepareRegionTransformBlock(transpose, block);
    EXPECT_EQ(block.notes.entriesFlag, 1);
    EXPECT_EQ(block.notes.diatonicSteps, -9);
    EXPECT_EQ(block.notes.chromatic, 0);
    EXPECT_EQ(block.notes.transposeOption, 1);
}

TEST_F(RegionCommandDialogs, TheLayerMoverSetsTheDialogFlagTheArraysAndItsUndoText)
{
    EREGION(0, 1, 1, 0, 1, 2, kEndOfMeasure).MakeCurERegion();
    // Option 1 makes the dialog open with the move radio checked, and it must still be 1 after OK.
    SetRegionTransformOption(1);
    g_script.tickLayer = 0;
    g_script.destinationIndex = 2;  // layer 1 to layer 3
    RunRegionEditCommand(35466);
    EXPECT_TRUE(g_script.shownMove) << "radio 14 shows the option";
    EXPECT_EQ(g_script.shownIndex, 1) << "layer 1 goes to layer 2 by default";
    ASSERT_EQ(g_transformRuns, 1);
    EXPECT_EQ(g_lastUndoText, kUndoLayerMover);
    EXPECT_TRUE(g_lastPlan.dialogFlag);
    // Layers count from 0 here, so layer 1 going to layer 3 is a 2 in the first place. Layers that
    // were not ticked map to themselves and have 0 in the choice array.
    const int16_t map[4] = {2, 1, 2, 3};
    const uint8_t chosen[4] = {1, 0, 0, 0};
    for (int layer = 0; layer < 4; ++layer) {
        EXPECT_EQ(g_lastPlan.layerMap[layer], map[layer]);
        EXPECT_EQ(g_lastPlan.layerChoice[layer], chosen[layer]);
    }
    EXPECT_EQ(GetRegionTransformOption(), 1);
}

TEST_F(RegionCommandDialogs, TheLayerMoverWithNothingTickedOrCancelledRunsNothing)
{
    EREGION(0, 1, 1, 0, 1, 2, kEndOfMeasure).MakeCurERegion();
    const uint32_t before = LastUndoStep();
    // The script is empty, so OK is refused with a message box and the driver then cancels. The
    // transform must not run in either way of leaving the dialog.
    RunRegionEditCommand(62069);
    EXPECT_EQ(g_transformRuns, 0);
    ASSERT_GE(StvMessageBoxLogCount(), 1) << "no layer chosen is told";
    g_script.cancel = true;
    g_script.tickLayer = 1;
    RunRegionEditCommand(35466);
    EXPECT_EQ(g_transformRuns, 0);
    EXPECT_EQ(LastUndoStep(), before);
}

TEST_F(RegionCommandDialogs, TheTranspositionDialogOpensOnTheRememberedIntervalAndChoosesTheUndoText)
{
    EREGION(0, 1, 1, 0, 1, 2, kEndOfMeasure).MakeCurERegion();
    // An octave up opens on step item 8.
    SetRememberedTransposition(true, 7, 0);
    RunRegionEditCommand(35474);
    EXPECT_EQ(g_script.shownIndex, 7);
    EXPECT_FALSE(g_script.shownDown);
    ASSERT_EQ(g_transformRuns, 1);
    EXPECT_TRUE(g_lastPlan.transposition);
    EXPECT_EQ(g_lastPlan.diatonic, 7);
    EXPECT_EQ(g_lastUndoText, kUndoTransposeDiatonic);

    // A third down and an octave comes back as it went in.
    SetRememberedTransposition(true, -9, 0);
    // Nine steps are an octave of 7 and a third of 2, so the list shows index 2 with the down
    // radio checked. Confirming without a change must give -9 again, not -2.
    RunRegionEditCommand(62048);
    EXPECT_EQ(g_script.shownIndex, 2);
    EXPECT_TRUE(g_script.shownDown);
    EXPECT_EQ(g_lastPlan.diatonic, -9);

    // Low byte -4, high byte -1: an augmented fifth down (id 16).
    SetRememberedTransposition(false, int16_t((-1 * 256) | (-4 & 0xFF)), 0);
    // The packed value is 0xFFFC: -4 steps in the low byte and -1 in the high byte. Going down
    // negates both parts of id 16, which is 4 steps with alteration 1, and id 16 sits at index 15.
    RunRegionEditCommand(35474);
    EXPECT_EQ(g_script.shownIndex, 15);
    EXPECT_TRUE(g_script.shownDown);
    EXPECT_EQ(g_lastPlan.diatonic, 0);
    EXPECT_EQ(g_lastPlan.chromatic, int16_t((-1 * 256) | (-4 & 0xFF)));
    EXPECT_EQ(g_lastUndoText, kUndoTransposeChromatic);

    // A chosen minor third up (id 8) in chromatic mode.
    g_script.chromatic = true;
    g_script.transposeIndex = 7;
    RunRegionEditCommand(35474);
    // Two steps up lowered by one half step pack to 0xFF02. The last call below finds this value
    // remembered.
    EXPECT_EQ(g_lastPlan.chromatic, int16_t((-1 * 256) | 2));

    // Cancel runs nothing and keeps the remembered interval.
    g_script = DialogScript{};
    g_script.cancel = true;
    const int runs = g_transformRuns;
    RunRegionEditCommand(35474);
    EXPECT_EQ(g_transformRuns, runs);
    // Starts at 1 to show that a cancelled dialog still writes its outputs: the remembered
    // interval is chromatic, so diatonic becomes 0 and chromatic gets the packed value.
    int16_t diatonic = 1;
    int16_t chromatic = 0;
    g_script.cancel = true;
    EXPECT_FALSE(AskTranspositionOptions(nullptr, &diatonic, &chromatic, nullptr));
    EXPECT_EQ(diatonic, 0);
    EXPECT_EQ(chromatic, int16_t((-1 * 256) | 2));
}

TEST_F(RegionCommandDialogs, TheOtherIntervalDialogCountsFromOneAndTypedZeroIsAStepDown)
{
    struct Case {
        int16_t steps;
        const char* typed;
        int shown;
        int16_t result;
    };
    // The field counts the starting note as 1, so 2 steps show as 3 and -3 steps as -4. Typed
    // numbers go back the same way: 5 gives 4 and -9 gives -8. Zero is no interval in this
    // counting and is taken as one step down.
    const Case cases[] = {{0, "0", 1, -1}, {2, "5", 3, 4}, {-3, "-2", -4, -1}, {9, "-9", 10, -8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        int16_t steps = c.steps;
        g_script.otherText = c.typed;
        // With a null alteration pointer the alteration field must be disabled.
        ASSERT_TRUE(OtherIntervalDialog(nullptr, &steps, nullptr));
        EXPECT_EQ(g_script.otherShown, c.shown);
        EXPECT_FALSE(g_script.alterationEnabled) << "no alteration asked";
        EXPECT_EQ(steps, c.result);
    }
    // Chosen as item 27 of the chromatic list: a ninth and a half step.
    EREGION(0, 1, 1, 0, 1, 2, kEndOfMeasure).MakeCurERegion();
    SetRememberedTransposition(false, 0, 0);
    g_script.chromatic = true;
    // The last item stands for a free interval, and choosing it brings up the second dialog, which
    // the same script answers.
    g_script.transposeIndex = kChromaticOtherItem - 1;
    g_script.otherText = "9";
    g_script.alterationText = "1";
    RunRegionEditCommand(35474);
    EXPECT_TRUE(g_script.alterationEnabled);
    ASSERT_EQ(g_transformRuns, 1);
    // A ninth is 8 steps and goes into the low byte, the half step into the high byte, which makes
    // 0x0108.
    EXPECT_EQ(g_lastPlan.chromatic, int16_t((1 << 8) | 8));
}

TEST_F(RegionCommandDialogs, ATranspositionMovesThePitchedNotesOfTheRegionAndOnlyThose)
{
    MakeScoreSlots({1});
    AppendCommonTimeMeasures(2);
    constexpr int16_t kStart = 2;  // E above middle C
    for (int16_t measure = 1; measure <= 2; ++measure) {
        // Four entries of 1024 fill a common time measure. Both measures get the same notes, so
        // the second one serves as the comparison.
        TGRAF frame;
        for (int i = 0; i < 4; ++i) {
            TENTRY entry;
            entry.notatedDuration = 1024;
            entry.flags = kEntryValid | kEntryIsNote;
            entry.SetNoteCount(1);
            entry.notes[0] = {DisplacementToPitchWord(kStart, 0), kNoteInUse | (1u << 16)};
            frame.AppendEntryCopy(entry);
        }
        SaveTGF(&frame, 1, measure, 0, nullptr, 0, false, false, 0);
    }
    // Loads the frame again from the document, so the check sees what the command saved and not
    // the frame built above.
    const auto displacements = [](int16_t measure) {
        TGRAF frame;
        frame.LoadLayerFrame(1, uint16_t(measure), 0, true, nullptr, false, false, nullptr);
        std::vector<int16_t> out;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
            out.push_back(PitchOf(frame.GetEntry(i)->notes[0].pitchWord).displacement);
        return out;
    };
    // Takes out the recording transform of the fixture so that the built-in one really moves the
    // notes.
    SetRegionTransform(nullptr);
    // The region ends with measure 1, which leaves measure 2 outside it.
    EREGION(0, 1, 1, 0, 1, 1, kEndOfMeasure).MakeCurERegion();
    // A third up: two steps.
    SetRememberedTransposition(true, 2, 0);
    // The dialog opens on the remembered two steps and the script merely confirms it, so the
    // displacement goes from 2 to 4.
    RunRegionEditCommand(35474);
    EXPECT_EQ(displacements(1), std::vector<int16_t>(4, kStart + 2));
    EXPECT_EQ(displacements(2), std::vector<int16_t>(4, kStart)) << "outside the region nothing moves";
}

TEST_F(RegionCommands, TheChromaticIntervalTableAnswersIdsBothWays)
{
    struct Case {
        int16_t steps;
        int16_t alteration;
        int32_t id;
    };
    // Ids 1 to 26 stand for listed intervals. Three steps with alteration 2, or any step below
    // zero such as -1, have no entry and fall to 27, the item for other intervals.
    const Case cases[] = {{0, 0, 1}, {1, -2, 3}, {3, 0, 12}, {4, 1, 16}, {7, 0, 26}, {3, 2, 27}, {-1, 0, 27}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(ChromaticIntervalId(c.steps, c.alteration), c.id);
        // Id 27 covers many intervals and cannot be turned back into one, so it is left out here
        // and checked below, where it gives 0 steps and overwrites the alteration with 0.
        if (c.id != kChromaticOtherItem) {
            int16_t alteration = 99;
            EXPECT_EQ(ChromaticIntervalFromId(c.id, &alteration), c.steps);
            EXPECT_EQ(alteration, c.alteration);
        }
    }
    int16_t alteration = 5;
    EXPECT_EQ(ChromaticIntervalFromId(27, &alteration), 0);
    EXPECT_EQ(alteration, 0);
}

TEST_F(RegionCommandDialogs, TheNudgeOptionsChangeOnlyOnOK)
{
    // Both settings outlive the document and the fixture does not keep them, so the test restores
    // them at its end.
    const int32_t keptStep = GetNudgeStep();
    const bool keptInvert = GetInvertShiftConstraint();
    SetNudgeStep(64 * 24);
    SetInvertShiftConstraint(false);

    g_script.nudgeText = "1i";
    g_script.toggleInvert = true;
    EXPECT_TRUE(RunNudgeOptionsDialog(nullptr));
    // One inch is 288 units and the step is stored in 64ths of a unit, so the typed 1i becomes
    // 18432.
    EXPECT_EQ(GetNudgeStep(), 288 * 64);
    EXPECT_TRUE(GetInvertShiftConstraint());
    // Compared with the real state of the Shift key, so the check holds whether or not the key is
    // down while the tests run.
    EXPECT_TRUE(IsShiftConstraint(2) != (GetKeyState(VK_SHIFT) < 0)) << "the inversion reaches the tracking";

    g_script.cancel = true;
    g_script.nudgeText = "3i";
    EXPECT_FALSE(RunNudgeOptionsDialog(nullptr));
    EXPECT_EQ(GetNudgeStep(), 288 * 64);
    EXPECT_TRUE(GetInvertShiftConstraint());

    SetNudgeStep(keptStep);
    SetInvertShiftConstraint(keptInvert);
}

TEST_F(RegionCommandDialogs, TheNotationChangesAndPluginEightTakeTheSelectionWithoutTheTransform)
{
    // Starts at measure 2 rather than 1, so the start measure recorded by the hook shows that the
    // current selection was passed on.
    EREGION(0, 1, 2, 0, 1, 3, kEndOfMeasure).MakeCurERegion();
    g_notationChanges = 0;
    // Nothing installed: the commands run nothing and record nothing.
    const uint32_t before = LastUndoStep();
    RunRegionEditCommand(35430);
    RunRegionEditCommand(62045);
    RunRegionEditCommand(62306);
    // Covers all three commands: two notation hooks that are not set and a plug-in slot with
    // nothing in it.
    EXPECT_EQ(LastUndoStep(), before) << "an empty slot 8 leaves no undo step";
    EXPECT_EQ(g_transformRuns, 0);

    SetPercussionNotationChange(&CountNotationChange);
    SetStaffNotationChange(&CountNotationChange);
    RunRegionEditCommand(35430);
    RunRegionEditCommand(62045);
    // One run for each of the two commands, both through the same counting function. The transform
    // is still not called, because their plans have it switched off.
    EXPECT_EQ(g_notationChanges, 2);
    EXPECT_EQ(g_notationStart, 2);
    EXPECT_EQ(g_transformRuns, 0);
}

TEST_F(RegionCommands, TheCommandTableGivesEachCommandItsUndoTextAndSlot)
{
    struct Case {
        int32_t command;
        int32_t undoText;
        bool transform;
        int32_t slot;
        int32_t pluginUndo;
    };
    // A command can have a transform and a slot together, as 62044 does, or a slot alone, as
    // 62042. The unknown number 99999 gets the default undo text with no transform and no slot,
    // the same as 64602, whose handler is empty.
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
    // Nothing is selected here, yet the installed transform runs: it is the built-in transform
    // that turns down an empty selection.
    RunRegionEditCommand(12106);
    EXPECT_EQ(g_transformRuns, 1);
    EXPECT_EQ(g_lastUndoText, 5182);
    // A plug-in command without a plug-in in its slot and no transform
    // leaves the undo history as it was.
    const uint32_t before = LastUndoStep();
    // These two have a slot but no transform, so with empty slots there is nothing to record, and
    // the run count stays at 1.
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
    // The count shows that the transform was reached, so the unchanged undo number comes from
    // cancelling the step and not from skipping the command.
    EXPECT_EQ(g_transformRuns, 1);
    EXPECT_EQ(LastUndoStep(), before);
}

TEST_F(RegionCommands, PartOfAMeasureIsConfirmedAndDoNotAskTurnsTheQuestionOff)
{
    EREGION whole(0, 1, 1, 0, 1, 2, kEndOfMeasure);
    // Covers measure 1 from 512 to 1023, so it neither starts at the beginning nor reaches the end
    // of the measure.
    EREGION part(0, 1, 1, 512, 1, 1, 1023);
    StvSetModalDialogDriver(AnswerPartialMeasures, nullptr);
    SetFullMeasWarning(true);
    EXPECT_TRUE(ConfirmWholeMeasures(nullptr, &whole));

    g_cancel = true;
    g_tick = false;
    // Cancelling refuses the command but must leave the question switched on for the next time.
    EXPECT_FALSE(ConfirmWholeMeasures(nullptr, &part));
    EXPECT_TRUE(GetFullMeasWarning());

    g_cancel = false;
    EXPECT_TRUE(ConfirmWholeMeasures(nullptr, &part));
    EXPECT_TRUE(GetFullMeasWarning());

    g_tick = true;
    // OK with the box ticked agrees and also turns the warning off, while the plain OK before it
    // left the warning on.
    EXPECT_TRUE(ConfirmWholeMeasures(nullptr, &part));
    EXPECT_FALSE(GetFullMeasWarning());
    // Now nothing is asked: a cancelling answer is never given.
    g_cancel = true;
    // The driver would cancel any dialog now, so a true answer proves that none was opened.
    EXPECT_TRUE(ConfirmWholeMeasures(nullptr, &part));
    g_tick = false;
    g_cancel = false;
}

TEST_F(RegionCommands, TheWarningSettingsAndTheMeasureToolFlagAreKept)
{
    // This setting is not covered by the fixture, so its value is put back within the test. The
    // tool flag is simply left false.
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
