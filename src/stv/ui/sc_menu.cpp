/*
 * Wraps platform menu handles for building, checking and walking menus, and keeps blocks of bytes
 * for items. Text items go in through AppendItem or AppendItemW, which then switch the new item to
 * owner drawing and redo the column breaks when the menu asks for it. CheckItemAndParents runs
 * WalkMenu with a visitor that carries the match upward through a shared context. The byte store
 * is one map for the whole program: a menu or item holds just a numeric key in its data word, and
 * the two share one key counter.
 */
#include "stv/ui/sc_menu.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

struct MenuDataRecord {
    int32_t kind = 0;
    std::vector<uint8_t> bytes;
};

std::map<uint32_t, MenuDataRecord>& DataStore()
{
    static auto* store = new std::map<uint32_t, MenuDataRecord>;  // lives to the end of the program
    return *store;
}

uint32_t g_nextKey = 1;

// ICU's buffer need not end in a null character, so the text is copied by length into a string
// whose c_str() the platform can take.
std::u16string WideText(const icu::UnicodeString& text)
{
    return std::u16string(text.getBuffer(), size_t(text.length()));
}

// What the visitor remembers between calls. `lastMenu` is the menu that held the last item marked,
// null until the id is found; `firstMatch` turns false at the first match, so a second item with
// the same id is passed over.
struct CheckContext {
    bool on;
    HMENU lastMenu;
    bool firstMatch;
    UINT id;
};

void CheckVisitor(SCWinMenu& menu, int position, HMENU submenu, void* data)
{
    auto* context = static_cast<CheckContext*>(data);
    if (position <= 0)
        return;
    const UINT flags = MF_BYPOSITION | (context->on ? MF_CHECKED : MF_UNCHECKED);
    // This works only in post-order, where a popup's contents come before the item that opens it.
    // If the id sits in popup B, and B is item 2 of menu A, the match sets `lastMenu` to B; A's
    // item 2 then opens `lastMenu`, is marked too, and `lastMenu` becomes A for the next level up.
    if (submenu && submenu == context->lastMenu) {
        CheckMenuItem(menu.GetHandle(), UINT(position - 1), flags);
        context->lastMenu = menu.GetHandle();
    } else if (context->firstMatch && !submenu && GetMenuItemID(menu.GetHandle(), position - 1) == context->id) {
        CheckMenuItem(menu.GetHandle(), UINT(position - 1), flags);
        context->firstMatch = false;
        context->lastMenu = menu.GetHandle();
    }
}

}  // namespace

SCWinMenu::SCWinMenu(bool ownerDraw, int32_t columns, bool autoColumns)
    : m_ownerDraw(ownerDraw), m_columns(columns), m_autoColumns(autoColumns)
{
}

SCWinMenu::SCWinMenu(HMENU existing) : m_owns(false)
{
    Attach(existing);
}

SCWinMenu::~SCWinMenu()
{
    // A borrowed handle is let go first, so that DestroyMenu finds none and the owner's menu
    // survives the wrapper.
    if (!m_owns)
        Detach();
    DestroyMenu();
}

bool SCWinMenu::CreatePopup()
{
    return CreatePopupMenu() != FALSE;
}

BOOL SCWinMenu::AppendItemW(UINT id, const icu::UnicodeString& text)
{
    const std::u16string wide = WideText(text);
    const BOOL done = AppendMenuW(m_hMenu, MF_STRING, id, wide.c_str());
    if (done && m_ownerDraw)
        SwitchToOwnerDraw(id);
    // The count already includes the new item, so the append that passes the one-column limit is
    // the one that splits the menu.
    if (done && EffectiveColumns() > 1)
        LayOutColumns();
    return done;
}

BOOL SCWinMenu::AppendItemCharString(UINT id, const Tutorix::CharString& text)
{
    return AppendItem(id, text.GetText());
}

BOOL SCWinMenu::AppendItem(UINT id, const char* text)
{
    const BOOL done = AppendMenuA(m_hMenu, MF_STRING, id, text);
    if (done && m_ownerDraw)
        SwitchToOwnerDraw(id);
    if (done && EffectiveColumns() > 1)
        LayOutColumns();
    return done;
}

// Destroying a menu also destroys the popups attached to it. The wrapper that built `submenu` must
// therefore call ReleaseOwnership after this succeeds, or the handle would be destroyed twice.
// Popup items are neither owner-drawn nor laid out in columns here.
BOOL SCWinMenu::AppendPopupW(HMENU submenu, const icu::UnicodeString& text)
{
    const std::u16string wide = WideText(text);
    return AppendMenuW(m_hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), wide.c_str());
}

BOOL SCWinMenu::AppendPopup(HMENU submenu, const char* text)
{
    return AppendMenuA(m_hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), text);
}

