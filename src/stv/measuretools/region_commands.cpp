/*
 * Turns a menu command number into a plan and carries that plan out on the current selection. A
 * plan may name a plug-in slot, a pre-step, a transform or none of these. They run in that order,
 * and a pre-step's dialog can fill in the plan or stop the command. The transform is reached
 * through a replaceable function pointer and runs inside one undo step, with the views refreshed
 * after that step has closed. The pointers, the transform option and the tool flag are globals
 * that last from one command to the next.
 */
#include "stv/measuretools/region_commands.h"

#include "stv/measuretools/region_command_dialogs.h"
#include "stv/tools/edit_select_tool.h"
#include "stv/tools/region_option_passes.h"
#include "velmar/measures/frame_filling.h"
#include "velmar/maps/item_selection_flags.h"
#include "velmar/view/cell_redraw.h"

#include "velmar/db/undo_edit.h"
#include "velmar/records/mspec.h"
#include "velmar/playback/playback_refresh.h"
#include "velmar/plugins/internal_plugins.h"
#include "velmar/services/view_services.h"
#include "velmar/settings/settings_access.h"
#include "velmar/text/lyric_smart_shapes.h"
#include "velmar/view/current_selection.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/records/eregion.h"
#include "win32/winuser.h"

namespace {

constexpr SettingID kSettingFullMeasWarning = MakeSettingID(kSettingsSectionSettings, 325);
constexpr SettingID kSettingStyleConflictWarning = MakeSettingID(kSettingsSectionSettings, 327);

// Declared ahead of its body because the initializer of g_regionTransform below takes its address.
bool DefaultRegionTransform(const EREGION& region, const RegionCommandPlan& plan);

// Never null: SetRegionTransform puts the default in place of null, so RunRegionEditCommand calls
// through it without a test.
RegionTransform g_regionTransform = &DefaultRegionTransform;
// This pointer and the next stay null until a setter installs a function, so RunPreStep tests them
// before each call.
RegionNotationChange g_percussionNotationChange = nullptr;
RegionNotationChange g_staffNotationChange = nullptr;
bool g_measureToolActive = false;
// RunPreStep stores the layer mover's answer here, so the dialog next opens with the choice last
// confirmed.
uint8_t g_transformOption = 0;

// The block is built afresh for each run, so no setting of one command carries over into the next.
bool DefaultRegionTransform(const EREGION& region, const RegionCommandPlan& plan)
{
    ItemSelectionFlags block;
    PrepareRegionTransformBlock(plan, block);
    return ApplyRegionTransform(region, block, plan.dialogFlag, GetRegionTransformOption(), plan.layerMap,
                                plan.layerChoice);
}

// The undo text keeps its default here; the two dialog pre-steps replace it once they are
// confirmed.
RegionCommandPlan PreStep(RegionPreStep step, bool transform)
{
    RegionCommandPlan plan;
    plan.known = true;
    plan.preStep = step;
    plan.transform = transform;
    return plan;
}

// Runs what the command does before the transform; false when a dialog
// was cancelled, so nothing more runs.
bool RunPreStep(RegionCommandPlan& plan, const EREGION& region)
{
    switch (plan.preStep) {
    case RegionPreStep::None:
        return true;
    case RegionPreStep::ClearSelection:
        ClearRegionContents(region);
        return true;
    case RegionPreStep::PercussionNotation:
        // The change function's own result is ignored: the pre-step counts as done even when
        // nothing is installed or the region is empty.
        if (g_percussionNotationChange && !region.IsVelmarRegionEmpty())
            g_percussionNotationChange(region);
        return true;
    case RegionPreStep::StaffNotation:
        if (g_staffNotationChange && !region.IsVelmarRegionEmpty())
            g_staffNotationChange(region);
        return true;
    case RegionPreStep::LayerMover: {
        // The dialog works on a copy, so a cancelled dialog leaves the remembered option
        // untouched. The map and the choices go straight into the plan, which the caller drops on
        // false.
        uint8_t option = GetRegionTransformOption();
        if (!AskRegionTransformValues(nullptr, plan.layerMap, plan.layerChoice, &option))
            return false;
        SetRegionTransformOption(option);
        // Without this flag the layer arrays would still reach ApplyRegionOptions, but not as a
        // confirmed layer move or copy.
        plan.dialogFlag = true;
        plan.undoText = kUndoLayerMover;
        return true;
    }
    case RegionPreStep::Transposition: {
        int16_t diatonic = 0;
        int16_t chromatic = 0;
        uint8_t flag = 0;
        if (!AskTranspositionOptions(nullptr, &diatonic, &chromatic, &flag))
            return false;
        plan.transposition = true;
        plan.diatonic = diatonic;
        plan.chromatic = chromatic;
        plan.transposeFlag = flag;
        // The text follows the diatonic value alone: diatonic 2 gives 5183, while diatonic 0 with
        // chromatic 3 gives 5184.
        plan.undoText = diatonic != 0 ? kUndoTransposeDiatonic : kUndoTransposeChromatic;
        return true;
    }
    case RegionPreStep::FillShortMeasures:
        // The cells are redrawn only when the fill answers true. No transform follows in this
        // command's plan, so the refresh at the end of RunRegionEditCommand isn't reached.
        if (!region.IsVelmarRegionEmpty() && FillShortMeasures(region, false))
            RedrawRegionCells(region);
        return true;
    }
    return true;
}

RegionCommandPlan Transform(int32_t undoText)
{
    RegionCommandPlan plan;
    plan.known = true;
    plan.transform = true;
    plan.undoText = undoText;
    return plan;
}

// The undo text given here belongs to the plug-in's own step. If a transform follows, it opens a
// second step under the default text, so the user undoes the two separately.
RegionCommandPlan Plugin(int32_t slot, int32_t undoText, bool transformAfter, int32_t item = 0)
{
    RegionCommandPlan plan;
    plan.known = true;
    plan.pluginSlot = slot;
    plan.pluginItem = item;
    plan.pluginUndoText = undoText;
    plan.transform = transformAfter;
    return plan;
}

// A known plan without work, which callers of GetRegionCommandPlan can tell from the unknown plan
// of a number outside the table.
RegionCommandPlan Nothing()
{
    RegionCommandPlan plan;
    plan.known = true;
    return plan;
}

// The commands whose handlers are empty in this system.
bool IsEmptyHandler(int32_t command)
{
    switch (command) {
    case 53182: case 64602: case 64603: case 64604: case 64605: case 64607: case 64608: case 64617:
        return true;
    default:
        return false;
    }
}

// Runs an internal plug-in slot in its own undo step; an empty slot leaves
// an empty step, which is dropped.
void RunPluginStep(const RegionCommandPlan& plan)
{
    StartUndoEdit(plan.pluginUndoText, 0, 0, nullptr, 0, nullptr);
    InvokeInternalPlugin(plan.pluginSlot, int16_t(plan.pluginItem), nullptr);
    // Closed before RunRegionEditCommand opens the transform's step, so the two steps follow each
    // other and don't nest.
    EndUndoEdit(0, 0);
}

// Written only on OK; after Cancel it still holds false.
struct PartialMeasuresAnswer {
    bool dontAsk = false;
};

INT_PTR PartialMeasuresProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* answer = static_cast<PartialMeasuresAnswer*>(userData);
    // TRUE lets Windows give the focus to the dialog's first control.
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message != WM_COMMAND || !answer)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        // Read before the dialog is ended, while its check box can still be asked.
        answer->dontAsk = IsDlgButtonChecked(dialog, kPartialMeasuresDontAskItem) == BST_CHECKED;
        EndDialogBool(dialog, 1);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

