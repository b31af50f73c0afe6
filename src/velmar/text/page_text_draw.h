// Drawing page-attached texts and, through the same routine, any text block
// at a page position; the device-context rectangle helpers of page drawing.
#pragma once

#include <cstdint>

#include "velmar/util/erect.h"
#include "win32/wintypes.h"

// Draws text block `id` at (x, y) with the alignments; the drawn bounds
// (1/64 VVPU) go to `outBounds` when given. Page texts pass pageText true
// and insert value 0; measure-attached texts their own values. Nothing for
// a missing block. True when drawn.
bool DrawPageText(uint16_t id, int32_t x, int32_t y, bool pageText, int32_t insertValue, int32_t pageNumber,
                  int32_t horizontal, int32_t vertical, ERECT* outBounds, bool hidden, bool unlinked);

// Inverts a device rectangle (right and bottom excluded).
void InvertRectInDC(const RECT& rect, HDC dc);
// Frames a device rectangle one pixel wide in the colour; nothing without
// a colour.
void FrameRectInDC(const RECT& rect, HDC dc, const COLORREF* colour);
