// A toolbar layout kept in the registry, on any bytes: a layout that is
// taken holds only known buttons, never more than the ids stored, and one
// that is refused leaves the buttons as they were.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "mfc/oxcooltoolbar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    std::vector<TBBUTTON> known;
    for (int id : {10003, 10028, 10621, 11901})
        known.push_back(TBBUTTON{int(known.size()), id, TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, 0});
    std::vector<TBBUTTON> layout = {known[0]};
    const BOOL taken = COXCoolToolBar::ReadLayout(data, DWORD(size), known, &layout);
    if (!taken && (layout.size() != 1 || layout[0].idCommand != 10003))
        __builtin_trap();
    if (taken && layout.size() > size / 4)
        __builtin_trap();
    for (const TBBUTTON& button : layout) {
        bool found = false;
        for (const TBBUTTON& k : known)
            found = found || (k.idCommand == button.idCommand && k.iBitmap == button.iBitmap);
        if (!found)
            __builtin_trap();
    }
    return 0;
}
