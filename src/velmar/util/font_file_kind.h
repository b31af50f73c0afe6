// What kind of font file stands behind a face name.
#pragma once

#include <cstdint>

enum : uint32_t {
    kFontFileType1 = 0x1,     // Type 1 in the segmented form
    kFontFileTrueType = 0x4,
    kFontFileOpenTypeCff = 0x8,  // OpenType with CFF outlines
};

// The kind flag of the face's font file; 0 for a name of 32 characters or
// more, an unreadable font or a file of none of the three kinds.
uint32_t GetFontFileKind(const char* faceName);
