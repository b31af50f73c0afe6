// Recognising a placed-graphic file: by its first bytes for EPS and TIFF,
// else by the extension of its name.
#pragma once

#include <cstdint>

class VELMARFILE;

// Graphic kind codes, shared with the file kinds of the document road.
enum : int32_t {
    kGraphicKindUnknown = 9,
    kGraphicKindTiff = 13,
    kGraphicKindMetafile = 14,
    kGraphicKindEps = 15,
    kGraphicKindBitmap = 64,
    kGraphicKindGif = 65,
    kGraphicKindJpeg = 66,
    kGraphicKindPng = 67,
};

// 15 for "%!PS-Adobe" or C5 D0 D3 C6, 13 for 49 49 2A 00 or 4D 4D 00 2A;
// otherwise the text after the last "." of the path, when 2 to 5 characters
// follow it, in lower case, matched against the extension texts 9924 (64),
// 9926 (65), 9927 and 9928 (66), 9929 (67), 9930 and 9931 (13) and 9932 (14)
// in that order, a text matching when it begins with the extension; else 9.
// `header` holds the file's first 32 bytes (null: only the extension counts).
int32_t DetectGraphicKind(const VELMARFILE& file, const uint8_t* header);
