#include "mfc/cdc.h"

#include "win32/wingdi.h"

CDC::CDC() : m_hDC(nullptr), m_hAttribDC(nullptr) {}

CDC::~CDC()
{
    if (m_hDC)
        ::DeleteDC(Detach());
}

BOOL CDC::Attach(HDC dc)
{
    if (!dc || m_hDC)
        return FALSE;
    m_hDC = dc;
    m_hAttribDC = dc;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC dc = m_hDC;
    m_hDC = nullptr;
    m_hAttribDC = nullptr;
    return dc;
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    return ::DeleteDC(Detach());
}

BOOL CDC::CreateCompatibleDC(CDC* other)
{
    if (m_hDC)
        return FALSE;
    return Attach(::CreateCompatibleDC(other ? other->m_hDC : nullptr));
}

HGDIOBJ CDC::SelectStockObject(int index)
{
    HGDIOBJ object = GetStockObject(index);
    return m_hDC && object ? ::SelectObject(m_hDC, object) : nullptr;
}

HGDIOBJ CDC::SelectObject(HGDIOBJ object)
{
    return m_hDC ? ::SelectObject(m_hDC, object) : nullptr;
}

int CDC::SaveDC()
{
    return m_hDC ? ::SaveDC(m_hDC) : 0;
}

BOOL CDC::RestoreDC(int savedDc)
{
    return m_hDC ? ::RestoreDC(m_hDC, savedDc) : FALSE;
}

int CDC::SetMapMode(int mode)
{
    return m_hDC ? ::SetMapMode(m_hDC, mode) : 0;
}

int CDC::SetBkMode(int mode)
{
    return m_hDC ? ::SetBkMode(m_hDC, mode) : 0;
}

COLORREF CDC::SetBkColor(COLORREF colour)
{
    return m_hDC ? ::SetBkColor(m_hDC, colour) : CLR_INVALID;
}

COLORREF CDC::SetTextColor(COLORREF colour)
{
    return m_hDC ? ::SetTextColor(m_hDC, colour) : CLR_INVALID;
}

UINT CDC::SetTextAlign(UINT align)
{
    return m_hDC ? ::SetTextAlign(m_hDC, align) : GDI_ERROR;
}

int CDC::SetPolyFillMode(int mode)
{
    return m_hDC ? ::SetPolyFillMode(m_hDC, mode) : 0;
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* advances)
{
    return m_hDC ? ::ExtTextOutA(m_hDC, x, y, options, rect, text, count, advances) : FALSE;
}

BOOL CDC::MoveTo(int x, int y)
{
    return m_hDC ? ::MoveToEx(m_hDC, x, y, nullptr) : FALSE;
}

BOOL CDC::LineTo(int x, int y)
{
    return m_hDC ? ::LineTo(m_hDC, x, y) : FALSE;
}

BOOL CDC::Polyline(const POINT* points, int count)
{
    return m_hDC ? ::Polyline(m_hDC, points, count) : FALSE;
}

BOOL CDC::PolylineTo(const POINT* points, int count)
{
    return m_hDC && count >= 0 ? ::PolylineTo(m_hDC, points, DWORD(count)) : FALSE;
}

BOOL CDC::Polygon(const POINT* points, int count)
{
    return m_hDC ? ::Polygon(m_hDC, points, count) : FALSE;
}

BOOL CDC::PolyBezier(const POINT* points, int count)
{
    return m_hDC && count >= 0 ? ::PolyBezier(m_hDC, points, DWORD(count)) : FALSE;
}

BOOL CDC::PolyBezierTo(const POINT* points, int count)
{
    return m_hDC && count >= 0 ? ::PolyBezierTo(m_hDC, points, DWORD(count)) : FALSE;
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom)
{
    return m_hDC ? ::Ellipse(m_hDC, left, top, right, bottom) : FALSE;
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom)
{
    return m_hDC ? ::Rectangle(m_hDC, left, top, right, bottom) : FALSE;
}

BOOL CDC::BeginPath()
{
    return m_hDC ? ::BeginPath(m_hDC) : FALSE;
}

BOOL CDC::EndPath()
{
    return m_hDC ? ::EndPath(m_hDC) : FALSE;
}

BOOL CDC::StrokePath()
{
    return m_hDC ? ::StrokePath(m_hDC) : FALSE;
}

BOOL CDC::StrokeAndFillPath()
{
    return m_hDC ? ::StrokeAndFillPath(m_hDC) : FALSE;
}
