/*
 * Runs a large set of menu commands from one table, kDialogCommands, whose rows pair an id with
 * the function to run, a test of whether it can run now and the way the current tool is bracketed
 * meanwhile. RouteDialogCommand takes an id and its MFC notification code: an update request sets
 * the menu item from the row's test, and a command goes to RunDialogCommand, which repeats the
 * test before it runs anything. Small helpers work out the document, selection, staff or page a
 * command acts on. Commands that edit directly open an undo step, close or cancel it, and then
 * redraw the views. Two install functions hand dialogs from here to other code as callbacks.
 */
#include "stv/shell/dialog_commands.h"

#include "mfc/afxwin.h"
#include "stv/datacheck/file_maintenance_dialog.h"
#include "stv/datacheck/text_encoding_options_dialog.h"
#include "stv/dialogs/articulation_definition_dialog.h"
#include "stv/dialogs/chord_select_dialog.h"
#include "stv/dialogs/continuous_data_dialogs.h"
#include "stv/dialogs/expression_grid.h"
#include "stv/dialogs/select_dialog.h"
#include "stv/dialogs/shape_grid.h"
#include "stv/dialogs/staff_attributes_dialog.h"
#include "stv/measuretools/staff_tool.h"
#include "velmar/layout/iulist.h"
#include "stv/dialogs/fit_music_dialogs.h"
#include "stv/dialogs/font_annotation_editor.h"
#include "stv/dialogs/midi_listen_dialog.h"
#include "stv/dialogs/resize_dialogs.h"
#include "stv/dialogs/slur_contour_dialog.h"
#include "stv/dialogs/vst_setup_dialog.h"
#include "stv/vihost/plugin_list_callback.h"
#include "stv/markingtools/spelling_table_dialogs.h"
#include "stv/midifile/capto_last_tempo.h"
#include "stv/midifile/capto_split_point.h"
#include "stv/mixer/sc_playback_controls.h"
#include "stv/pagetools/midi_option_dialogs.h"
#include "stv/pagetools/region_duration_dialog.h"
#include "stv/pagetools/resize_tool.h"
#include "stv/pagetools/split_keys_dialog.h"
#include "stv/shell/main_frame.h"
#include "stv/dialogs/sc_stv_tip_dlg.h"
#include "stv/wizards/accomp_splash_dialog.h"
#include "stv/wizards/exercise_wizard.h"
#include "stv/wizards/practice_wizard.h"
#include "stv/wizards/setup/document_style_page.h"
#include "stv/wizards/setup/setup_wizard.h"
#include "velmar/measures/fit_systems.h"
#include "velmar/layout/layout_update.h"
#include "stv/ui/update_check.h"
#include "stv/vihost/plugin_manager_dialog.h"
#include "velmar/datacheck/combined_data_check.h"
#include "stv/dialogs/frame_inspector.h"
#include "stv/dialogs/key_map_editor.h"
#include "stv/dialogs/tempo_change_dialog.h"
#include "stv/dialogs/value_dialog_commands.h"
#include "stv/measuretools/measure_number_position.h"
#include "stv/measuretools/page_layout_dialogs.h"
#include "stv/pagetools/guide_position_dialog.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/view/grid_and_guides.h"
#include "stv/measuretools/reorder_staves_dialog.h"
#include "stv/measuretools/staff_name_position_edits.h"
#include "stv/measuretools/staff_tool_operations.h"
#include "stv/measuretools/system_layout_dialogs.h"
#include "stv/pagetools/composite_timesig_dialog.h"
#include "stv/pagetools/document_count_dialog.h"
#include "stv/pagetools/tie_alteration_commands.h"
#include "stv/tools/tool_bracket.h"
#include "stv/texttools/text_frame_command.h"
#include "stv/tools/tool_classes.h"
#include "stv/ui/bookmark_commands.h"
#include "stv/tools/tool_messages.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_table.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/key_spec.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/name_pos.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/measures/page_operations.h"
#include "velmar/measuredraw/staff_optimisation.h"
#include "velmar/measures/staff_system_operations.h"
#include "velmar/measures/system_slot_refresh.h"
#include "velmar/records/key_format.h"
#include "velmar/playback/midi_event_record.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/services/view_services.h"
#include "velmar/util/app_globals.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/layers.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

