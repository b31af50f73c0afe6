// InvertRect on the stand-in's device contexts.
#include <algorithm>

#include "win32/gdi_internal.h"

using namespace stvgdi;

BOOL WINAPI InvertRect(HDC handle, const RECT* rect)
{
    std::lock_guard lock(Lock());
    DcObject* dc = FindDc(handle);
    if (!dc || !rect)
        return FALSE;
    Pixels pixels(*dc);
    if (!pixels)
        return FALSE;
    const RECT& area = pixels.bounds();
    const long left = std::max<long>(rect->left, area.left);
    const long right = std::min<long>(rect->right, area.right);
    const long top = std::max<long>(rect->top, area.top);
    const long bottom = std::min<long>(rect->bottom, area.bottom);
    for (long y = top; y < bottom; ++y)
        for (long x = left; x < right; ++x)
            pixels.Put(int(x), int(y), pixels.Get(int(x), int(y)) ^ 0x00FFFFFFu);
    return TRUE;
}
