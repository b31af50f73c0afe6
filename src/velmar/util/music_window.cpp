#include "velmar/util/music_window.h"

#include "win32/winbase.h"
#include "win32/winuser.h"

namespace {

HWND g_musicFrame = nullptr;
HWND g_musicView = nullptr;

}  // namespace

HWND GetMusicWindowItem(int itemId)
{
    if (!g_musicFrame || !IsWindow(g_musicFrame))
        return nullptr;
    if (itemId == kMusicWindowFrameItem)
        return g_musicFrame;
    if (itemId == kMusicViewItem)
        return g_musicView;
    return GetDlgItem(g_musicFrame, itemId);
}

void SetMusicWindowItems(HWND frame, HWND musicView)
{
    g_musicFrame = frame;
    g_musicView = musicView;
}

bool RegisterProgramWindowClasses()
{
    WNDCLASSA selHandle{};
    selHandle.style = 0;
    selHandle.lpfnWndProc = DefWindowProcA;
    selHandle.hInstance = GetModuleHandleA(nullptr);
    selHandle.lpszClassName = kSelHandleWindowClass;
    WNDCLASSA existing{};
    if (GetClassInfoA(selHandle.hInstance, kSelHandleWindowClass, &existing))
        return true;
    return RegisterClassA(&selHandle) != 0;
}
