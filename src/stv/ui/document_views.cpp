#include "stv/ui/document_views.h"

#include "stv/shell/music_window.h"
#include "win32/winuser.h"

void UpdateAllDocumentViews(uint32_t hint)
{
    (void)hint;
    if (HWND view = GetMusicWindowItem(kMusicViewItem))
        InvalidateRect(view, nullptr, FALSE);
}
