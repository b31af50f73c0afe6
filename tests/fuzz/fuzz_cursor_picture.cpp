// A program cursor's picture read from any bytes: a picture that is taken
// has a cursor's size, whole bit rows, and ink only where it is opaque; the
// bytes of a refused one leave nothing behind.
#include <cstddef>
#include <cstdint>

#include "screen/screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    StvCursorPicture picture;
    if (!StvCursorPictureFromPng(data, size, &picture))
        return 0;
    if (picture.width <= 0 || picture.height <= 0 || picture.width > 256 || picture.height > 256)
        __builtin_trap();
    const size_t bytes = size_t(picture.RowBytes()) * size_t(picture.height);
    if (picture.ink.size() != bytes || picture.mask.size() != bytes)
        __builtin_trap();
    for (size_t i = 0; i < bytes; ++i)
        if ((picture.ink[i] & ~picture.mask[i]) != 0)
            __builtin_trap();
    return 0;
}
