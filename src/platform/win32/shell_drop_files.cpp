// Dropped files: the block a drop hands to WM_DROPFILES.
#include "win32/shellapi.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// Holds the paths of one drop on the heap, from StvMakeDropFiles until DragFinish deletes it; in
// between DragQueryFileA answers the number of paths, the length of one, or a copy of it.
struct HDROP__ {
    std::vector<std::string> paths;
};

extern "C" {

HDROP StvMakeDropFiles(const char* const* paths, int count)
{
    auto* drop = new HDROP__;
    for (int i = 0; i < count && paths; ++i)
        drop->paths.emplace_back(paths[i] ? paths[i] : "");
    return drop;
}

UINT WINAPI DragQueryFileA(HDROP drop, UINT index, LPSTR file, UINT size)
{
    if (!drop)
        return 0;
    if (index == 0xFFFFFFFFu)
        return UINT(drop->paths.size());
    if (index >= drop->paths.size())
        return 0;
    const std::string& path = drop->paths[index];
    if (!file || size == 0)
        return UINT(path.size());
    // One byte is kept for the closing null: with a size of 4, "/a/bc" is cut to "/a/" and the
    // answer is 3.
    const size_t n = std::min<size_t>(path.size(), size - 1);
    std::memcpy(file, path.data(), n);
    file[n] = '\0';
    return UINT(n);
}

void WINAPI DragFinish(HDROP drop)
{
    delete drop;
}

void WINAPI DragAcceptFiles(HWND window, BOOL accept)
{
    const LONG_PTR style = GetWindowLongPtrA(window, GWL_EXSTYLE);
    SetWindowLongPtrA(window, GWL_EXSTYLE, accept ? (style | WS_EX_ACCEPTFILES) : (style & ~LONG_PTR(WS_EX_ACCEPTFILES)));
}

}  // extern "C"
