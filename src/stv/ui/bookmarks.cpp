#include "stv/ui/bookmarks.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "mfc/afxwin.h"
#include "stv/ui/music_view_pages.h"
#include "stv/ui/music_view_services.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_table.h"
#include "velmar/db/record_access_other.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/iulist.h"
#include "velmar/util/app_globals.h"
#include "velmar/view/bookmark.h"
#include "velmar/db/document_bookmark_menu.h"
#include "velmar/util/music_window.h"
#include "velmar/layout/view_list_ids.h"
#include "velmar/layout/view_mode.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

namespace {

constexpr int kBookmarkItemTextSize = 128;
// Device pixels kept above a staff a bookmark scrolls to.
constexpr int32_t kBookmarkStaffRoom = 96;
constexpr int32_t kPageLayoutTool = STID_PageLayout;
constexpr int32_t kSelectionTool = STID_Selection;

int CompareNamesIgnoringCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        const int x = std::tolower(static_cast<unsigned char>(*a));
        const int y = std::tolower(static_cast<unsigned char>(*b));
        if (x != y || x == 0)
            return x - y;
    }
}

int CompareBookmarkEntries(const void* a, const void* b)
{
    return CompareNamesIgnoringCase(static_cast<const BookmarkSortInfo*>(a)->name.GetText(),
                                    static_cast<const BookmarkSortInfo*>(b)->name.GetText());
}

DocumentBookmarkMenu* CurrentBookmarkMenu()
{
    return GetDocumentBookmarkMenu(CurrentDocumentNumber);
}

// Adds `delta` to the command id of every item from the position on,
// keeping each item's text.
void RenumberBookmarkItems(HMENU menu, int first, int delta)
{
    const int count = GetMenuItemCount(menu);
    for (int position = first; position < count; ++position) {
        char text[kBookmarkItemTextSize + 1] = {};
        GetMenuStringA(menu, UINT(position), text, kBookmarkItemTextSize, MF_BYPOSITION);
        const UINT id = GetMenuItemID(menu, position);
        ModifyMenuA(menu, UINT(position), MF_BYPOSITION | MF_STRING, UINT_PTR(int32_t(id) + delta), text);
    }
}

}  // namespace

void ClearBookmarkList()
{
    if (DocumentBookmarkMenu* list = CurrentBookmarkMenu())
        list->Close();
}

bool RebuildBookmarkList()
{
    ClearBookmarkList();
    DocumentBookmarkMenu* list = CurrentBookmarkMenu();
    if (!list)
        return false;
    STVLIST<uint16_t> ids;
    CollectOtherCmpers(kBookmarkRecordTag, 0, 0xFFFF, ids);
    STVLIST<BookmarkSortInfo>& entries = list->GetBookmarks();
    for (int32_t i = 0; i < ids.GetCount(); ++i) {
        Bookmark bookmark;
        if (!bookmark.Load(ids[i]))
            continue;
        BookmarkSortInfo entry;
        entry.bookmarkId = int16_t(ids[i]);
        entry.name = bookmark.name;
        entries.Add(entry);
    }
    if (entries.GetCount() > 1)
        entries.SortRangeIfNeeded(CompareBookmarkEntries);
    HMENU menu = list->GetMenu();
    if (!menu)
        return false;
    if (entries.GetCount() > 0) {
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        for (int32_t i = 0; i < entries.GetCount(); ++i)
            AppendBookmarkMenuItem(menu, entries[i].name.GetText());
    }
    return GetMenuItemCount(menu) >= entries.GetCount();
}

void EnsureBookmarkSeparator(HMENU menu)
{
    if (menu && GetMenuItemCount(menu) <= kBookmarkMenuFixedItems)
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
}

void InsertBookmarkMenuItem(HMENU menu, int32_t index, const char* name)
{
    if (!menu)
        return;
    const int position = index + kBookmarkMenuFixedItems + 1;
    InsertMenuA(menu, UINT(position), MF_BYPOSITION | MF_STRING, UINT_PTR(kFirstBookmarkCommand + UINT(index)), name);
    RenumberBookmarkItems(menu, position + 1, 1);
}

void RemoveBookmarkMenuItem(HMENU menu, int32_t index)
{
    if (!menu)
        return;
    const int position = index + kBookmarkMenuFixedItems + 1;
    DeleteMenu(menu, UINT(position), MF_BYPOSITION);
    RenumberBookmarkItems(menu, position, -1);
    if (CWnd* main = AfxGetMainWnd())
        DrawMenuBar(main->GetSafeHwnd());
}

void RemoveBookmarkSeparator(HMENU menu)
{
    if (menu && GetMenuItemCount(menu) <= kBookmarkMenuFixedItems + 1)
        DeleteMenu(menu, kBookmarkMenuFixedItems, MF_BYPOSITION);
}

void AppendBookmarkMenuItem(HMENU menu, const char* name)
{
    if (menu)
        AppendMenuA(menu, MF_STRING, UINT_PTR(GetMenuItemCount(menu) + int(kFirstBookmarkCommand) - 3), name);
}