namespace {

// Undo texts of the commands that have no step of their own elsewhere.
constexpr int32_t kUndoHideEmptyStaves = ID_STAFF_HIDE_EMPTY_STAVES;
constexpr int32_t kUndoShowHiddenStaves = ID_STAFF_SHOW_HIDDEN_STAVES;
constexpr int32_t kUndoSystemAttributes = ID_DOCUMENT_SYSTEM_ATTRIBUTES;
constexpr int32_t kUndoRedefinePages = ID_DOCUMENT_REDEFINE_PAGES;
constexpr int32_t kUndoKeyMap = ID_OPTIONS_KEY_MAP;
constexpr int kNoEmptyStavesMessage = IDS_NO_EMPTY_STAVES_MESSAGE;
constexpr int kNoHiddenStavesMessage = IDS_NO_HIDDEN_STAVES_MESSAGE;
constexpr int kSystemsFitMessage = IDS_SYSTEMS_FIT_MESSAGE;
constexpr int32_t kUndoCheckDocumentData = ID_DOCUMENT_CHECK_DOCUMENT_DATA;
constexpr int32_t kUndoArticulationDefinition = ID_OPTIONS_ARTICULATION_DEFINITION;
constexpr int kPlayedPatchMessage = IDS_PLAYED_PATCH_MESSAGE;

// ---- What the commands work on -------------------------------------------

bool HasDocument()
{
    EDOCREC row;
    // The tests run from left to right: a number of 0 or less never reaches the lookup, and inUse
    // is read only from a row that was loaded.
    return CurrentDocumentNumber > 0 && GetDocumentRecord(row, CurrentDocumentNumber) && row.inUse;
}

bool CurrentRegion(EREGION* region)
{
    if (!HasDocument())
        return false;
    GetCurERegion(region, false);
    // The region has been filled by this point even when it proves empty, so callers must go by
    // the return value. Without a document it is not touched at all.
    return !region->IsVelmarRegionEmpty();
}

bool HasSelection()
{
    EREGION region;
    return CurrentRegion(&region);
}

// The staff and measure the selection starts in; false without a selection
// or when its first slot holds no staff.
bool SelectedCell(int16_t* staff, int16_t* measure)
{
    EREGION region;
    if (!CurrentRegion(&region))
        return false;
    *staff = GetInstFromSlot(region.GetIUList(), region.GetFirstUsableSlot());
    *measure = region.GetStartMeas();
    // Both outputs are written before they are tested, so after a false return they may hold a
    // staff or measure of 0 and must not be used.
    return *staff > 0 && *measure > 0;
}

// The staff a staff command works on: the selected staff handle's, else the
// staff the selection starts in, else the score's first staff; 0 without
// one.
int16_t CommandStaff()
{
    if (!HasDocument())
        return 0;
    // A selected handle settles the matter: once its slot is above 0, the staff found there is
    // returned as it is, and neither the selection nor the first staff is tried afterwards.
    const int16_t handleSlot = GetSelectedStaffScoreSlot();
    if (handleSlot > 0)
        return GetInstFromSlot(kScoreIUList, handleSlot);
    int16_t staff = 0, measure = 0;
    if (SelectedCell(&staff, &measure))
        return staff;
    // Score slots count from 1, so this is the top staff of the score's list.
    return GetInstFromSlot(kScoreIUList, 1);
}

int16_t CurrentPage()
{
    const int32_t page = GetCurrentPageNumber();
    // A page number of 0 or less becomes 1, so the page dialogs start from a page number that can
    // exist.
    return int16_t(page > 0 ? page : 1);
}

// ---- Document ------------------------------------------------------------

void DocumentCountCommand()
{
    ShowDocumentCounts(MainWindowHandle);
}

void InsertPagesCommand()
{
    InsertPagesValues values;
    // Cancel and a count below 1 both leave before an undo step is opened, so neither puts
    // anything in the undo list.
    if (!AskInsertPages(MainWindowHandle, CurrentPage(), &values) || values.count < 1)
        return;
    if (values.atEnd) {
        AppendBlankPages(values.count, true);
        return;
    }
    // One undo step for all of them: the inner steps nest in it.
    StartUndoEdit(kUndoInsertPages, 0, 0, nullptr, 0, nullptr);
    // The position stays the same for each call. For 3 pages at position 5 there are three inserts
    // at 5, and since the pages are all blank it makes no difference which of them ends up first.
    for (int16_t i = 0; i < values.count; ++i)
        InsertBlankPage(values.position);
    EndUndoEdit(1, 0);
}

void DeleteBlankPagesCommand()
{
    DoDeletePagesCommand(MainWindowHandle, CurrentPage());
}

void RedefinePagesCommand()
{
    // The range offered runs from the current page to 32767, the largest int16_t, which leaves it
    // open at the upper end unless the dialog changes it.
    int16_t first = CurrentPage(), last = 0x7FFF;
    int32_t kind = 62063;
    // The confirmation is asked only after the dialog was accepted. Refusing either one returns
    // while no undo step is open, so there is nothing to cancel.
    if (!RunRedefinePagesDialog(MainWindowHandle, &first, &last, &kind) || !ConfirmRedefinePages())
        return;
    StartUndoEdit(kUndoRedefinePages, 0, 0, nullptr, 0, nullptr);
    RedefinePages(kind, first, last, false);
    // The layout is redone inside the undo step, starting from the first page the dialog gave
    // back; the views are refreshed only once the step is closed.
    UpdateLayoutFromPage(first, -1);
    EndUndoEdit(1, 0);
    RefreshAfterPageChange();
    UpdateDocumentViews(0x1008);
}

void InsertSystemsCommand()
{
    DoInsertSystemsCommand();
}

void SpaceSystemsEvenlyCommand()
{
    DoSpaceSystemsEvenlyCommand();
}

void SystemAttributesCommand()
{
    int16_t first = 0, last = 0;
    EREGION region;
    if (CurrentRegion(&region))
        GetRegionSystems(region, &first, &last);
    // The step is open before the dialog runs, so whatever the dialog stores while it is up
    // belongs to this step. A false answer cancels the step and skips both the layout update and
    // the redraw.
    StartUndoEdit(kUndoSystemAttributes, 0, 0, nullptr, 0, nullptr);
    if (!RunSystemAttributesDialog(MainWindowHandle, &first, &last)) {
        CancelUndoEdit();
        return;
    }
    UpdateLayoutFromPage(1, -1);
    EndUndoEdit(0, 0);
    UpdateDocumentViews(0x1008);
}

// ---- Staff ---------------------------------------------------------------

void ReorderStavesCommand()
{
    ReorderStavesDlg dialog(AfxGetMainWnd());
    // Only OK redraws; leaving the dialog any other way keeps the views as they are.
    if (dialog.DoModal() == IDOK)
        UpdateDocumentViews(4096);
}

// The systems of the selection, else every system (0 and 0).
void SelectedSystems(int16_t* first, int16_t* last)
{
    *first = 0;
    *last = 0;
    EREGION region;
    if (CurrentRegion(&region))
        GetRegionSystems(region, first, last);
}

void HideEmptyStavesCommand()
{
    int16_t first = 0, last = 0;
    SelectedSystems(&first, &last);
    StartUndoEdit(kUndoHideEmptyStaves, 0, 0, nullptr, 0, nullptr);
    // Whether any staff can be hidden is known only from this call's answer, so the undo step has
    // to be opened beforehand and cancelled when the answer is no. Without a selection, 0 and 0
    // ask for every system.
    const bool changed = OptimizeStavesInSystems(first, last, 1, 0x7FFF);
    if (!changed) {
        // Nothing hidden: no step is left in the undo list.
        CancelUndoEdit();
        StvMessageBox(MainWindowHandle, MB_OK | MB_ICONINFORMATION, kNoEmptyStavesMessage);
        return;
    }
    // The new layout is worked out before the step is closed, so that hiding the staves and the
    // layout that follows from it count as one step.
    UpdateLayoutFromPage(1, -1);
    EndUndoEdit(0, 0);
    UpdateDocumentViews(8);
}

// The staff slots the systems first .. last (0: to the last one) show.
int32_t ShownStaffSlots(int16_t first, int16_t last)
{
    // A sum over systems, useful for comparison only. With 10 staves in the score's list, a first
    // system with its own list of 7 and a second without one, the result is 17.
    int32_t slots = 0;
    // With last at 0 the range has no end of its own, and the loop stops at the first system that
    // cannot be loaded.
    for (int16_t system = first; last == 0 || system <= last; ++system) {
        StaffSystemSpec spec;
        if (!spec.Load(system))
            break;
        // A system without a list of its own shows the score's list.
        const int16_t own = CountInstSlots(uint16_t(system));
        slots += own > 0 ? own : CountInstSlots(kScoreIUList);
    }
    return slots;
}

void ShowHiddenStavesCommand()
{
    int16_t first = 0, last = 0;
    SelectedSystems(&first, &last);
    // Without a selection first is 0, but the count has to begin at a real system, so it becomes
    // 1. A last of 0 is kept, because ShownStaffSlots reads it as up to the last system.
    if (first <= 0)
        first = 1;
    const int32_t before = ShownStaffSlots(first, last);
    StartUndoEdit(kUndoShowHiddenStaves, 0, 0, nullptr, 0, nullptr);
    RestoreHiddenStavesInSystems(first, last, true, 1, 0x7FFF);
    // The change is detected by counting the same systems before and after. A count that goes from
    // 17 to 20 means three slots came back; an equal count means nothing was hidden, and the step
    // is cancelled before the message shows.
    if (ShownStaffSlots(first, last) == before) {
        CancelUndoEdit();
        StvMessageBox(MainWindowHandle, MB_OK | MB_ICONINFORMATION, kNoHiddenStavesMessage);
        return;
    }
    UpdateLayoutFromPage(1, -1);
    EndUndoEdit(0, 0);
    UpdateDocumentViews(8);
}

bool HasCommandStaff()
{
    return CommandStaff() > 0;
}

void StaffNamePositionCommand()
{
    const int16_t staff = CommandStaff();
    NAMEPOS position;
    // The staff needs no test here because HasCommandStaff guards this command in the table, and
    // RunDialogCommand asks it just before the command runs.
    position.LoadFull(staff);
    if (EditStaffNamePosition(false, staff, position))
        UpdateDocumentViews(0);
}

// The first staff group of the score that holds the command staff; 0 for
// none (the command then edits the document's default position).
int16_t CommandStaffGroup(GroupSpec* group)
{
    const int16_t staff = CommandStaff();
    if (staff <= 0)
        return 0;
    const IULIST list(kScoreIUList);
    // Groups are compared by their slots in the score's list, so the staff number is turned into
    // its slot first.
    const int16_t slot = list.GetSlotFromInst(staff);
    int16_t id = 0;
    // The id doubles as the search cursor: it starts at 0 and each call moves it on to the next
    // group at measure 1, filling the group as well. It is therefore the matching group's id when
    // the loop returns.
    while (NextGroupAtMeasure(1, &id, group)) {
        int16_t top = 0, bottom = 0;
        // Both ends of the range count as inside: a group from slot 3 to 6 holds a staff at 6 but
        // not one at 7. A staff or group without a slot gives 0 and matches nothing.
        group->GetSlotRange(list, &top, &bottom, true);
        if (slot > 0 && top > 0 && slot >= top && slot <= bottom)
            return id;
    }
    return 0;
}

void GroupNamePositionCommand()
{
    GroupSpec group;
    // An id of 0 is a valid outcome here and not an error, so it is passed on and no test stops
    // the command.
    const int16_t groupId = CommandStaffGroup(&group);
    if (EditGroupNamePosition(groupId, false, group))
        UpdateDocumentViews(0);
}

void DefaultNamePositionCommand()
{
    NAMEPOS position;
    position.Load(kNamePosDefaultFull, kNamePosOptionId);
    if (EditDefaultStaffNamePosition(false, position))
        UpdateDocumentViews(0);
}

// ---- Edit ----------------------------------------------------------------

bool FrameInspectorCanRun()
{
    int16_t staff = 0, measure = 0;
    // The layer is looked up only for a cell that SelectedCell has accepted, and only the current
    // layer counts: a frame in another layer of the same measure does not enable the command.
    return SelectedCell(&staff, &measure) && LayerHasFrame(uint16_t(staff), uint16_t(measure), GetCurrentLayer());
}

void FrameInspectorCommand()
{
    int16_t staff = 0, measure = 0;
    if (!SelectedCell(&staff, &measure))
        return;
    if (RunFrameInspector(MainWindowHandle, staff, measure))
        UpdateDocumentViews(0);
}

// The document's articulation definitions, from the first one (a new one
// when there is none); the dialog stores each it steps past, so whatever
// it stored is one undo step, OK or Cancel.
void ArticulationDefinitionCommand()
{
    // The search starts from 0, and NextArticDefId puts the id it finds back into this variable.
    // That is why it is unsigned and kept apart from the signed id the dialog takes.
    uint16_t first = 0;
    int16_t id = NextArticDefId(first) ? int16_t(first) : 0;
    StartUndoEdit(kUndoArticulationDefinition, 0, 0, nullptr, 0, nullptr);
    RunArticulationDefinitionDialog(MainWindowHandle, &id);
    EndUndoEdit(0, 0);
    UpdateDocumentViews(0);
}

// Waits for the keyboard to choose a patch and says which program on which
// channel it chose.
void ListenForPatchCommand()
{
    MidiEventRecord event;
    if (!ListenForLoggedMidiEvent(MainWindowHandle, &event))
        return;
    // MIDI counts programs and channels from 0 while people count them from 1, hence the two
    // additions. The channel is the low half of the status byte: status 0xC2 with data 40 is shown
    // as program 41 on channel 3.
    StvMessageBox(MainWindowHandle, MB_OK | MB_ICONINFORMATION, kPlayedPatchMessage, int(event.data1) + 1,
                  int(event.status & 0x0F) + 1);
}

bool TextFrameCanRun()
{
    return MarkedTextHandle() != nullptr;
}

void TextFrameCommand()
{
    // The handle is fetched afresh and not tested for null; TextFrameCanRun has already refused
    // the command when there is no marked text.
    EditFrameOfTextHandle(MarkedTextHandle());
}

// ---- Options -------------------------------------------------------------

// The key the selection starts in, when it keeps records of its own (not
// plain major or minor); 0 otherwise.
uint16_t SelectedNonstandardKey()
{
    int16_t staff = 0, measure = 0;
    if (!SelectedCell(&staff, &measure))
        return 0;
    const KeySpec key(staff, measure);
    // 0 stands for having no key to edit, whether there is no selection or the key is a standard
    // one. KeyMapCanRun and KeyMapCommand both rely on that.
    return key.IsStandardKey() ? uint16_t(0) : uint16_t(key.keyCode);
}

bool KeyMapCanRun()
{
    return SelectedNonstandardKey() != 0;
}

void KeyMapCommand()
{
    const uint16_t key = SelectedNonstandardKey();
    if (key == 0)
        return;
    // The dialog edits this local copy, so the document's key format changes only when
    // SaveKeyFormatOfKey stores it.
    KeyFormat format;
    LoadKeyFormatOfKey(key, &format);
    StartUndoEdit(kUndoKeyMap, 0, 0, nullptr, 0, nullptr);
    // Saving is tried only after the dialog was accepted. Cancel and a failed save end the same
    // way: the step is cancelled and the views are not redrawn.
    if (!EditKeyMap(key, &format, MainWindowHandle) || !SaveKeyFormatOfKey(key, format)) {
        CancelUndoEdit();
        return;
    }
    EndUndoEdit(0, 0);
    UpdateDocumentViews(0);
}

// ---- Document, further -----------------------------------------------------

void FitMusicCommand()
{
    SCFitMusicDlg dialog(AfxGetMainWnd());
    dialog.DoModal();
}

// Every pass of the data check under its progress dialog, as one undo step.
void CheckDocumentDataCommand()
{
    StartUndoEdit(kUndoCheckDocumentData, 0, 0, nullptr, 0, nullptr);
    RunDataCheck(MainWindowHandle, true, true, true, true, true, true, true, true);
    EndUndoEdit(0, 0);
    // The views are redrawn whatever the check found, as its result is not looked at.
    UpdateDocumentViews(0);
}

void FileMaintenanceCommand()
{
    SCDataCheckFileMaintDialog dialog(AfxGetMainWnd());
    dialog.DoModal();
}

void TextEncodingOptionsCommand()
{
    ShowTextEncodingOptions();
}

void FitSystemsOnPagesCommand()
{
    if (FitSystems())
        UpdateDocumentViews(0x1008);
    else
        StvMessageBox(MainWindowHandle, MB_OK | MB_ICONINFORMATION, kSystemsFitMessage);
}

// The page-reduction dialog of the engine's Resize Pages: the percentage
// and the pages; the reduction switch and the page-format choice pass
// through it.
bool AskResizePages(ResizeDialogValues* values)
{
    // A percentage of 0 or less is shown as 100, the size that changes nothing.
    int16_t percent = values->percent > 0 ? values->percent : int16_t(100);
    int16_t first = values->firstPage;
    int16_t last = values->lastPage;
    // The dialog's range flag has the opposite sense of toLastPage: 0 means through to the last
    // page and 1 means the pages first to last. It is turned round here and back again after the
    // dialog.
    uint8_t range = values->toLastPage ? 0 : 1;
    uint8_t reduce = values->reduceBit ? 1 : 0;
    uint8_t format = values->alsoPageFormat ? 1 : 0;
    // The dialog works on the local copies, so Cancel leaves the caller's values exactly as they
    // were.
    if (!RunResizePagesDialog(MainWindowHandle, &percent, &first, &last, &range, &reduce, &format))
        return false;
    values->percent = percent;
    values->firstPage = first;
    values->lastPage = last;
    values->toLastPage = range == 0;
    values->reduceBit = reduce != 0;
    values->alsoPageFormat = format != 0;
    return true;
}

void ResizePagesCommand()
{
    // The views are redrawn only when ResizePages reports true. The values themselves come from
    // AskResizePages, which InstallResizePagesDialog registers as the resize dialog.
    if (ResizePages(CurrentPage()))
        UpdateDocumentViews(0x1008);
}

void ResizeSystemsCommand()
{
    int16_t first = 0, last = 0;
    SelectedSystems(&first, &last);
    // Without a selection both numbers are 0. They go on unchanged as the dialog's starting range,
    // and no redraw is requested from here.
    AskResizeSystems(first, last);
}

void ResizeStaffSystemsCommand()
{
    int16_t first = 0, last = 0;
    SelectedSystems(&first, &last);
    AskResizeStaffSystems(first, last);
}

// ---- File and Help ------------------------------------------------------------

void SetupWizardCommand()
{
    RunSetupWizard();
}

void ExerciseWizardCommand()
{
    RunExerciseWizard();
}

void PracticeFileWizardCommand()
{
    RunPracticeFileWizard();
}

void DocumentStyleCommand()
{
    RunDocumentStylePage();
}

void TipOfTheDayCommand()
{
    SCStvTipDlg dialog(AfxGetMainWnd());
    dialog.DoModal();
}

void PracticeAccompanimentCommand()
{
    TutorixAccompSplashDialog dialog(AfxGetMainWnd());
    dialog.DoModal();
}

// ---- Edit, further --------------------------------------------------------

void RegionDurationCommand()
{
    EREGION region;
    // The region is read again here because the table's test, HasSelection, only answers whether
    // there is one and keeps nothing.
    if (CurrentRegion(&region))
        ShowRegionDuration(region);
}

// The current tool when it is one of the selection-based tools.
EditSelectTool* CurrentSelectionTool()
{
    // Without a score window there is no tool worth asking, whatever the tool manager names as
    // current.
    if (!GetMusicWindowItem(kMusicWindowFrameItem))
        return nullptr;
    // The cast gives null both when no tool was found and when the current tool is of another
    // kind, so callers need just one test.
    return dynamic_cast<EditSelectTool*>(ToolTable::FindTool(GetToolManager().GetCurrentTool()));
}

bool ExplodeMusicCanRun()
{
    // Both are needed: music to explode, and a selection tool to receive the command.
    return HasSelection() && CurrentSelectionTool() != nullptr;
}

// The selection tool's explode: its next click on a staff explodes the
// selection onto the staves from there, after its options dialog.
void ExplodeMusicCommand()
{
    // Nothing is exploded here; the tool is only told to expect it. The tool has to stay active to
    // get its next click, which is why this command's row asks for no bracket.
    if (EditSelectTool* tool = CurrentSelectionTool())
        tool->SendMenuCommand(TM_MENU_DATA(kExplodeSelectionCommand, true));
}

// The measure-number region the selection starts in; -1 without one.
int32_t SelectedNumberRegion(int16_t* measure)
{
    EREGION region;
    if (!CurrentRegion(&region))
        return -1;
    *measure = region.GetStartMeas();
    MeasNumbRegion numbers;
    // Region indexes start at 0, so callers must test for 0 or more and not for nonzero. The
    // measure has been set even when no region covers it and the answer is negative.
    return numbers.FindForMeasure(*measure, false);
}

bool MeasureNumberPositionCanRun()
{
    int16_t measure = 0;
    return SelectedNumberRegion(&measure) >= 0;
}

// The numbers at the systems' starts of that region.
void MeasureNumberPositionCommand()
{
    int16_t measure = 0;
    const int32_t index = SelectedNumberRegion(&measure);
    if (index >= 0 && EditRegionNumberPosition(MainWindowHandle, index, kRegionStartNumbers, measure))
        UpdateDocumentViews(0);
}

// The chosen guides (on the rulers): their orientation, how many, and the
// first one's position; false when none is chosen.
bool ChosenGuides(int32_t* orientation, int32_t* count, int32_t* position)
{
    GridAndGuides& guides = GridAndGuides::Get();
    // Horizontal guides are looked at first, and if one of them is chosen the vertical ones are
    // not considered at all. The count starts again for each kind, so the two are never added
    // together.
    for (const int32_t kind : {kGuideHorizontal, kGuideVertical}) {
        *count = 0;
        for (const Guide* guide = guides.GetGuideList(kind).head; guide; guide = guide->next) {
            if (!guide->selected)
                continue;
            // The first chosen guide in list order gives the position, not the lowest one. With no
            // horizontal guide chosen and vertical ones at 500 and 300 in that order, the result
            // is vertical, 2 and 500.
            if (*count == 0)
                *position = guide->position;
            ++*count;
        }
        if (*count > 0) {
            *orientation = kind;
            return true;
        }
    }
    return false;
}

bool GuidePositionCanRun()
{
    int32_t orientation = 0, count = 0, position = 0;
    return HasDocument() && ChosenGuides(&orientation, &count, &position);
}

// The chosen guides of one orientation set to the position typed (the
// first of them; the others keep their distance to it) or moved by it.
void GuidePositionCommand()
{
    int32_t orientation = 0, count = 0, position = 0;
    if (!ChosenGuides(&orientation, &count, &position))
        return;
    PositionAmountData data;
    // The dialog opens on the first guide's present position, so accepting it unchanged gives a
    // move of 0.
    data.amount = position;
    data.titleChoice = count > 1 ? 1 : 0;
    if (!RunPositionAmountDialog(MainWindowHandle, &data))
        return;
    // The guides are moved by the difference, which keeps their spacing. With chosen guides at 300
    // and 500, typing 450 moves both by 150, to 450 and 650.
    if (GridAndGuides::Get().MoveSelectedGuides(orientation, data.amount - position))
        UpdateDocumentViews(0);
}

// ---- MIDI -------------------------------------------------------------------

void ContinuousDataCommand()
{
    SCCaptoContDataDlg dialog(AfxGetMainWnd());
    dialog.DoModal();
}

// The tapped tempo goes into the playback bar's tempo field, as typing it
// there would.
void TapTempoCommand()
{
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    // The cast fails when the main window is missing or is of another class. The dialog then gets
    // the main window as its parent and a control id of 0 in place of the tempo field.
    HWND bar = frame ? frame->PlaybackBar().GetSafeHwnd() : nullptr;
    TapTempoDialog(bar ? bar : MainWindowHandle, bar ? int(kTransportTempo) : 0);
}

void InstrumentSetupCommand()
{
    // The choices list what the plug-in folders hold now.
    PrepareInstrumentHost(MainWindowHandle, true);
    RunInstrumentSetup();
}

void MidiMessageCommand()
{
    RunMidiMessageDialog(MainWindowHandle);
}

void KeyZonesCommand()
{
    RunKeyZoneDialog(MainWindowHandle);
}

void ClickMessagesCommand()
{
    RunClickMessageDialog(MainWindowHandle);
}

void MidiDataFilterCommand()
{
    RunMidiFilterDialog(MainWindowHandle);
}

void SplitKeysCommand()
{
    RunSplitKeysDialog(MainWindowHandle);
}

void SplitPointCommand()
{
    RunSplitPointDialog(MainWindowHandle);
}

void LastTempoCommand()
{
    RunCaptoLastTempoDialog(MainWindowHandle);
}

// ---- Options, further -------------------------------------------------------

void ChromaticSpellingCommand()
{
    RunMajorMinorSpellingDialog(MainWindowHandle);
}

void ChromaticSpellingOtherCommand()
{
    RunOtherKeySpellingDialog(MainWindowHandle);
}

void FontAnnotationCommand()
{
    RunFontAnnotationEditor(MainWindowHandle);
}

void UpdateCheckSettingsCommand()
{
    RunUpdateSettingsDialog(MainWindowHandle);
}

void PluginManagerCommand()
{
    RunPluginManagerDialog(MainWindowHandle);
}

void SlurContoursCommand()
{
    if (RunSlurContourDialog())
        UpdateDocumentViews(0);
}

void ExpressionSelectionCommand()
{
    // The item only serves to start the dialog; what it holds afterwards is dropped, and no redraw
    // is requested here.
    SelectionDialogItem item{0, kTextExprDefTag};
    DoExprSelectCommand(MainWindowHandle, &item);
}

void ClefShapesCommand()
{
    SelectionDialogItem item{kNoSelectionItem, kShapeItemKind};
    // The redraw depends on this flag and not on how the dialog was closed, so a shape edited
    // before Cancel can still reach the views.
    bool changed = false;
    DoClefShapeSelectDialog(MainWindowHandle, 0, &item, &changed, false);
    if (changed)
        UpdateDocumentViews(0);
}

void FretboardsCommand()
{
    SelectionDialogItem item{kNoSelectionItem, kFretboardItemKind};
    bool changed = false;
    DoFretboardSelectDialog(MainWindowHandle, kFretboardChooseTitle, &item, &changed, false, nullptr, 0);
    if (changed)
        UpdateDocumentViews(0);
}

// The taps come in through the MIDI driver.
bool HasMidiDriver()
{
    return StvMidiBinding::IsLoaded();
}

bool HasScoreWindow()
{
    // A document alone is not enough for the bookmark commands: its score window must be there
    // too, since a bookmark is made from a view.
    return HasDocument() && GetMusicWindowItem(kMusicWindowFrameItem) != nullptr;
}

void BookmarksCommand()
{
    RunBookmarksDialog(MainWindowHandle);
}

void AddBookmarkCommand()
{
    AddBookmarkOfView();
}

// Rows without a condition point here and not to null, because the enabled function is called
// without a null test.
bool Always()
{
    return true;
}

// ---- The table -----------------------------------------------------------

// How the current tool hears of the command: around a modal dialog, put
// aside while the command works, or not at all (a command to the tool itself).
enum class Bracket { kModal, kDeactivate, kNone };

// One row of the command table. It holds plain function pointers, so the whole table can be a
// compile-time constant and needs no setting up before its first use.
struct DialogCommand {
    UINT id;
    // Called only after enabled has said yes; several of these functions depend on that and do not
    // repeat the test.
    void (*run)();
    // Asked on each menu update as well as before running, so it should be quick and must not
    // change anything.
    bool (*enabled)();
    Bracket bracket;
};

// To add a command, add a row; lookup, menu state and tool bracket then follow from it. Ids must
// be unique, since the search stops at the first match, and must not be ones BookmarkOfCommand
// recognises, as RouteDialogCommand deals with those before it looks here.
constexpr DialogCommand kDialogCommands[] = {
    {kCommandSetupWizard, SetupWizardCommand, HasDocument, Bracket::kModal},
    {kCommandExerciseWizard, ExerciseWizardCommand, HasDocument, Bracket::kModal},
    {kCommandPracticeFileWizard, PracticeFileWizardCommand, HasDocument, Bracket::kModal},
    {kCommandDocumentStyle, DocumentStyleCommand, Always, Bracket::kModal},
    {kCommandTipOfTheDay, TipOfTheDayCommand, Always, Bracket::kModal},
    {kCommandPracticeAccompaniment, PracticeAccompanimentCommand, Always, Bracket::kModal},
    {kCommandFitSystemsOnPages, FitSystemsOnPagesCommand, HasDocument, Bracket::kDeactivate},
    {kCommandResizePages, ResizePagesCommand, HasDocument, Bracket::kModal},
    {kCommandResizeSystems, ResizeSystemsCommand, HasDocument, Bracket::kModal},
    {kCommandResizeStaffSystems, ResizeStaffSystemsCommand, HasDocument, Bracket::kModal},
    {kCommandDocumentCount, DocumentCountCommand, HasDocument, Bracket::kModal},
    {kCommandInsertPages, InsertPagesCommand, HasDocument, Bracket::kModal},
    {kCommandDeleteBlankPages, DeleteBlankPagesCommand, HasDocument, Bracket::kModal},
    {kCommandRedefinePages, RedefinePagesCommand, HasDocument, Bracket::kModal},
    {kCommandInsertSystems, InsertSystemsCommand, HasDocument, Bracket::kModal},
    {kCommandSpaceSystemsEvenly, SpaceSystemsEvenlyCommand, HasDocument, Bracket::kModal},
    {kCommandSystemAttributes, SystemAttributesCommand, HasDocument, Bracket::kModal},
    {kCommandReorderStaves, ReorderStavesCommand, HasDocument, Bracket::kModal},
    {kCommandHideEmptyStaves, HideEmptyStavesCommand, HasDocument, Bracket::kDeactivate},
    {kCommandShowHiddenStaves, ShowHiddenStavesCommand, HasDocument, Bracket::kDeactivate},
    {kCommandStaffNamePosition, StaffNamePositionCommand, HasCommandStaff, Bracket::kModal},
    {kCommandGroupNamePosition, GroupNamePositionCommand, HasDocument, Bracket::kModal},
    {kCommandDefaultNamePosition, DefaultNamePositionCommand, HasDocument, Bracket::kModal},
    {kCommandFrameInspector, FrameInspectorCommand, FrameInspectorCanRun, Bracket::kModal},
    {kCommandTieAlterations, RunTieAlterationsCommand, CanRunTieAlterationsCommand, Bracket::kModal},
    {kCommandTieAlteration, RunTieAlterationCommand, CanRunTieAlterationCommand, Bracket::kModal},
    {kCommandCompositeTimeSig, RunCompositeTimeSigCommand, HasSelection, Bracket::kModal},
    {kCommandTempoChanges, RunTempoChangesCommand, CanRunTempoChangesCommand, Bracket::kModal},
    {kCommandKeyMap, KeyMapCommand, KeyMapCanRun, Bracket::kModal},
    {kCommandChooseItems, RunChooseItemsCommand, Always, Bracket::kModal},
    {kCommandFlagBits, RunFlagBitsCommand, Always, Bracket::kModal},
    {kCommandDotAdjustment, RunDotAdjustmentCommand, HasDocument, Bracket::kModal},
    {kCommandSizeChoice, RunSizeChoiceCommand, Always, Bracket::kModal},
    {kCommandCharacterMarking, RunCharacterMarkingCommand, HasDocument, Bracket::kModal},
    {kCommandCharacterMarkingOptions, RunCharacterMarkingOptionsCommand, HasDocument, Bracket::kModal},
    {kCommandFitMusic, FitMusicCommand, Always, Bracket::kModal},
    {kCommandCheckDocumentData, CheckDocumentDataCommand, HasDocument, Bracket::kModal},
    {kCommandFileMaintenance, FileMaintenanceCommand, Always, Bracket::kModal},
    {kCommandTextEncodingOptions, TextEncodingOptionsCommand, Always, Bracket::kModal},
    {kCommandRegionDuration, RegionDurationCommand, HasSelection, Bracket::kModal},
    {kCommandExplodeMusic, ExplodeMusicCommand, ExplodeMusicCanRun, Bracket::kNone},
    {kCommandTextFrame, TextFrameCommand, TextFrameCanRun, Bracket::kModal},
    {kCommandMeasureNumberPosition, MeasureNumberPositionCommand, MeasureNumberPositionCanRun, Bracket::kModal},
    {kCommandGuidePosition, GuidePositionCommand, GuidePositionCanRun, Bracket::kModal},
    {kCommandBookmarks, BookmarksCommand, HasScoreWindow, Bracket::kModal},
    {kCommandAddBookmark, AddBookmarkCommand, HasScoreWindow, Bracket::kDeactivate},
    {kCommandContinuousData, ContinuousDataCommand, Always, Bracket::kModal},
    {kCommandTapTempo, TapTempoCommand, HasMidiDriver, Bracket::kModal},
    {kCommandListenForPatch, ListenForPatchCommand, HasMidiDriver, Bracket::kModal},
    {kCommandInstrumentSetup, InstrumentSetupCommand, Always, Bracket::kModal},
    {kCommandMidiMessage, MidiMessageCommand, Always, Bracket::kModal},
    {kCommandKeyZones, KeyZonesCommand, Always, Bracket::kModal},
    {kCommandClickMessages, ClickMessagesCommand, Always, Bracket::kModal},
    {kCommandMidiDataFilter, MidiDataFilterCommand, Always, Bracket::kModal},
    {kCommandSplitKeys, SplitKeysCommand, Always, Bracket::kModal},
    {kCommandSplitPoint, SplitPointCommand, Always, Bracket::kModal},
    {kCommandLastTempo, LastTempoCommand, Always, Bracket::kModal},
    {kCommandChromaticSpelling, ChromaticSpellingCommand, Always, Bracket::kModal},
    {kCommandChromaticSpellingOther, ChromaticSpellingOtherCommand, Always, Bracket::kModal},
    {kCommandFontAnnotation, FontAnnotationCommand, Always, Bracket::kModal},
    {kCommandUpdateCheckSettings, UpdateCheckSettingsCommand, Always, Bracket::kModal},
    {kCommandPluginManager, PluginManagerCommand, Always, Bracket::kModal},
    {kCommandSlurContours, SlurContoursCommand, HasDocument, Bracket::kModal},
    {kCommandExpressionSelection, ExpressionSelectionCommand, HasDocument, Bracket::kModal},
    {kCommandClefShapes, ClefShapesCommand, HasDocument, Bracket::kModal},
    {kCommandFretboards, FretboardsCommand, HasDocument, Bracket::kModal},
    {kCommandArticulationDefinition, ArticulationDefinitionCommand, HasDocument, Bracket::kModal},
    {kCommandNumber, RunNumberCommand, Always, Bracket::kModal},
    {kCommandNumberList, RunNumberListCommand, Always, Bracket::kModal},
    {kCommandLyricChoice, RunLyricChoiceCommand, Always, Bracket::kModal},
    {kCommandResizePercent, RunResizePercentCommand, Always, Bracket::kModal},
    {kCommandScalePercent, RunScalePercentCommand, Always, Bracket::kModal},
    {kCommandLayerFlags, RunLayerFlagsCommand, Always, Bracket::kModal},
    {kCommandDashedLine, RunDashedLineCommand, Always, Bracket::kModal},
    {kCommandLineWidth, RunLineWidthCommand, Always, Bracket::kModal},
    {kCommandArrowheads, RunArrowheadsCommand, HasDocument, Bracket::kModal},
    {kCommandShade, RunShadeCommand, Always, Bracket::kModal},
    {kCommandValueWithUnit, RunValueWithUnitCommand, Always, Bracket::kModal},
};

// A plain search from the top. The pointer leads into the constant table, so it stays valid for
// the whole run and nobody frees it.
const DialogCommand* FindDialogCommand(UINT id)
{
    for (const DialogCommand& command : kDialogCommands)
        if (command.id == id)
            return &command;
    return nullptr;
}

}  // namespace

