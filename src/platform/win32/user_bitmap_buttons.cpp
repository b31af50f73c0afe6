// Bitmap buttons: a push button that shows a bitmap of the program's
// resources instead of its text. Nothing is drawn; the button remembers
// which bitmap it shows, and its pressed look is the button's pushed state.
// A pictured push button may also keep a second picture for its pushed
// state, which the window picture shows while it is pushed.
#include "win32/user_internal.h"

#include <map>
#include <mutex>

namespace {

struct BitmapButtonTable {
    std::mutex mutex;
    std::map<HWND, int> bitmaps;
};

BitmapButtonTable& BitmapButtons()
{
    static BitmapButtonTable* table = new BitmapButtonTable;  // outlives static destruction
    return *table;
}

}  // namespace

BOOL StvSetButtonBitmap(HWND button, int bitmapId)
{
    if (!IsWindow(button))
        return FALSE;
    BitmapButtonTable& table = BitmapButtons();
    std::lock_guard<std::mutex> lock(table.mutex);
    // Windows that are gone leave their entries; drop them as we go.
    for (auto it = table.bitmaps.begin(); it != table.bitmaps.end();)
        it = IsWindow(it->first) ? std::next(it) : table.bitmaps.erase(it);
    table.bitmaps[button] = bitmapId;
    return TRUE;
}

int StvGetButtonBitmap(HWND button)
{
    BitmapButtonTable& table = BitmapButtons();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto found = table.bitmaps.find(button);
    return found != table.bitmaps.end() && IsWindow(button) ? found->second : 0;
}

void StvSetButtonPressed(HWND button, BOOL pressed)
{
    if (IsWindow(button))
        SendMessageW(button, BM_SETSTATE, pressed ? TRUE : FALSE, 0);
}

BOOL StvIsButtonPressed(HWND button)
{
    return IsWindow(button) && (SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
}

HBITMAP StvSetButtonPressedImage(HWND button, HBITMAP pressed)
{
    stvuser::Guard guard(stvuser::Lock());
    auto w = stvuser::Find(button);
    if (!w)
        return nullptr;
    HANDLE old = w->pressedImage;
    w->pressedImage = pressed;
    return static_cast<HBITMAP>(old);
}

HBITMAP StvGetButtonPressedImage(HWND button)
{
    stvuser::Guard guard(stvuser::Lock());
    auto w = stvuser::Find(button);
    return w ? static_cast<HBITMAP>(w->pressedImage) : nullptr;
}
