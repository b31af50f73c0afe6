// Saving a GDI bitmap as an image file through the platform's image
// encoders: the saving step of the image export and of the EPS preview.
#pragma once

#include <cstdint>
#include <vector>

#include "win32/gdiplus_flat.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

// The resource strings that name each output kind's encoder by MIME type.
constexpr int kMimeTypeJpegStringId = IDS_MIME_TYPE_JPEG;  // output kind 66
constexpr int kMimeTypePngStringId = IDS_MIME_TYPE_PNG;   // output kind 67
constexpr int kMimeTypeTiffStringId = IDS_MIME_TYPE_TIFF;  // output kind 13

// The bitmap as an image of the output kind (13 TIFF with LZW compression,
// 66, 67) at the resolution in dots per inch. A kind without an encoder
// saves nothing; failures are not reported.
bool SaveBitmapAsImage(HBITMAP bitmap, int32_t outputKind, const char* path, float resolution);
// The index of the first installed encoder whose MIME type is the text,
// with its class id; -1 when there is none.
int32_t FindImageEncoder(const WCHAR* mimeType, CLSID* classId);
// ANSI text (a path, a MIME type) as a terminated UTF-16 text; empty on failure.
std::vector<WCHAR> ImageAnsiToWide(const char* text);