// Only looks the command up and changes nothing, so it may be called just to inspect a command.
// Numbers that share a case get identical plans.
RegionCommandPlan GetRegionCommandPlan(int32_t command)
{
    switch (command) {
    case 12106:
        return Transform(5182);
    case 12122: {
        RegionCommandPlan plan = Transform(5199);
        plan.closingPass = true;
        plan.playback = true;
        return plan;
    }
    case 35402: case 62044:
        return Plugin(6, 62507, true);
    case 35403: case 62043:
        return Plugin(5, 62508, false);
    case 35404: case 62042:
        return Plugin(4, 65100, false);
    case 35426: case 35496:
        return PreStep(RegionPreStep::ClearSelection, true);
    case 35430:
        return PreStep(RegionPreStep::PercussionNotation, false);
    case 35466: case 62069:
        return PreStep(RegionPreStep::LayerMover, true);
    case 35474: case 62048:
        return PreStep(RegionPreStep::Transposition, true);
    case 62045:
        return PreStep(RegionPreStep::StaffNotation, false);
    case 62046:
        return PreStep(RegionPreStep::FillShortMeasures, false);
    case 62306:
        return Plugin(8, kUndoInternalPlugin8, false);
    case 35458: case 53181: case 62053: case 62054: case 64609: case 64618: case 64621: case 53104:
        return Transform(kRegionTransformDefaultUndoText);
    case 62001: case 62301:
        return Plugin(9, 62509, false);
    case 65004: case 65180:
        return Plugin(7, 65001, true);
    // Same slot as the row above; only the item differs, 1 here against the default 0 there.
    case 65005: case 65190:
        return Plugin(7, 65002, true, 1);
    case 65060: case 65061:
        return Plugin(11, 65062, false);
    case 65070: case 65071:
        return Plugin(12, 65072, false);
    default:
        break;
    }
    if (IsEmptyHandler(command))
        return Nothing();
    // The default plan has `known` false, and RunRegionEditCommand stops on it before it reads the
    // selection.
    return RegionCommandPlan{};
}

void PrepareRegionTransformBlock(const RegionCommandPlan& plan, ItemSelectionFlags& block)
{
    block.Init();
    // The plan doesn't carry its command number, so the spacing command is recognised by its undo
    // text. 5182 here and in GetRegionCommandPlan must change together.
    if (plan.undoText == 5182)
        block.options[kRegionOptionSpacingMode] = 2;
    if (plan.closingPass)
        block.options[kRegionOptionPostPass] = 1;
    if (plan.transposition) {
        block.notes.entriesFlag = 1;
        block.notes.diatonicSteps = plan.diatonic;
        block.notes.chromatic = plan.chromatic;
        block.notes.transposeOption = plan.transposeFlag;
    }
}