BOOL SCWinMenu::AppendSeparator()
{
    return AppendMenuA(m_hMenu, MF_SEPARATOR, 0, nullptr);
}

DWORD SCWinMenu::CheckItem(UINT id, bool on)
{
    return CheckMenuItem(m_hMenu, id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

Tutorix::CharString SCWinMenu::GetItemText(UINT id) const
{
    // An unknown id leaves the buffer empty and so gives an empty text; a longer text is cut to
    // 255 bytes.
    char text[256] = "";
    GetMenuStringA(m_hMenu, id, text, int(sizeof text), MF_BYCOMMAND);
    return Tutorix::CharString(text);
}

Tutorix::CharString SCWinMenu::GetItemTextAt(int position) const
{
    char text[256] = "";
    GetMenuStringA(m_hMenu, UINT(position - 1), text, int(sizeof text), MF_BYPOSITION);
    return Tutorix::CharString(text);
}

BOOL SCWinMenu::ModifyItemTextW(UINT id, const icu::UnicodeString& text)
{
    const std::u16string wide = WideText(text);
    return ModifyMenuW(m_hMenu, id, MF_BYCOMMAND | MF_STRING, id, wide.c_str());
}

BOOL SCWinMenu::ModifyItemText(UINT id, const Tutorix::CharString& text)
{
    return ModifyMenuA(m_hMenu, id, MF_BYCOMMAND | MF_STRING, id, text.GetText());
}

BOOL SCWinMenu::ModifyItemTextWAt(int position, const icu::UnicodeString& text)
{
    // ModifyMenu replaces the id along with the text, so the present id is read and handed back.
    const UINT id = GetMenuItemID(m_hMenu, position - 1);
    const std::u16string wide = WideText(text);
    return ModifyMenuW(m_hMenu, UINT(position - 1), MF_BYPOSITION | MF_STRING, id, wide.c_str());
}

BOOL SCWinMenu::ModifyItemTextAt(int position, const Tutorix::CharString& text)
{
    const UINT id = GetMenuItemID(m_hMenu, position - 1);
    return ModifyMenuA(m_hMenu, UINT(position - 1), MF_BYPOSITION | MF_STRING, id, text.GetText());
}

void SCWinMenu::CheckItemAndParents(UINT id, bool on)
{
    CheckItem(id, on);
    CheckContext context{on, nullptr, true, id};
    WalkMenu(*this, CheckVisitor, &context, true, true);
}

int SCWinMenu::GetItemCount() const
{
    return GetMenuItemCount(m_hMenu);
}

int SCWinMenu::GetItemHeightForKind(int kind) const
{
    if (kind >= 0 && kind <= 3)
        return 4;
    if (kind == 4 || kind == 5)
        return 20;
    return 0;
}

void SCWinMenu::DrawItem(LPDRAWITEMSTRUCT item)
{
    if (!item)
        return;
    // The background is painted before the hook, so an override of OnDrawItem has only the
    // contents to draw.
    FillRect(item->hDC, &item->rcItem,
             GetSysColorBrush((item->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHT : COLOR_MENU));
    SCMenuDrawItem record{item, {0, 0, 0, 0}};
    OnDrawItem(record);
}

void SCWinMenu::MeasureItem(LPMEASUREITEMSTRUCT item)
{
    SCMenuMeasureItem record{item};
    OnMeasureItem(record);
}

// With automatic columns and a setting of 3, up to 3 * 3 = 9 items stay in one column and the
// tenth switches to three.
int32_t SCWinMenu::EffectiveColumns() const
{
    if (m_autoColumns && GetItemCount() <= m_columns * m_columns)
        return 1;
    return m_columns;
}

void SCWinMenu::LayOutColumns()
{
    const int n = GetItemCount();
    const int c = EffectiveColumns();
    // Rounded up: 10 items in 3 columns give (10 + 2) / 3 = 4 rows, with breaks at indexes 0, 4
    // and 8. Callers come here only with more than one column, so `c` is not zero.
    const int rows = (n + c - 1) / c;
    for (int i = 0; i < n; ++i) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE;
        if (!GetMenuItemInfoA(m_hMenu, UINT(i), TRUE, &info))
            continue;
        // Old breaks must be cleared as the menu grows: with 2 columns, 3 items break at index 2,
        // but 5 items break at index 3. The other type bits are written back as read.
        if (i % rows == 0)
            info.fType |= MFT_MENUBREAK;
        else
            info.fType &= ~UINT(MFT_MENUBREAK);
        SetMenuItemInfoA(m_hMenu, UINT(i), TRUE, &info);
    }
}

void SCWinMenu::SwitchToOwnerDraw(UINT id)
{
    const UINT state = GetMenuState(m_hMenu, id, MF_BYCOMMAND);
    if (state == UINT(-1))
        return;
    // ModifyMenu sets the whole state anew, so the grayed, disabled and checked bits are carried
    // over. The null last argument becomes the item's data word, which the byte store reads as no
    // key.
    ModifyMenuA(m_hMenu, id, MF_BYCOMMAND | MF_OWNERDRAW | (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED)), id,
                nullptr);
}

ULONG_PTR GetMenuItemDataWord(HMENU menu, UINT item, bool byPosition)
{
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA;
    // A failed query also gives 0, the same as an item whose word was not set.
    return GetMenuItemInfoA(menu, item, byPosition, &info) ? info.dwItemData : 0;
}

void SetMenuItemDataWord(HMENU menu, UINT item, bool byPosition, ULONG_PTR value)
{
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA;
    info.dwItemData = value;
    SetMenuItemInfoA(menu, item, byPosition, &info);
}

ULONG_PTR GetMenuDataWord(HMENU menu)
{
    MENUINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIM_MENUDATA;
    return GetMenuInfo(menu, &info) ? info.dwMenuData : 0;
}

void SetMenuDataWord(HMENU menu, ULONG_PTR value)
{
    MENUINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIM_MENUDATA;
    info.dwMenuData = value;
    SetMenuInfo(menu, &info);
}

namespace {

// Positions count from 1 here and from 0 on the platform: item 3 reads index 2, and position 0
// means the menu's own word. Command ids pass unchanged.
ULONG_PTR TargetKey(HMENU menu, UINT item, bool byPosition)
{
    if (byPosition && item == 0)
        return GetMenuDataWord(menu);
    return byPosition ? GetMenuItemDataWord(menu, item - 1, true) : GetMenuItemDataWord(menu, item, false);
}

void SetTargetKey(HMENU menu, UINT item, bool byPosition, ULONG_PTR key)
{
    if (byPosition && item == 0)
        SetMenuDataWord(menu, key);
    else if (byPosition)
        SetMenuItemDataWord(menu, item - 1, true, key);
    else
        SetMenuItemDataWord(menu, item, false, key);
}

}  // namespace

void StoreMenuItemData(HMENU menu, UINT item, bool byPosition, int32_t kind, int32_t size, const void* data)
{
    // A nonzero word already on the target is taken as its key, so storing again replaces the
    // earlier record under the same key.
    uint32_t key = uint32_t(TargetKey(menu, item, byPosition));
    if (key == 0) {
        key = g_nextKey;
        // The counter wraps to 1 and not to 0, since 0 means that no key was given.
        g_nextKey = g_nextKey == UINT32_MAX ? 1 : g_nextKey + 1;
        SetTargetKey(menu, item, byPosition, key);
    }
    MenuDataRecord record;
    record.kind = kind;
    if (size > 0 && data) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        record.bytes.assign(bytes, bytes + size);
    }
    DataStore()[key] = std::move(record);
}

