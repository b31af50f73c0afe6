// The menu side of the selection-based tools: the Edit menu by the
// selection and the clip, and the commands that copy, cut and paste the
// region, insert and delete its measures, make and remove multimeasure
// rests over it, and hand the mass edits to their runner.
#include "stv/tools/edit_select_tool.h"

#include "stv/measuretools/region_commands.h"
#include "stv/tools/tool_classes.h"
#include "stv/tools/tool_messages.h"
#include <iterator>

#include "stv/clip/scrap_clip.h"
#include "velmar/db/undo_edit.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/layout/layout_update.h"
#include "velmar/playback/playback_refresh.h"
#include "velmar/services/view_services.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/eregion.h"
#include "velmar/maps/item_selection_flags.h"
#include "velmar/records/measure_position.h"
#include "velmar/view/selection_list.h"
#include "win32/winuser.h"

namespace edit_select_commands {

constexpr int32_t kUndoDeleteMultiRests = 5220;
constexpr int32_t kUndoCreateMultiRests = 5221;
constexpr int32_t kUndoMultiRestSettings = 5222;
constexpr int16_t kFirstClip = 0;

// The commands that ask before working on part of a measure.
constexpr int32_t kWholeMeasureCommands[] = {
    12106, 12122, 35466, 53180, 58515, 58516, 62046, 62047, 62069, 64609, 64611, 64615, 64621,
};

// The commands the mass-edit runner carries out: single ids and ranges.
struct CommandRange {
    int32_t first;
    int32_t last;
};
constexpr CommandRange kMassEditCommands[] = {
    {12106, 12106}, {12120, 12120}, {12122, 12122}, {35402, 35404}, {35426, 35426}, {35430, 35430},
    {35458, 35458}, {35466, 35466}, {35474, 35474}, {35496, 35496}, {53104, 53104}, {53180, 53182},
    {62001, 62001}, {62042, 62054}, {62069, 62069}, {62301, 62301}, {62306, 62306}, {64602, 64605},
    {64607, 64611}, {64613, 64618}, {64620, 64621}, {65004, 65005}, {65060, 65061}, {65070, 65071},
    {65180, 65180}, {65190, 65190},
};

bool IsOneOf(int32_t command, const int32_t* ids, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (ids[i] == command)
            return true;
    return false;
}

bool IsMassEditCommand(int32_t command)
{
    for (const CommandRange& range : kMassEditCommands)
        if (command >= range.first && command <= range.last)
            return true;
    return false;
}

void EnableCommand(HMENU menu, UINT command, bool on)
{
    EnableMenuItem(menu, command, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

// Pastes the first scrap clip into the region, inserting or replacing; the
// selection stays as it was.
void PasteFirstClip(const EREGION& region, bool replace, bool report)
{
    PasteScrapClipKeepRegion(region, replace ? 1 : 0, report ? 1 : 0, 0, kFirstClip);
}

void RedrawAfterRestChange()
{
    UpdateLayout(0, 1, false, -1, false, true, false);
    UpdateDocumentViews(0);
}

// Removes every multimeasure rest the region's measures touch; the region
// becomes the measures they covered.
void DeleteRegionMultiRests(EREGION region)
{
    StartUndoEdit(kUndoDeleteMultiRests, 0, 0, nullptr, 0, nullptr);
    int16_t first = -1;
    int16_t last = -1;
    const bool deleted = DeleteMultiMeasRestsInRange(region.GetStartMeas(), region.GetEndMeas(), &first, &last);
    if (deleted && first > 0 && last >= first) {
        region.SetStartMeas(first);
        region.SetEndMeas(last);
        region.MakeCurERegion();
    }
    EndUndoEdit(0, 0);
    if (deleted)
        RedrawAfterRestChange();
}

// Makes multimeasure rests over the region, grown first over every rest
// that starts inside it and reaches past its end.
void CreateRegionMultiRests(EREGION region)
{
    StartUndoEdit(kUndoCreateMultiRests, 0, 0, nullptr, 0, nullptr);
    for (int16_t m = region.GetStartMeas(); m > 0 && m <= region.GetEndMeas(); ++m) {
        if (!MultiMeasRestExists(m))
            continue;
        const MultiMeasRest rest(m);
        const int16_t restLast = int16_t(rest.endMeasure - 1);
        if (restLast > region.GetEndMeas()) {
            region.SetEndMeas(restLast);
            region.SetEndVDU(kEndOfMeasure);
        }
        if (m == 0x7FFF)
            break;
    }
    region.MakeCurERegion();
    const bool made = CreateMultiMeasRestsInRange(kMultiRestPageViewSelector, region.GetStartMeas(),
                                                  region.GetEndMeas());
    EndUndoEdit(0, 0);
    if (made)
        RedrawAfterRestChange();
}

}  // namespace edit_select_commands

using namespace edit_select_commands;

bool HandleUnusedKey(HWND, void*, int16_t)
{
    return false;
}

bool EditSelectTool::OnAdjustMenus(HMENU menu)
{
    const bool selected = !IsCurERegionEmpty();
    const bool clip = selected && ProgramClipHoldsData();
    EnableCommand(menu, 10504, selected);
    EnableCommand(menu, 10505, selected);
    EnableCommand(menu, 10506, clip);
    EnableCommand(menu, 35424, clip);
    EnableCommand(menu, 10507, clip);
    EnableCommand(menu, 10515, true);
    EnableCommand(menu, 10519, true);
    EnableRegionPluginCommands(menu);
    // The tool's own menu items, from its procedure.
    StavioTool::OnAdjustMenus(menu);
    return true;
}

bool EditSelectTool::OnMenuCommand(const TM_MENU_DATA& data)
{
    const int32_t command = data.command;
    EREGION region;
    GetCurERegion(&region, false);
    if (IsOneOf(command, kWholeMeasureCommands, std::size(kWholeMeasureCommands)) &&
        !ConfirmWholeMeasures(nullptr, &region))
        return true;

    const bool selected = !region.IsVelmarRegionEmpty();
    switch (command) {
    case 10504:
    case 35450:
        CopyRegionToScrapClip(region, true, data.control, kFirstClip);
        ResetCurrentSelection();
        return true;
    case 10505:
    case 35451:
        CopyRegionToScrapClip(region, false, data.control, kFirstClip);
        return true;
    case 34026:
        if (selected) {
            CopyRegionToScrapClip(region, true, 0, kFirstClip);
            ResetCurrentSelection();
        }
        return true;
    case 34028:
        if (selected)
            CopyRegionToScrapClip(region, false, 0, kFirstClip);
        return true;
    case 10506:
    case 35452:
        PasteFirstClip(region, false, data.control != 0);
        return true;
    case 10507:
    case 35602:
        PasteFirstClip(region, true, data.control != 0);
        return true;
    case 34027:
    case 62077:
        if (selected)
            PasteFirstClip(region, true, false);
        return true;
    case 35424:
    case 62311:
        RunNotationStyleChange(region);
        return true;
    case 35428: {
        STVMUSICPOINT start;
        region.GetStartPoint(&start);
        InsertMeasuresAtPoint(start);
        return true;
    }
    case 35429:
        DeleteRegionMeasures(region);
        ResetCurrentSelection();
        return true;
    case 62066:
        DeleteRegionMultiRests(region);
        return true;
    case 62067:
        if (selected)
            CreateRegionMultiRests(region);
        return true;
    case 62068:
        // The rest's settings step never accepts: the undo step closes with
        // nothing changed.
        if (selected && MultiMeasRestExists(region.GetStartMeas())) {
            StartUndoEdit(kUndoMultiRestSettings, 0, 0, nullptr, 0, nullptr);
            MultiMeasRest rest(region.GetStartMeas());
            if (HandleUnusedKey(nullptr, &rest, region.GetStartMeas()) && rest.Save(region.GetStartMeas()))
                RedrawAfterRestChange();
            EndUndoEdit(0, 0);
        }
        return true;
    case kExplodeSelectionCommand:
        explodeMode = selected;
        return true;
    case 62060:
        // Of the marked barline handles only the first stays marked.
        KeepFirstMeasureHandle();
        return true;
    case 53196:
    case 53197:
    case 58565:
    case 58566:
        return true;
    default:
        break;
    }
    if (IsMassEditCommand(command)) {
        RunRegionEditCommand(command);
        return true;
    }
    // The commands of the tool's own menu stay with its procedure.
    return StavioTool::OnMenuCommand(data);
}
