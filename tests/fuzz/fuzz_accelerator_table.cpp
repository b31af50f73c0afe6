// An accelerator table text of any bytes, found as a module's resource: a
// table is made only when a line gives an entry, and each of a few keys,
// with and without Ctrl, is matched against it without reading past it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "win32/windows.h"

namespace {

constexpr UINT kTableId = 65000;

LRESULT CALLBACK CountCommands(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && HIWORD(wParam) != 1)
        std::abort();  // a key's command says it came from a key
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static HWND window = [] {
        WNDCLASSA record{};
        record.lpfnWndProc = CountCommands;
        record.lpszClassName = "FuzzAcceleratorWindow";
        RegisterClassA(&record);
        return CreateWindowExA(0, "FuzzAcceleratorWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                               nullptr);
    }();
    static const uint8_t nothing = 0;
    StvRegisterResourceData(nullptr, "accelerator/65000", data ? data : &nothing, DWORD(size));
    HACCEL table = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(kTableId));
    if (table) {
        for (WPARAM key : {WPARAM('2'), WPARAM('Z'), WPARAM(VK_F5), WPARAM(VK_DELETE), WPARAM(VK_OEM_PLUS)}) {
            MSG down{window, WM_KEYDOWN, key, 0, 0, {0, 0}};
            TranslateAcceleratorA(window, table, &down);
            MSG system{window, WM_SYSKEYDOWN, key, 0, 0, {0, 0}};
            TranslateAcceleratorA(window, table, &system);
        }
        if (!DestroyAcceleratorTable(table))
            std::abort();
    }
    StvRegisterResourceData(nullptr, "accelerator/65000", nullptr, 0);
    return 0;
}
