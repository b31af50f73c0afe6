#include "stv/ui/music_view_scroll_range.h"

#include "stv/ui/music_view_services.h"
#include "velmar/view/grid_and_guides.h"
#include "velmar/util/music_window.h"
#include "win32/winuser.h"

namespace {

// A score window's scroll bars are its frame's own controls, not the
// view's window scroll bars, so their ranges come from the frame; a view
// outside a score frame has its window's.
int32_t ScrollMax(int bar)
{
    int32_t vertical = 0;
    int32_t pageBar = 0;
    if (GetMusicViewServices().scrollRangeMax(&vertical, &pageBar))
        return bar == SB_VERT ? vertical : pageBar;
    HWND view = GetMusicWindowItem(kMusicViewItem);
    int minimum = 0;
    int maximum = 0;
    if (!view || !GetScrollRange(view, bar, &minimum, &maximum))
        return 0;
    return maximum;
}

}  // namespace

int32_t GetVertScrollRangeMax()
{
    return ScrollMax(SB_VERT);
}

int32_t GetPageBarScrollMax()
{
    return ScrollMax(SB_HORZ);
}

void UpdateMusicWindowRulers()
{
    InvalidateRulerMark(kGuideVertical, -1);
    InvalidateRulerMark(kGuideHorizontal, -1);
}
