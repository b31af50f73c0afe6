// The list view control in its report form: columns and rows of text cells.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "win32/commctrl.h"
#include "win32/user_internal.h"

namespace stvuser {
namespace {

struct ListViewColumn {
    std::string title;
    int width = 0;
    int format = LVCFMT_LEFT;
};

struct ListViewData {
    std::vector<ListViewColumn> columns;
    std::vector<std::vector<std::string>> rows;
    std::vector<LPARAM> rowData;
};

std::mutex& ListViewLock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}

std::map<HWND, ListViewData>& ListViews()
{
    static auto* views = new std::map<HWND, ListViewData>;  // outlives static destruction
    return *views;
}

void ListViewCopyOut(const std::string& text, LPSTR buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    const size_t count = std::min(text.size(), size_t(size - 1));
    text.copy(buffer, count);
    buffer[count] = '\0';
}

// The row and column a client point lies in; false outside the cells.
bool ListViewHit(const ListViewData& data, POINT point, int* row, int* column)
{
    if (point.y < 0 || point.x < 0)
        return false;
    const int r = point.y / STV_LISTVIEW_ROW_HEIGHT;
    if (r >= int(data.rows.size()))
        return false;
    int left = 0;
    for (size_t c = 0; c < data.columns.size(); ++c) {
        if (point.x >= left && point.x < left + data.columns[c].width) {
            *row = r;
            *column = int(c);
            return true;
        }
        left += data.columns[c].width;
    }
    return false;
}

}  // namespace

LRESULT CALLBACK ListViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCDESTROY: {
        std::lock_guard<std::mutex> guard(ListViewLock());
        ListViews().erase(window);
        break;
    }
    case LVM_GETITEMCOUNT: {
        std::lock_guard<std::mutex> guard(ListViewLock());
        return LRESULT(ListViews()[window].rows.size());
    }
    case LVM_GETCOLUMNCOUNT_STV: {
        std::lock_guard<std::mutex> guard(ListViewLock());
        return LRESULT(ListViews()[window].columns.size());
    }
    case LVM_DELETEALLITEMS: {
        std::lock_guard<std::mutex> guard(ListViewLock());
        ListViews()[window].rows.clear();
        ListViews()[window].rowData.clear();
        return TRUE;
    }
    case LVM_INSERTCOLUMNA: {
        const auto* column = reinterpret_cast<const LVCOLUMNA*>(lParam);
        if (!column)
            return -1;
        std::lock_guard<std::mutex> guard(ListViewLock());
        ListViewData& data = ListViews()[window];
        ListViewColumn made;
        if ((column->mask & LVCF_TEXT) && column->pszText)
            made.title = column->pszText;
        if (column->mask & LVCF_WIDTH)
            made.width = column->cx;
        if (column->mask & LVCF_FMT)
            made.format = column->fmt;
        const size_t at = std::min(size_t(wParam), data.columns.size());
        data.columns.insert(data.columns.begin() + ptrdiff_t(at), made);
        for (auto& row : data.rows)
            row.insert(row.begin() + ptrdiff_t(std::min(at, row.size())), std::string());
        return LRESULT(at);
    }
    case LVM_GETCOLUMNA: {
        auto* column = reinterpret_cast<LVCOLUMNA*>(lParam);
        std::lock_guard<std::mutex> guard(ListViewLock());
        const ListViewData& data = ListViews()[window];
        if (!column || wParam >= data.columns.size())
            return FALSE;
        const ListViewColumn& c = data.columns[wParam];
        if (column->mask & LVCF_TEXT)
            ListViewCopyOut(c.title, column->pszText, column->cchTextMax);
        if (column->mask & LVCF_WIDTH)
            column->cx = c.width;
        if (column->mask & LVCF_FMT)
            column->fmt = c.format;
        return TRUE;
    }
    case LVM_GETCOLUMNWIDTH: {
        std::lock_guard<std::mutex> guard(ListViewLock());
        const ListViewData& data = ListViews()[window];
        return wParam < data.columns.size() ? data.columns[wParam].width : 0;
    }
    case LVM_INSERTITEMA: {
        const auto* item = reinterpret_cast<const LVITEMA*>(lParam);
        if (!item || item->iItem < 0)
            return -1;
        std::lock_guard<std::mutex> guard(ListViewLock());
        ListViewData& data = ListViews()[window];
        const size_t at = std::min(size_t(item->iItem), data.rows.size());
        std::vector<std::string> row(std::max<size_t>(data.columns.size(), 1));
        if ((item->mask & LVIF_TEXT) && item->pszText)
            row[0] = item->pszText;
        data.rows.insert(data.rows.begin() + ptrdiff_t(at), row);
        data.rowData.insert(data.rowData.begin() + ptrdiff_t(at), (item->mask & LVIF_PARAM) ? item->lParam : 0);
        return LRESULT(at);
    }
    case LVM_SETITEMTEXTA:
    case LVM_GETITEMTEXTA: {
        auto* item = reinterpret_cast<LVITEMA*>(lParam);
        std::lock_guard<std::mutex> guard(ListViewLock());
        ListViewData& data = ListViews()[window];
        if (!item || wParam >= data.rows.size() || item->iSubItem < 0 ||
            size_t(item->iSubItem) >= std::max<size_t>(data.columns.size(), 1))
            return message == LVM_SETITEMTEXTA ? FALSE : 0;
        std::vector<std::string>& row = data.rows[wParam];
        if (row.size() <= size_t(item->iSubItem))
            row.resize(size_t(item->iSubItem) + 1);
        std::string& cell = row[size_t(item->iSubItem)];
        if (message == LVM_SETITEMTEXTA) {
            cell = item->pszText ? item->pszText : "";
            return TRUE;
        }
        ListViewCopyOut(cell, item->pszText, item->cchTextMax);
        return LRESULT(std::min(cell.size(), size_t(std::max(item->cchTextMax - 1, 0))));
    }
    case LVM_SUBITEMHITTEST: {
        auto* hit = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (!hit)
            return -1;
        std::lock_guard<std::mutex> guard(ListViewLock());
        int row = -1, column = -1;
        if (!ListViewHit(ListViews()[window], hit->pt, &row, &column)) {
            hit->flags = LVHT_NOWHERE;
            hit->iItem = -1;
            hit->iSubItem = -1;
            return -1;
        }
        hit->flags = LVHT_ONITEMLABEL;
        hit->iItem = row;
        hit->iSubItem = column;
        return row;
    }
    case WM_LBUTTONDOWN: {
        LVHITTESTINFO hit{};
        hit.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        SendMessageA(window, LVM_SUBITEMHITTEST, 0, LPARAM(&hit));
        NMLISTVIEW notice{};
        notice.hdr.hwndFrom = window;
        notice.hdr.idFrom = UINT_PTR(GetDlgCtrlID(window));
        notice.hdr.code = NM_CLICK;
        notice.iItem = hit.iItem;
        notice.iSubItem = hit.iSubItem;
        notice.ptAction = hit.pt;
        if (HWND parent = GetParent(window))
            SendMessageA(parent, WM_NOTIFY, WPARAM(notice.hdr.idFrom), LPARAM(&notice));
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace stvuser
