/*
 * Draws a ruler bar and turns mouse presses on it into guides. CreateRulerBar makes the window;
 * SetRulerOrigin then takes the view's position, recomputes the interval when zoom or unit has
 * changed and may ask for a repaint. PaintBar packs the stored state into a RulerPaint for
 * PaintRuler. Origins are stored with a fixed offset, so painting uses them as they are while
 * WindowProc takes the offset off mouse positions.
 */
#include "stv/shell/sc_ruler.h"

#include <algorithm>
#include <cmath>

#include "mfc/afxdoc.h"
#include "mfc/afxwin.h"
#include "stv/ui/music_view_pages.h"
#include "stv/shell/music_view_scroll.h"
#include "stv/shell/ruler_window.h"
#include "velmar/layout/view_mode.h"
#include "velmar/util/format_measurement.h"
#include "velmar/view/grid_and_guides.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

constexpr UINT kHorizontalRulerId = 90;
constexpr UINT kVerticalRulerId = 100;
constexpr UINT kHorizontalRulerTemplate = 193;
constexpr UINT kVerticalRulerTemplate = 202;
// The stand-off of the origin from the ruler's own edge.
constexpr int32_t kRulerOriginOffset = 2;
constexpr int32_t kWindowRulerGuideStyle = 2;
constexpr int32_t kRulerPagesSideBySide = 2;
constexpr int32_t kRulerPagesOneBelowTheOther = 3;

bool SeveralPagesArranged()
{
    const int32_t arrangement = GetPageArrangement();
    return arrangement == kRulerPagesSideBySide || arrangement == kRulerPagesOneBelowTheOther;
}

// Keeps the unit within 1 to 7: 0 becomes 1 and 9 becomes 7.
int32_t RulerUnit()
{
    return std::clamp<int32_t>(GetMeasurementUnit(), 1, 7);
}

// A null window gives the context of the whole screen, which must be released again; 96 serves
// when no context or no resolution is available.
int32_t RulerDpi(bool vertical)
{
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, vertical ? LOGPIXELSY : LOGPIXELSX) : 0;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

}  // namespace

// The digit bitmap belongs to the ruler and is deleted in the destructor; a copied ruler would
// delete it twice. The thickness, and through it the interval, depends on it, so it is loaded
// before Recompute can run.
SCRuler::SCRuler(int32_t orientation, bool negate)
    : m_orientation(orientation), m_negate(negate), m_unit(RulerUnit()), m_zoom(GetCurrentViewPercent()),
      m_digits(LoadRulerDigits(AfxGetResourceHandle(), orientation == 1 ? 1 : 0))
{
}

SCRuler::~SCRuler()
{
    if (m_digits)
        DeleteObject(m_digits);
}

int SCRuler::CalcThickness() const
{
    return RulerThicknessFor(m_digits, m_orientation);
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
    m_interval = ComputeRulerInterval(m_unit, m_zoom, RulerDpi(m_orientation == 1), CalcThickness());
}

void SCRuler::SetRulerOrigin(int32_t origin, int16_t page, int32_t pageOrigin, bool invalidate)
{
    m_origin = origin + kRulerOriginOffset;
    m_page = page;
    m_pageOrigin = pageOrigin;
    const float zoom = GetCurrentViewPercent();
    const int32_t unit = RulerUnit();
    // Zoom and unit are compared with those last used, so plain scrolling changes the origin and
    // keeps the interval.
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
    const RECT& area = client;
    const bool horizontal = m_orientation == 0;
    RulerPaint paint;
    paint.orientation = m_orientation;
    paint.negate = m_negate;
    paint.origin = m_origin;
    paint.interval = &m_interval;
    paint.digits = m_digits;
    paint.start = horizontal ? area.left : area.top;
    paint.end = horizontal ? area.right : area.bottom;
    paint.includeEnd = true;
    paint.guideStyle = kWindowRulerGuideStyle;
    // Several pages at once: the marks end with the page they count on.
    if (GetCurrentViewMode() == kPageViewMode && SeveralPagesArranged()) {
        const int16_t page = m_page != 0 ? m_page
                                         : int16_t(std::clamp<int32_t>(GetMusicViewScrollState().currentPage, 1,
                                                                       INT16_MAX));
        RECT corners{0, 0, 0, 0};
        // Only the page's extent is taken and laid from the origin: with m_origin 52 and corners
        // 600 apart the marks end at 652. If the corners are not available, the end of the client
        // area stays.
        if (GetPageScrollCorners(page, GetCurrentViewPercent(), &corners))
            paint.end = m_origin + (horizontal ? corners.right - corners.left : corners.bottom - corners.top);
    }
    PaintRuler(target, client, paint);
}

LRESULT SCRuler::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // The casts keep the sign of negative coordinates. The offset then comes off along the
        // ruler's length only: a click at x 52 on the horizontal ruler gives 50.
        int32_t x = int16_t(LOWORD(lParam));
        int32_t y = int16_t(HIWORD(lParam));
        if (m_orientation == 1)
            y -= kRulerOriginOffset;
        else
            x -= kRulerOriginOffset;
        if (GetCurrentViewMode() == kPageViewMode) {
            const bool ctrl = (wParam & MK_CONTROL) != 0;
            if (message == WM_LBUTTONDOWN)
                GridAndGuides::Get().BeginGuideFromRuler(m_hWnd, x, y, m_orientation == 1, ctrl);
            else
                GridAndGuides::Get().AddGuideFromRuler(x, y, m_orientation == 1, ctrl);
        }
        break;
    }
    case WM_CONTEXTMENU:
        return 0;
    default:
        break;
    }
    return CDialogBar::WindowProc(message, wParam, lParam);
}
