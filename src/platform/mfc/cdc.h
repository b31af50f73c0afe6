// CDC: a C++ object bound to a device context handle. One handle serves as
// both the output and the attribute device context. The object owns the
// handle it holds: destroying it, or DeleteDC, deletes the device context;
// Detach lets go of it without deleting.
#pragma once

#include "win32/windows.h"

class STVPLATFORM_API CDC {
public:
    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC;
    HDC m_hAttribDC;

    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }

    // FALSE for a null handle or when this object holds one already.
    BOOL Attach(HDC dc);
    // The handle held, now let go of (null when none).
    HDC Detach();
    // Deletes the handle held; FALSE when none is held.
    BOOL DeleteDC();
    // A memory device context compatible with the other's (the screen's for
    // null); FALSE when one is held already or it cannot be made.
    BOOL CreateCompatibleDC(CDC* other);

    // Each of the following answers as the platform call of its name does,
    // and fails (0, FALSE or null) while no handle is held.
    virtual HGDIOBJ SelectStockObject(int index);
    HGDIOBJ SelectObject(HGDIOBJ object);
    virtual int SaveDC();
    virtual BOOL RestoreDC(int savedDc);
    virtual int SetMapMode(int mode);
    int SetBkMode(int mode);
    virtual COLORREF SetBkColor(COLORREF colour);
    virtual COLORREF SetTextColor(COLORREF colour);
    UINT SetTextAlign(UINT align);
    int SetPolyFillMode(int mode);
    virtual BOOL ExtTextOut(int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                            const INT* advances);
    BOOL MoveTo(int x, int y);
    BOOL LineTo(int x, int y);
    BOOL Polyline(const POINT* points, int count);
    BOOL PolylineTo(const POINT* points, int count);
    BOOL Polygon(const POINT* points, int count);
    BOOL PolyBezier(const POINT* points, int count);
    BOOL PolyBezierTo(const POINT* points, int count);
    BOOL Ellipse(int left, int top, int right, int bottom);
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL BeginPath();
    BOOL EndPath();
    BOOL StrokePath();
    BOOL StrokeAndFillPath();
};