bool ApplyRegionTransform(const EREGION& region, ItemSelectionFlags& block, bool dialogFlag, uint8_t option,
                          const int16_t* layerMap, const uint8_t* layerChoice)
{
    if (region.IsVelmarRegionEmpty())
        return false;
    return ApplyRegionOptions(region, block, dialogFlag, option != 0, layerMap, layerChoice);
}

void SetRegionTransform(RegionTransform transform)
{
    g_regionTransform = transform ? transform : &DefaultRegionTransform;
}

uint8_t GetRegionTransformOption()
{
    return g_transformOption;
}

void SetRegionTransformOption(uint8_t option)
{
    g_transformOption = option;
}

void SetPercussionNotationChange(RegionNotationChange change)
{
    g_percussionNotationChange = change;
}

void SetStaffNotationChange(RegionNotationChange change)
{
    g_staffNotationChange = change;
}

// A failed or cancelled stage ends the command, but steps already closed, such as a plug-in's,
// stay in the undo history.
void RunRegionEditCommand(int32_t command)
{
    RegionCommandPlan plan = GetRegionCommandPlan(command);
    if (!plan.known)
        return;
    EREGION region;
    GetCurERegion(&region, false);
    if (plan.pluginSlot != 0)
        RunPluginStep(plan);
    if (!RunPreStep(plan, region))
        return;
    if (!plan.transform)
        return;
    // What ran before may have changed the selection.
    GetCurERegion(&region, false);
    StartUndoEdit(plan.undoText, 0, 0, nullptr, 0, nullptr);
    // The default transform answers false for an empty region, so a command without a selection
    // ends in the cancel below and leaves no undo step.
    const bool done = g_regionTransform(region, plan);
    if (!done) {
        CancelUndoEdit();
        return;
    }
    // Runs before the undo step closes, so changes to the lyric shapes are undone together with
    // the transform.
    UpdateLyricSmartShapes(true, true, 0, false, false);
    if (!EndUndoEdit(0, 0))
        return;
    // A plan without `playback` refreshes all views. With it (12122), only the region's cells are
    // redrawn, and only when the playback refresh answers false.
    if (!plan.playback) {
        RefreshAfterPlaybackDataChange(0);
        UpdateDocumentViews(0);
    } else if (!RefreshAfterPlaybackDataChange(1)) {
        RedrawRegionCells(region);
    }
}

void EnableRegionPluginCommands(HMENU menu)
{
    struct Row {
        UINT command;
        int32_t slot;
        bool needsSelection;
    };
    // Each row pairs a menu command with the slot it depends on. Slot 7 serves two commands, so
    // both turn grey together when it is empty.
    static const Row rows[] = {
        {62042, 4, true}, {62043, 5, true}, {62044, 6, true}, {65004, 7, true}, {65005, 7, true},
        {62001, 9, true}, {62073, 8, false}, {65060, 11, true}, {65070, 12, true},
    };
    EREGION region;
    GetCurERegion(&region, false);
    const bool haveSelection = !region.IsVelmarRegionEmpty() && GetMeasSpecCount() > 0;
    for (const Row& row : rows) {
        const bool on = GetInternalPlugin(row.slot) != nullptr && (!row.needsSelection || haveSelection);
        // Items are found by command number, so the menu's order doesn't matter and a command the
        // menu lacks is passed over.
        EnableMenuItem(menu, row.command, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    }
}

bool ConfirmWholeMeasures(HWND window, const EREGION* region)
{
    // Declared outside the `if` because `region` may point to it until the function returns.
    EREGION current;
    if (!region) {
        GetCurERegion(&current, false);
        region = &current;
    }
    // The cheap tests come first: the dialog appears only for a partial region with the warning
    // switched on.
    if (region->IsWholeMeasures())
        return true;
    if (!GetFullMeasWarning())
        return true;
    PartialMeasuresAnswer answer;
    if (!RunDialogBoxBool(kPartialMeasuresDialog, PartialMeasuresProc, window, &answer, nullptr))
        return false;
    if (answer.dontAsk)
        SetFullMeasWarning(false);
    return true;
}

bool GetFullMeasWarning()
{
    return GetSettingBool(kSettingFullMeasWarning, true);
}

void SetFullMeasWarning(bool on)
{
    SetSettingBool(kSettingFullMeasWarning, on);
}

bool GetStyleConflictWarning()
{
    return GetSettingBool(kSettingStyleConflictWarning, true);
}

void SetStyleConflictWarning(bool on)
{
    SetSettingBool(kSettingStyleConflictWarning, on);
}

void ResetCurrentSelection()
{
    // The order matters: clearing has to come last, or everything would be left selected.
    SelectAllCurERegion(false);
    ClearCurERegion();
}

bool IsMeasureToolActive()
{
    return g_measureToolActive;
}

void SetMeasureToolActive(bool active)
{
    g_measureToolActive = active;
}
