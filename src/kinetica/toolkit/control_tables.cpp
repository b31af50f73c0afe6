#include "kinetica/toolkit/control_tables.h"

#include <algorithm>
#include <cstring>

#include "win32/commctrl.h"
#include "win32/richedit.h"
#include "win32/winbase.h"

namespace kinetica {

namespace {

HHOOK& PassOnHook()
{
    static HHOOK hook = nullptr;
    return hook;
}

// The entry of the table's first toolbar, or null.
const ControlSpec* FindToolbarSpec(const ControlSpec* table)
{
    for (const ControlSpec* at = table; at && at->kind != 0; ++at) {
        if (at->kind == kKindToolbar)
            return at;
    }
    return nullptr;
}

size_t CountButtons(const ControlSpec* toolbar)
{
    size_t count = 0;
    while (toolbar[1 + count].kind != 0 && (toolbar[1 + count].flags & kSpecToolbarButton))
        ++count;
    return count;
}

}  // namespace

LRESULT CALLBACK PassOnMessageHook(int code, WPARAM wParam, LPARAM lParam)
{
    return CallNextHookEx(PassOnHook(), code, wParam, lParam);
}

void InstallPassOnMessageHook()
{
    if (!PassOnHook())
        PassOnHook() = SetWindowsHookExA(WH_GETMESSAGE, PassOnMessageHook, nullptr, GetCurrentThreadId());
}

void RemovePassOnMessageHook()
{
    if (PassOnHook())
        UnhookWindowsHookEx(PassOnHook());
    PassOnHook() = nullptr;
}

void CreateDialogToolbar(PluginDialog& dialog, const ControlSpec* table)
{
    const ControlSpec* toolbar = FindToolbarSpec(table);
    if (!toolbar)
        return;
    const size_t buttonCount = CountButtons(toolbar);
    const ControlSpec* buttons = toolbar + 1;
    int withIcons = 0;
    for (size_t i = 0; i < buttonCount; ++i) {
        if (buttons[i].kind == kKindPushButton && buttons[i].data != 0)
            ++withIcons;
    }
    HIMAGELIST images = ImageList_Create(32, 32, ILC_COLOR32, 0, withIcons);
    for (size_t i = 0; i < buttonCount; ++i) {
        if (buttons[i].kind != kKindPushButton || buttons[i].data == 0)
            continue;
        // The button's picture from the library's own resources; a missing
        // one leaves the button without a picture.
        if (HBITMAP picture = reinterpret_cast<HBITMAP>(
                LoadImageA(dialog.module, MAKEINTRESOURCEA(buttons[i].data), IMAGE_BITMAP, 0, 0, 0))) {
            ImageList_Add(images, picture, nullptr);
            DeleteObject(picture);
        }
    }
    DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS;
    if (toolbar->flags & kSpecToolbarWraps)
        style |= TBSTYLE_WRAPABLE;
    HWND window = CreateWindowExA(WS_EX_CLIENTEDGE, TOOLBARCLASSNAMEA, "", style, 0, 0, 0, 0, dialog.window,
                                  reinterpret_cast<HMENU>(intptr_t(toolbar->id)), dialog.module, nullptr);
    if (window)
        SendMessageA(window, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    ControlRecord record;
    record.window = window;
    record.id = toolbar->id;
    record.kind = kKindToolbar;
    record.flags = toolbar->flags | kRecordToolbar;
    int nextImage = 0;
    for (size_t i = 0; i < buttonCount; ++i) {
        const ControlSpec& entry = buttons[i];
        TBBUTTON button{};
        if (entry.kind == kKindSeparator || entry.kind == kKindSpace || entry.kind == kKindFlexibleSpace) {
            button.iBitmap = 16;
            button.fsStyle = TBSTYLE_SEP;
        } else if (entry.kind == kKindPushButton) {
            button.iBitmap = nextImage++;
            button.idCommand = entry.id;
            button.fsState = TBSTATE_ENABLED;
            button.fsStyle = TBSTYLE_BUTTON;
        } else {
            continue;
        }
        if (window)
            SendMessageA(window, TB_ADDBUTTONSA, 1, LPARAM(&button));
        ControlItem item;
        item.id = button.idCommand;
        item.kind = entry.kind;
        record.items.push_back(item);
    }
    dialog.controls.push_back(record);
    SetToolbarTips(dialog, toolbar->tipStringId);
    if (window) {
        SendMessageA(window, TB_SETBITMAPSIZE, 0, MAKELONG(32, 32));
        HIMAGELIST old = reinterpret_cast<HIMAGELIST>(SendMessageA(window, TB_SETIMAGELIST, 0, LPARAM(images)));
        if (old && old != images)
            ImageList_Destroy(old);
        SendMessageA(window, TB_AUTOSIZE, 0, 0);
    } else if (images) {
        ImageList_Destroy(images);
    }
}

void RegisterDialogControls(PluginDialog& dialog, const ControlSpec* table)
{
    if (!table)
        return;
    CreateDialogToolbar(dialog, table);
    for (const ControlSpec* at = table; at->kind != 0; ++at) {
        if (at->kind == kKindToolbar || (at->flags & kSpecToolbarButton))
            continue;
        ControlRecord record;
        record.kind = at->kind;
        record.id = at->id;
        record.flags = at->flags;
        record.window = GetDialogItem(dialog, at->id);
        if (at->kind == kKindEditText && record.window) {
            SendMessageA(record.window, EM_SETEVENTMASK, 0, LPARAM(ENM_KEYEVENTS | ENM_MOUSEEVENTS));
            InstallPassOnMessageHook();
        } else if (at->kind == kKindPicture && record.window && at->data) {
            const uint16_t iconId = *reinterpret_cast<const uint16_t*>(at->data);
            if (iconId != 0) {
                if (HICON icon = LoadIconA(dialog.module, MAKEINTRESOURCEA(iconId)))
                    SendMessageA(record.window, STM_SETICON, WPARAM(icon), 0);
            }
        }
        dialog.controls.push_back(record);
    }
}

void SetToolbarTips(PluginDialog& dialog, int32_t stringId)
{
    ControlRecord* toolbar = ControlRecordAt(dialog, FindToolbarRecord(dialog));
    if (!toolbar)
        return;
    const KnString tips = JoinStringParts(stringId, dialog.module);
    const int32_t parts = CountTextParts(tips, ':');
    for (int32_t part = 1; part <= parts && size_t(part) < toolbar->items.size(); ++part)
        toolbar->items[size_t(part)].tipText = TextPart(tips, part, ':');
}

KnString GetToolbarItemTip(PluginDialog& dialog, int32_t commandId)
{
    ControlRecord* toolbar = ControlRecordAt(dialog, FindToolbarRecord(dialog));
    if (!toolbar)
        return KnString();
    ControlItem* item = FindItemById(*toolbar, commandId);
    return item ? item->tipText : KnString();
}

void FillToolbarTipRequest(PluginDialog& dialog, NMTTDISPINFOA& request)
{
    const KnString tip = GetToolbarItemTip(dialog, int32_t(request.hdr.idFrom));
    const size_t length = std::min(std::strlen(tip.CStr()), sizeof request.szText - 1);
    std::memcpy(request.szText, tip.CStr(), length);
    request.szText[length] = 0;
    request.lpszText = request.szText;
    request.uFlags |= TTF_DI_SETITEM;
}

}  // namespace kinetica
