#include "stv/shell/sc_ruler.h"

#include <algorithm>
#include <cmath>

#include "mfc/afxdoc.h"
#include "stv/shell/music_view_scroll.h"
#include "velmar/util/format_measurement.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

constexpr UINT kHorizontalRulerId = 90;
constexpr UINT kVerticalRulerId = 100;
constexpr UINT kHorizontalRulerTemplate = 193;
constexpr UINT kVerticalRulerTemplate = 202;
// The stand-off of the origin from the ruler's own edge.
constexpr int32_t kRulerOriginOffset = 2;
constexpr COLORREF kRulerLight = RGB(255, 255, 255);
constexpr COLORREF kRulerShade = RGB(128, 128, 128);
constexpr COLORREF kRulerInk = RGB(0, 0, 0);

int32_t RulerUnit()
{
    return std::clamp<int32_t>(GetMeasurementUnit(), 1, 7);
}

int32_t RulerDpi(bool vertical)
{
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, vertical ? LOGPIXELSY : LOGPIXELSX) : 0;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

void FillRulerRect(HDC dc, const RECT& rect, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

}  // namespace

SCRuler::SCRuler(int32_t orientation, bool negate)
    : m_orientation(orientation), m_negate(negate), m_unit(RulerUnit()), m_zoom(GetCurrentViewPercent())
{
}

bool SCRuler::CreateRulerBar(CFrameWnd* frame)
{
    const bool vertical = m_orientation == 1;
    const DWORD style = WS_CHILD | WS_VISIBLE | (vertical ? CBRS_ALIGN_LEFT : CBRS_ALIGN_TOP);
    if (!Create(frame, vertical ? kVerticalRulerTemplate : kHorizontalRulerTemplate, style,
                vertical ? kVerticalRulerId : kHorizontalRulerId))
        return false;
    Recompute();
    return true;
}

void SCRuler::Recompute()
{
    m_interval = ComputeRulerInterval(m_unit, m_zoom, RulerDpi(m_orientation == 1), kRulerThickness);
}

void SCRuler::SetRulerOrigin(int32_t origin, int16_t page, int32_t pageOrigin, bool invalidate)
{
    m_origin = origin + kRulerOriginOffset;
    m_page = page;
    m_pageOrigin = pageOrigin;
    const float zoom = GetCurrentViewPercent();
    const int32_t unit = RulerUnit();
    if (zoom != m_zoom || unit != m_unit) {
        m_zoom = zoom;
        m_unit = unit;
        Recompute();
    }
    if (invalidate && m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void SCRuler::PaintBar(HDC target, const RECT& client)
{
    const int32_t width = client.right - client.left;
    const int32_t height = client.bottom - client.top;
    if (width <= 0 || height <= 0)
        return;
    // One copy to the window: the ruler never shows half drawn.
    HDC dc = CreateCompatibleDC(target);
    HBITMAP bitmap = dc ? CreateCompatibleBitmap(target, width, height) : nullptr;
    HGDIOBJ kept = bitmap ? SelectObject(dc, bitmap) : nullptr;
    HDC draw = bitmap ? dc : target;
    const bool horizontal = m_orientation == 0;
    FillRect(draw, &client, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    if (horizontal) {
        FillRulerRect(draw, RECT{0, 0, width, 2}, kRulerLight);
        FillRulerRect(draw, RECT{0, height - 2, width, height}, kRulerShade);
    } else {
        FillRulerRect(draw, RECT{0, 0, 2, height}, kRulerLight);
        FillRulerRect(draw, RECT{width - 2, 0, width, height}, kRulerShade);
    }
    if (m_interval.length > 0.0) {
        const int32_t start = horizontal ? client.left : client.top;
        const int32_t end = horizontal ? client.right : client.bottom;
        HPEN pen = CreatePen(PS_SOLID, 1, kRulerInk);
        HGDIOBJ keptPen = SelectObject(draw, pen);
        SetBkMode(draw, TRANSPARENT);
        SetTextColor(draw, kRulerInk);
        const int32_t base = (horizontal ? height : width) - 1;
        for (const RulerMark& mark : RulerMarksBetween(m_interval, m_origin, start, end, true)) {
            for (int32_t tick = 0; tick < m_interval.ticks; ++tick) {
                const int32_t at = mark.position + int32_t(std::lround(tick * m_interval.tickSpacing));
                const int32_t length = m_interval.tickLengths[size_t(tick)];
                if (horizontal) {
                    MoveToEx(draw, at, base, nullptr);
                    LineTo(draw, at, base - length);
                } else {
                    MoveToEx(draw, base, at, nullptr);
                    LineTo(draw, base - length, at);
                }
            }
            const std::string label = RulerLabelText(mark.label, m_negate);
            if (horizontal)
                TextOutA(draw, mark.position + 3, 2, label.c_str(), int(label.size()));
            else
                TextOutA(draw, 2, mark.position + 2, label.c_str(), int(label.size()));
        }
        SelectObject(draw, keptPen);
        DeleteObject(pen);
    }
    if (bitmap) {
        BitBlt(target, 0, 0, width, height, dc, 0, 0, SRCCOPY);
        SelectObject(dc, kept);
        DeleteObject(bitmap);
    }
    if (dc)
        DeleteDC(dc);
}
