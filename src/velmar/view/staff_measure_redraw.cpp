/*
 * Invalidates the whole music view, without erasing its background, provided the measure's record
 * loads and the view exists.
 */
#include "velmar/view/staff_measure_redraw.h"

#include "velmar/view/music_window.h"
#include "velmar/layout/mspec.h"
#include "win32/winuser.h"

void RedrawStaffMeasure(int32_t measure)
{
    MSPEC spec;
    if (!spec.Load(int16_t(measure & 0xFFFF)))
        return;
    if (HWND view = GetMusicWindowItem(kMusicViewItem))
        InvalidateRect(view, nullptr, FALSE);
}
