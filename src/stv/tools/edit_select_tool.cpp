// The behaviour the selection-based tools share around their region of
// measures and staves: its highlight around activations and paints, select
// all, the family's shortcut table and which commands the region enables.
#include "stv/tools/tool_classes.h"

#include "stv/measuretools/measure_selection.h"
#include "velmar/db/current_state.h"
#include "velmar/layout/mspec.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/services/region_highlight_services.h"
#include "velmar/util/eregion.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/view/view_mode.h"
#include "velmar/util/current_selection.h"
#include "win32/winuser.h"
#include "mfc/afxwin.h"

namespace {

constexpr UINT kEditSelectAccelerators = 50443;

// Tool commands enabled whenever the selection is usable.
constexpr int32_t kUsableSelectionCommands[] = {
    12106, 12120, 12122, 35426, 35428, 35430, 53180, 53181, 53182, 62001, 62042, 62043, 62044, 62045, 62046,
    62047, 62049, 62050, 62051, 62052, 64602, 64603, 64604, 64605, 64607, 64608, 64609, 64610, 64613, 64614,
    64617, 64618, 64620, 64621, 65004, 65005, 65060, 65070,
};

// The selection is usable: not empty, in a document with a measure.
bool SelectionUsable()
{
    return !IsCurERegionEmpty() && GetMeasureCount() > 0;
}

EREGION CurrentRegion()
{
    EREGION region;
    GetCurERegion(&region, false);
    return region;
}

bool InPageView()
{
    return GetCurrentViewMode() == kPageViewMode;
}

// The program keeps no clip file of its own yet: the clip is always empty,
// so only Control enables pasting.
bool ClipFileHoldsData()
{
    return false;
}

// Nothing in the program restricts editing in a linked part yet.
bool LinkedPartRestricts()
{
    return false;
}

}  // namespace

bool EditSelectTool::IsToolCommandEnabled(int32_t command)
{
    const bool usable = SelectionUsable();
    for (const int32_t id : kUsableSelectionCommands)
        if (id == command)
            return usable;
    switch (command) {
    case 35429:
        return usable && CurrentRegion().IsWholeMeasuresAllSlots();
    case 62053:
    case 62054:
        return usable && InPageView();
    case 62060:
        return !IsCurERegionEmpty();
    case 62066: {
        if (!InPageView() || !usable)
            return false;
        const EREGION region = CurrentRegion();
        return FindMultiMeasRestInRange(region.GetStartMeas(), region.GetEndMeas(), nullptr, nullptr);
    }
    case 62067:
        return InPageView() && usable;
    case 62068:
        return usable && MultiMeasRestExists(CurrentRegion().GetStartMeas());
    case 62069:
        return usable && !LinkedPartRestricts();
    case 64611:
    case 64615:
        return usable && CurrentPartID == 0;
    default:
        // 53104, 62048 and 64616 ask which notation styles the region's
        // staves can take, which the program cannot tell yet; 53196, 58565,
        // 58566, 64612, 64619 and every other id are never enabled.
        return false;
    }
}

bool EditSelectTool::IsEditCommandEnabled(int32_t command)
{
    const bool empty = IsCurERegionEmpty() || GetMeasureCount() <= 0;
    switch (command) {
    case 10504:
    case 10505:
    case 58515:
        return !empty;
    case 10506:
    case 10507:
        return (!empty && ClipFileHoldsData()) || GetKeyState(VK_CONTROL) < 0;
    case 10515:
    case 10519:
        return true;
    case 35424:
        return ClipFileHoldsData() && !IsCurERegionEmpty();
    default:
        return false;
    }
}

bool EditSelectTool::OnKeyDown(const TM_KEYDOWN_DATA& key)
{
    switch (key.keyCode) {
    case kSelectKeyPageUp:
    case kSelectKeyPageDown:
    case kSelectKeyEnd:
    case kSelectKeyHome:
    case kSelectKeyLeft:
    case kSelectKeyUp:
    case kSelectKeyRight:
    case kSelectKeyDown:
        if (!key.shift)
            return StavioTool::OnKeyDown(key);
        KeyboardExtendSelection(key);
        return true;
    default:
        // Every other key is the tool's own.
        return StavioTool::OnKeyDown(key);
    }
}

bool EditSelectTool::RedrawSelection()
{
    EraseRegionSelection();
    return true;
}

bool EditSelectTool::OnActivate(int32_t kind)
{
    if (kind != kActivateItemEdit)
        DrawRegionSelection();
    return true;
}

bool EditSelectTool::OnDeactivate(int32_t kind)
{
    if (kind != kActivateItemEdit)
        EraseRegionSelection();
    return true;
}

bool EditSelectTool::OnHideSelection()
{
    EraseRegionSelection();
    return true;
}

bool EditSelectTool::OnShowSelection()
{
    DrawRegionSelection();
    return true;
}

bool EditSelectTool::OnSelectAll()
{
    SelectAllCurERegion(keepsReservedListSelection);
    DrawRegionSelection();
    return true;
}

bool EditSelectTool::OnHideFeedback(int32_t)
{
    // The paint copies its whole off-screen drawing over the window: the
    // highlight leaves with it and nothing needs painting here.
    return true;
}

bool EditSelectTool::OnShowFeedback()
{
    DrawRegionSelection();
    return true;
}

bool EditSelectTool::OnAfterPaint()
{
    SendShowFeedback();
    return true;
}

bool EditSelectTool::OnPreTranslateMessage(MSG* msg)
{
    static bool loaded = false;
    static HACCEL table = nullptr;
    if (!loaded) {
        table = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(kEditSelectAccelerators));
        loaded = true;
    }
    CWnd* main = AfxGetMainWnd();
    HWND frame = main ? main->GetSafeHwnd() : nullptr;
    return msg && table && frame && TranslateAcceleratorA(frame, table, msg) != 0;
}
