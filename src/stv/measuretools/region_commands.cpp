#include "stv/measuretools/region_commands.h"

#include "velmar/db/undo_edit.h"
#include "velmar/layout/mspec.h"
#include "velmar/playback/playback_refresh.h"
#include "velmar/plugins/internal_plugins.h"
#include "velmar/services/view_services.h"
#include "velmar/settings/settings_access.h"
#include "velmar/text/lyric_smart_shapes.h"
#include "velmar/util/current_selection.h"
#include "velmar/util/dialog_bool.h"
#include "velmar/util/eregion.h"
#include "win32/winuser.h"

namespace {

constexpr SettingID kSettingFullMeasWarning = MakeSettingID(kSettingsSectionSettings, 325);
constexpr SettingID kSettingStyleConflictWarning = MakeSettingID(kSettingsSectionSettings, 327);

RegionTransform g_regionTransform = nullptr;
bool g_measureToolActive = false;

RegionCommandPlan Transform(int32_t undoText)
{
    RegionCommandPlan plan;
    plan.known = true;
    plan.transform = true;
    plan.undoText = undoText;
    return plan;
}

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
    EndUndoEdit(0, 0);
}

struct PartialMeasuresAnswer {
    bool dontAsk = false;
};

INT_PTR PartialMeasuresProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* answer = static_cast<PartialMeasuresAnswer*>(userData);
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message != WM_COMMAND || !answer)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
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
    case 35458: case 53181: case 62053: case 62054: case 64609: case 64618: case 64621: case 53104:
        return Transform(kRegionTransformDefaultUndoText);
    case 62001: case 62301:
        return Plugin(9, 62509, false);
    case 65004: case 65180:
        return Plugin(7, 65001, true);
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
    return RegionCommandPlan{};
}

void SetRegionTransform(RegionTransform transform)
{
    g_regionTransform = transform;
}

void RunRegionEditCommand(int32_t command)
{
    const RegionCommandPlan plan = GetRegionCommandPlan(command);
    if (!plan.known)
        return;
    if (plan.pluginSlot != 0)
        RunPluginStep(plan);
    if (!plan.transform)
        return;
    StartUndoEdit(plan.undoText, 0, 0, nullptr, 0, nullptr);
    EREGION region;
    GetCurERegion(&region, false);
    const bool done = g_regionTransform && g_regionTransform(region, plan);
    if (!done) {
        CancelUndoEdit();
        return;
    }
    UpdateLyricSmartShapes(true, true, 0, false, false);
    if (!EndUndoEdit(0, 0))
        return;
    if (!plan.playback) {
        RefreshAfterPlaybackDataChange(0);
        UpdateDocumentViews(0);
    } else {
        UpdateDocumentViews(0);
    }
}

void EnableRegionPluginCommands(HMENU menu)
{
    struct Row {
        UINT command;
        int32_t slot;
        bool needsSelection;
    };
    static const Row rows[] = {
        {62042, 4, true}, {62043, 5, true}, {62044, 6, true}, {65004, 7, true}, {65005, 7, true},
        {62001, 9, true}, {62073, 8, false}, {65060, 11, true}, {65070, 12, true},
    };
    EREGION region;
    GetCurERegion(&region, false);
    const bool haveSelection = !region.IsVelmarRegionEmpty() && GetMeasSpecCount() > 0;
    for (const Row& row : rows) {
        const bool on = GetInternalPlugin(row.slot) != nullptr && (!row.needsSelection || haveSelection);
        EnableMenuItem(menu, row.command, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    }
}

bool ConfirmWholeMeasures(HWND window, const EREGION* region)
{
    EREGION current;
    if (!region) {
        GetCurERegion(&current, false);
        region = &current;
    }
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