void InstallResizePagesDialog()
{
    // Until this has run, AskResizePages is not registered as the resize dialog, so it belongs in
    // the startup, ahead of the first Resize Pages command.
    SetResizeDialogScript(&AskResizePages);
}

namespace {

// The staff at the score slot in its dialog; whether a staff was stored,
// and then the staff list shown elsewhere is made again (its names may
// have changed).
bool EditStaffAttributesOfSlot(void*, int16_t scoreSlot, bool* rebuild)
{
    bool changed = false;
    RunStaffAttributesDialog(MainWindowHandle, GetInstFromSlot(kScoreIUList, scoreSlot), &changed);
    // The flag is only ever raised, never cleared, so a caller can pass the same one for several
    // staves and still see that one of them changed. Null is accepted from callers that show no
    // list.
    if (changed && rebuild != nullptr)
        *rebuild = true;
    return changed;
}

}  // namespace

void InstallStaffAttributesEditor()
{
    // Lets other code open the staff dialog by score slot through a callback, without knowing the
    // dialog itself.
    SetStaffAttributesEditor(&EditStaffAttributesOfSlot);
}

bool IsDialogCommand(UINT id)
{
    // Answers only whether the table has the id, not whether the command can run now. The bookmark
    // jumps are not in the table, so they give false.
    return FindDialogCommand(id) != nullptr;
}

