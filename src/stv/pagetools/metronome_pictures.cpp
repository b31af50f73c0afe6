/*
 * Draws with plain lines whose positions come from the given rectangle and whose finer offsets
 * come from the device's dots per inch. The pendulum and the cross rely on inversion, so erasing
 * means repeating the drawing call with the same arguments. One static counter decides which cross
 * calls draw.
 */
#include "stv/pagetools/metronome_pictures.h"

#include <cstdlib>

#include "velmar/util/erect.h"
#include "velmar/view/selection_handles.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

int16_t g_crossCount = 0;

}  // namespace

void DrawMetronome(HDC dc, const RECT& clip, const RECT& m)
{
    RECT common{};
    if (!dc || !IntersectRects(&common, &m, &clip))
        return;
    const int32_t h = GetDeviceCaps(dc, LOGPIXELSX);
    const int32_t v = GetDeviceCaps(dc, LOGPIXELSY);
    const int32_t xc = (m.left + m.right) / 2;
    const int32_t yc = (m.top + m.bottom) / 2;
    // Quarter points of the width: left 0 and right 40 give x1 = 38 / 4 = 9 and x2 = 122 / 4 = 30.
    const int32_t x1 = (3 * m.left + m.right - 2) / 4;
    const int32_t x2 = (3 * m.right + m.left + 2) / 4;
    const POINT body[8] = {{x1, yc},      {m.left, m.bottom}, {m.right, m.bottom}, {x2, yc},
                           {x1, yc},      {xc - 1, m.top},    {xc + 1, m.top},     {x2, yc}};
    Polyline(dc, body, 8);
    const int32_t y1 = yc + v / 16;
    const int32_t y2 = y1 + v / 16;
    const int32_t xl = x1 + h / 32;
    const int32_t xr = x2 - h / 32;
    MoveToEx(dc, xl, y1, nullptr);
    LineTo(dc, xr, y1);
    LineTo(dc, xr, y2);
    LineTo(dc, xl, y2);
    LineTo(dc, xl, y1);
}

void DrawMetronomePendulum(HDC dc, int16_t position, const RECT& m)
{
    if (!dc)
        return;
    SetROP2(dc, R2_NOT);
    const int32_t v = GetDeviceCaps(dc, LOGPIXELSY);
    // With left 0 and right 40 the positions -2, 0 and 2 give 1, 21 and 41; at 96 dpi the outer
    // tips lie 6 pixels below the top.
    const int32_t tipX = m.left + (m.right - m.left) * (position + 2) / 4 + 1;
    const int32_t tipY = m.top + (v / 32) * std::abs(int32_t(position));
    MoveToEx(dc, (m.left + m.right) / 2, (m.top + m.bottom) / 2, nullptr);
    LineTo(dc, tipX, tipY);
}

void ToggleCrossFeedback(HWND window, POINT point, const RECT& a, const RECT& b, bool show)
{
    // Show, show, hide, hide sees 0, 1, 2, 1 here, so the first and last calls draw.
    const int16_t before = g_crossCount;
    bool draw = false;
    if (show) {
        g_crossCount = int16_t(g_crossCount + 1);
        draw = before == 0;
    } else {
        g_crossCount = int16_t(g_crossCount - 1);
        draw = before == 1;
    }
    if (!draw)
        return;
    g_crossCount = show ? 1 : 0;
    RECT both{};
    UnionRects(&both, &a, &b);
    // Inverted: the hide draws the same lines again and so erases them.
    DrawCrosslinesAt(window, point, both, true, nullptr);
}

int16_t GetCrossFeedbackCount()
{
    return g_crossCount;
}
