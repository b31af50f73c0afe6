// An accelerator table text of any bytes, read as LoadAccelerators reads a
// module's: a table is made only when a line gives an entry, and a few keys,
// plain and with Alt, are matched against it without reading past it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "win32/windows.h"

namespace {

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
    HACCEL table = StvLoadAcceleratorText(reinterpret_cast<const char*>(data), SIZE_T(size));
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
    return 0;
}
