// Path brackets: BeginPath collects the figures of the drawing calls that
// follow, EndPath closes the bracket, and StrokePath, FillPath or
// StrokeAndFillPath draw the path once and use it up.
#include "win32/gdi_internal.h"

namespace stvgdi {

namespace {

enum class PathUse { Stroke, Fill, Both };

BOOL UsePath(HDC handle, PathUse use)
{
    std::lock_guard lock(Lock());
    DcObject* dc = FindDc(handle);
    if (!dc || !dc->path.ready)
        return FALSE;
    std::vector<PathOp> ops = std::move(dc->path.ops);
    dc->path = PathState{};
    if (use != PathUse::Stroke) {
        COLORREF fill = 0;
        if (BrushColor(dc->state.brush, fill))
            FillOps(*dc, ops, fill);
    }
    if (use != PathUse::Fill) {
        bool closed = !ops.empty() && ops.back().type == PathOp::Close;
        StrokeOps(*dc, ops, closed);
    }
    return TRUE;
}

// A bracket call: a device context (with an open bracket when asked) lets
// `change` run.
template <class Change>
BOOL ChangePath(HDC handle, bool mustBeOpen, Change change)
{
    std::lock_guard lock(Lock());
    DcObject* dc = FindDc(handle);
    if (!dc || (mustBeOpen && !dc->path.open))
        return FALSE;
    change(*dc);
    return TRUE;
}

}  // namespace

void AddPathRectangle(DcObject& dc, const RECT& rect)
{
    AppendRectangle(dc.path.ops, rect);
}

}  // namespace stvgdi

using namespace stvgdi;

extern "C" {

BOOL WINAPI BeginPath(HDC handle)
{
    return ChangePath(handle, false, [](DcObject& dc) {
        dc.path = PathState{};
        dc.path.open = true;
        // Figures start from the current position until a move says otherwise.
        dc.path.ops.push_back({PathOp::Move, {dc.state.position}});
    });
}

BOOL WINAPI EndPath(HDC handle)
{
    return ChangePath(handle, true, [](DcObject& dc) {
        dc.path.open = false;
        dc.path.ready = true;
    });
}

BOOL WINAPI AbortPath(HDC handle)
{
    return ChangePath(handle, false, [](DcObject& dc) { dc.path = PathState{}; });
}

BOOL WINAPI CloseFigure(HDC handle)
{
    return ChangePath(handle, true, [](DcObject& dc) { dc.path.ops.push_back({PathOp::Close, {}}); });
}

BOOL WINAPI StrokePath(HDC dc)
{
    return UsePath(dc, PathUse::Stroke);
}

BOOL WINAPI FillPath(HDC dc)
{
    return UsePath(dc, PathUse::Fill);
}

BOOL WINAPI StrokeAndFillPath(HDC dc)
{
    return UsePath(dc, PathUse::Both);
}

}  // extern "C"
