// COXCoolToolBar: see oxcooltoolbar.h.
#include "mfc/oxcooltoolbar.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "win32/wingdi.h"

// Keeps the bar's buttons as full records and hands the base toolbar their command ids whenever
// the list is replaced, by SetButtonRecords or RestoreState. Saving writes those ids alone to the
// registry; restoring looks each one up in the offered buttons, or in the current records when
// none are offered, to get the full record back. So the offered buttons have to be set before a
// restore that should bring back buttons not now on the bar.
COXCoolToolBar::COXCoolToolBar() = default;

// Frees the strip made by LoadBitmapStrip; lists handed to SetImageLists stay their caller's.
COXCoolToolBar::~COXCoolToolBar()
{
    if (m_ownedStrip)
        ImageList_Destroy(m_ownedStrip);
}

BOOL COXCoolToolBar::Customize()
{
    if (!m_customizable || !m_hWnd)
        return FALSE;
    OnBeginAdjust();
    // The dialog lists what may be added: every button the bar offers.
    char text[128];
    // The bound ends the loop even when a handler answers TRUE for every index.
    for (int index = 0; index < 0x7FFF; ++index) {
        NMTOOLBARA info{};
        info.hdr.hwndFrom = m_hWnd;
        info.iItem = index;
        info.cchText = int(sizeof text);
        info.pszText = text;
        text[0] = 0;
        if (!OnGetButtonInfo(&info))
            break;
    }
    OnEndAdjust();
    return TRUE;
}

void COXCoolToolBar::SetCustomizeButtons(const TBBUTTON* buttons, int count)
{
    // A null pointer or a count of zero or less empties the list.
    m_offered.assign(buttons, buttons + (buttons && count > 0 ? count : 0));
}

BOOL COXCoolToolBar::SetButtonRecords(const TBBUTTON* buttons, int count)
{
    m_records.assign(buttons, buttons + (buttons && count > 0 ? count : 0));
    ApplyRecords();
    return TRUE;
}

const TBBUTTON* COXCoolToolBar::GetButtonRecord(int index) const
{
    // The pointer goes into the vector, so it is good only until the records are next replaced.
    return index >= 0 && index < int(m_records.size()) ? &m_records[size_t(index)] : nullptr;
}

void COXCoolToolBar::SetButtonStyle(int index, BYTE style)
{
    if (index >= 0 && index < int(m_records.size()))
        m_records[size_t(index)].fsStyle = style;
}

void COXCoolToolBar::ApplyRecords()
{
    std::vector<UINT> ids;
    for (const TBBUTTON& button : m_records)
        ids.push_back(UINT(button.idCommand));
    SetButtons(ids.data(), int(ids.size()));
}

BOOL COXCoolToolBar::LoadBitmapStrip(HINSTANCE module, UINT bitmapId)
{
    HBITMAP strip = LoadBitmapA(module, MAKEINTRESOURCEA(bitmapId));
    if (!strip)
        return FALSE;
    BITMAP info{};
    GetObjectA(strip, sizeof info, &info);
    // Images are square with the strip's height as their side: a strip 320 by 16 gives 20 images.
    const int size = info.bmHeight;
    // The old strip goes only once the new bitmap has loaded, so a failed load leaves the bar's
    // images as they were.
    if (m_ownedStrip)
        ImageList_Destroy(m_ownedStrip);
    m_ownedStrip = ImageList_Create(size, size, ILC_COLOR24, 0, 0);
    ImageList_Add(m_ownedStrip, strip, nullptr);
    // ImageList_Add copied the pixels, so the bitmap is no longer needed.
    DeleteObject(strip);
    m_normal = m_ownedStrip;
    SetImageList(m_normal);
    return TRUE;
}

void COXCoolToolBar::SetImageLists(HIMAGELIST normal, HIMAGELIST hot, HIMAGELIST disabled)
{
    m_normal = normal;
    m_hot = hot;
    m_disabled = disabled;
    SetImageList(normal);
    SetDisabledImageList(disabled);
}

void COXCoolToolBar::AutoSize()
{
    if (!m_hWnd)
        return;
    RECT last{};
    GetItemRect(GetCount() - 1, &last);
    RECT area{};
    GetWindowRect(&area);
    if (IsVertical()) {
        // Grows but never shrinks: with the last button ending at 200, a bar 180 long becomes 204
        // and one of 300 stays 300.
        const int height = std::max<int>(last.bottom + 4, int(area.bottom - area.top));
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, CalcThickness(), height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    const int width = std::max<int>(last.right + 4, int(area.right - area.left));
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, width, CalcThickness(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL COXCoolToolBar::SaveState(HKEY root, const char* subKey, const char* name) const
{
    if (!subKey || !*subKey || !name)
        return FALSE;
    HKEY key = nullptr;
    if (RegCreateKeyExA(root, subKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return FALSE;
    std::vector<BYTE> data;
    // Low byte first on any host: id 1000 is stored as E8 03 00 00.
    for (const TBBUTTON& button : m_records)
        for (int shift = 0; shift < 32; shift += 8)
            data.push_back(BYTE(uint32_t(button.idCommand) >> shift));
    const LSTATUS status = RegSetValueExA(key, name, 0, REG_BINARY, data.data(), DWORD(data.size()));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

BOOL COXCoolToolBar::RestoreState(HKEY root, const char* subKey, const char* name)
{
    if (!subKey || !*subKey || !name)
        return FALSE;
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return FALSE;
    // Room for 1024 ids; a longer value makes the query fail, and the layout stays as it is.
    BYTE data[4096];
    DWORD size = sizeof data;
    DWORD type = 0;
    const LSTATUS status = RegQueryValueExA(key, name, nullptr, &type, data, &size);
    RegCloseKey(key);
    std::vector<TBBUTTON> restored;
    if (status != ERROR_SUCCESS || type != REG_BINARY ||
        !ReadLayout(data, size, m_offered.empty() ? m_records : m_offered, &restored))
        return FALSE;
    m_records = restored;
    ApplyRecords();
    return TRUE;
}

BOOL COXCoolToolBar::ReadLayout(const BYTE* data, DWORD size, const std::vector<TBBUTTON>& known,
                                std::vector<TBBUTTON>* out)
{
    // Six bytes are refused, while zero bytes pass and give an empty layout.
    if (!out || (size > 0 && !data) || size % 4 != 0)
        return FALSE;
    // Only buttons the bar knows come back, each with its own record.
    std::vector<TBBUTTON> restored;
    for (DWORD at = 0; at + 4 <= size; at += 4) {
        const int id = int(uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
                           uint32_t(data[at + 3]) << 24);
        for (const TBBUTTON& button : known)
            if (button.idCommand == id) {
                restored.push_back(button);
                // The first known record with the id wins, so each stored id adds at most one
                // button.
                break;
            }
    }
    *out = std::move(restored);
    return TRUE;
}