bool IsDialogCommandEnabled(UINT id)
{
    const DialogCommand* command = FindDialogCommand(id);
    // An unknown id gives false, and the null test has to come first because the row is used right
    // after it.
    return command && command->enabled();
}

bool RunDialogCommand(UINT id)
{
    const DialogCommand* command = FindDialogCommand(id);
    // The test is repeated because the selection or document may have changed since the menu was
    // last updated, and a command need not come from a menu at all. An unknown id and a disabled
    // command both return false.
    if (!command || !command->enabled())
        return false;
    if (command->bracket == Bracket::kModal) {
        // The bracket must be a named object: it then lives to the end of this branch and spans
        // the whole run, while an unnamed temporary would be gone before run was called.
        ToolBracket modal(ToolBracket::kModal);
        command->run();
    } else if (command->bracket == Bracket::kDeactivate) {
        ToolBracket deactivated(ToolBracket::kDeactivate);
        command->run();
    } else {
        command->run();
    }
    // True means the command was started, not that its dialog was accepted or that anything
    // changed.
    return true;
}

// Takes the arguments of MFC's command routing, where extra is the CCmdUI for an update request.
// TRUE says the id belongs here and ends the search for a handler; FALSE lets the caller try
// elsewhere.
BOOL RouteDialogCommand(UINT id, int code, void* extra)
{
    // The jumps of the Bookmarks submenu, one a bookmark of the document.
    if (BookmarkOfCommand(id) != 0) {
        if (code == CN_UPDATE_COMMAND_UI) {
            // A bookmark's jump has no test of its own and is always enabled. An update request
            // without a CCmdUI is still answered as handled.
            if (auto* ui = static_cast<CCmdUI*>(extra))
                ui->Enable(TRUE);
        } else if (code == CN_COMMAND) {
            // The jumps bypass RunDialogCommand, so the tool is put aside here, just as it is for
            // the table's kDeactivate rows.
            ToolBracket deactivated(ToolBracket::kDeactivate);
            GoToBookmarkCommand(id);
        }
        return TRUE;
    }
    if (!IsDialogCommand(id))
        return FALSE;
    if (code == CN_UPDATE_COMMAND_UI) {
        if (auto* ui = static_cast<CCmdUI*>(extra))
            ui->Enable(IsDialogCommandEnabled(id) ? TRUE : FALSE);
        return TRUE;
    }
    // The result is dropped on purpose of the return below: a command that is disabled at this
    // moment still counts as handled and is not offered to another handler.
    if (code == CN_COMMAND)
        RunDialogCommand(id);
    return TRUE;
}