void MakeDefaultBookmarkName(char* buffer, size_t size)
{
    if (!buffer || size == 0)
        return;
    buffer[0] = '\0';
    char text[64] = {};
    LoadStringA(ResourceLibraryHandle, kDefaultBookmarkNameString, text, sizeof text);
    const DocumentBookmarkMenu* list = CurrentBookmarkMenu();
    const int32_t next = (list ? list->GetBookmarks().GetCount() : 0) + 1;
    char number[16] = {};
    std::snprintf(number, sizeof number, "%3d", int(next));
    std::snprintf(buffer, size, "%s", text);
    const size_t used = std::strlen(buffer);
    if (used + 1 < size)
        std::snprintf(buffer + used, size - used, "%s", number);
    buffer[size - 1] = '\0';
}

bool GoToBookmark(const Bookmark& bookmark)
{
    // The current score window's view mode and zoom, as they stand.
    int32_t viewMode = 0;
    int16_t current = 0;
    if (!GetCurrentViewModeAndZoom(&viewMode, &current) ||
        (bookmark.kind != kPageViewMode && bookmark.kind != kScrollViewMode))
        return false;
    const auto zoomNow = [] {
        int32_t mode = 0;
        int16_t zoom = 0;
        GetCurrentViewModeAndZoom(&mode, &zoom);
        return zoom;
    };
    const auto viewModeNow = [] {
        int32_t mode = 0;
        int16_t zoom = 0;
        GetCurrentViewModeAndZoom(&mode, &zoom);
        return mode;
    };
    const int16_t zoom = (bookmark.zoomFlag & 1) != 0 && bookmark.zoom > 0 ? bookmark.zoom : current;
    const int32_t mode = bookmark.kind;
    int16_t list = GetScrollViewIUListID();
    if (mode == kScrollViewMode && (bookmark.optionFlags & 2) != 0) {
        IULIST stored;
        if (stored.Load(uint16_t(bookmark.position3)) > 0)
            list = int16_t(bookmark.position3);
    }
    const bool noticeable = mode != viewMode ||
                            (mode == kScrollViewMode && list != GetScrollViewIUListID()) || zoom != current;
    StavioTool* tool = ToolTable::FindTool(GetCurrentToolID());
    if (noticeable && tool)
        tool->SendDeactivate(0);

    MusicViewScrollState& scroll = GetMusicViewScrollState();
    bool moved = false;
    const int32_t place = std::max<int32_t>(1, bookmark.position1);
    if (mode != viewModeNow()) {
        if (GetCurrentToolID() == kPageLayoutTool)
            SelectToolByID(kSelectionTool);
        SetCurrentViewModeAt(mode, false, place);
        moved = true;
    } else if (mode == kPageViewMode) {
        moved = scroll.currentPage != place;
        scroll.currentPage = place;
    } else {
        moved = scroll.scrollViewMeasure != place;
        scroll.scrollViewMeasure = int16_t(std::min<int32_t>(place, INT16_MAX));
    }
    if (zoom != zoomNow() && ZoomCurrentView(zoom))
        moved = true;
    GlobalGState.SetScale(float(zoomNow()), true, true);
    GlobalGState.SetFontScaling(float(zoomNow()), true);

    int32_t x = scroll.pageBarScrollPos;
    int32_t y = scroll.vertScrollPos;
    if (mode == kPageViewMode) {
        // In an arrangement of several pages the stored place is taken from
        // the page's corner.
        RECT corners{0, 0, 0, 0};
        if (IsMultiPageArrangement())
            GetPageScrollCorners(int16_t(std::min<int32_t>(place, INT16_MAX)), float(zoomNow()), &corners);
        if ((bookmark.optionFlags & 1) != 0)
            x = corners.left + GlobalGState.VvpuToDevX(bookmark.position2);
        if ((bookmark.optionFlags & 2) != 0)
            y = corners.top + GlobalGState.VvpuToDevY(bookmark.position3);
    } else if ((bookmark.optionFlags & 1) != 0) {
        IULIST slots;
        slots.Load(uint16_t(list));
        const int16_t slot = slots.GetSlotFromInst(int16_t(bookmark.position2));
        if (slot > 0)
            y = GlobalGState.VvpuToDevY(-slots.GetSlotDistance(slot)) - kBookmarkStaffRoom;
    }
    x = std::max<int32_t>(0, x);
    y = std::max<int32_t>(0, y);
    if (x != scroll.pageBarScrollPos || y != scroll.vertScrollPos)
        moved = true;
    if (mode == kPageViewMode)
        scroll.pageBarScrollPos = x;
    scroll.vertScrollPos = y;
    if (mode == kScrollViewMode) {
        SetScrollViewIUListID(list);
        SetActiveIUListID(list);
        moved = true;
    }
    ApplyCurrentWindowScroll();
    if (!noticeable && tool)
        tool->SendViewMoved(false);
    if (moved)
        UpdateScoreViews(0x1008);
    if (noticeable && tool)
        tool->SendActivate(0);
    return true;
}