void LoadMenuItemData(HMENU menu, UINT item, bool byPosition, int32_t bufferSize, int32_t* copied, void* buffer)
{
    const uint32_t key = uint32_t(TargetKey(menu, item, byPosition));
    const auto it = key ? DataStore().find(key) : DataStore().end();
    if (it == DataStore().end()) {
        if (copied)
            *copied = 0;
        if (buffer && bufferSize > 0)
            std::memset(buffer, 0, size_t(bufferSize));
        return;
    }
    // A record shorter than the buffer fills only its start: 4 stored bytes read into 8 report 4
    // copied and leave the last 4 as the caller had them.
    const int32_t n = std::min<int32_t>(std::max(bufferSize, 0), int32_t(it->second.bytes.size()));
    if (buffer && n > 0)
        std::memcpy(buffer, it->second.bytes.data(), size_t(n));
    if (copied)
        *copied = buffer ? n : 0;
}

// For a menu with item a and popup P holding x, post-order visits a, x, P's position 0, the item
// that opens P, then the menu's position 0. Without `recurse` a popup item is visited like a plain
// one, with a null submenu. The count is read once, so visitors must not add or remove items.
void WalkMenu(SCWinMenu& menu, MenuVisitor visitor, void* context, bool recurse, bool postOrder)
{
    const int count = menu.GetItemCount();
    if (!postOrder)
        visitor(menu, 0, nullptr, context);
    for (int p = 1; p <= count; ++p) {
        HMENU submenu = recurse ? GetSubMenu(menu.GetHandle(), p - 1) : nullptr;
        if (!submenu) {
            visitor(menu, p, nullptr, context);
            continue;
        }
        if (!postOrder)
            visitor(menu, p, submenu, context);
        // The borrowing constructor keeps the temporary wrapper from destroying the submenu when
        // it goes out of scope.
        SCWinMenu child(submenu);
        WalkMenu(child, visitor, context, recurse, postOrder);
        if (postOrder)
            visitor(menu, p, submenu, context);
    }
    if (postOrder)
        visitor(menu, 0, nullptr, context);
}
