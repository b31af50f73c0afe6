#include "stv/ui/music_view_scroll_range.h"

#include "velmar/view/grid_and_guides.h"
#include "velmar/util/music_window.h"
#include "win32/winuser.h"

namespace {

int32_t ScrollMax(int bar)
{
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
