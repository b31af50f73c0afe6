// Bitmaps made from a description, as GetObject reads one from a bitmap.
#include "win32/wingdi.h"

extern "C" {

HBITMAP WINAPI CreateBitmapIndirect(const BITMAP* description)
{
    if (!description || description->bmWidth < 0 || description->bmHeight < 0)
        return nullptr;
    return CreateBitmap(int(description->bmWidth), int(description->bmHeight), UINT(description->bmPlanes),
                        UINT(description->bmBitsPixel), description->bmBits);
}

}  // extern "C"
