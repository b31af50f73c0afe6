// FONTSPEC: the font reference of every styled item, three 16-bit words that
// are stored in records and copied as a 6-byte value.
#pragma once

#include <cstdint>

struct FONTSPEC {
    int16_t fontId;    // number in the current document's font table
    int16_t size;      // points; 0 means no font
    uint16_t effects;  // kFontEffect* bits
};
static_assert(sizeof(FONTSPEC) == 6);

inline bool operator==(const FONTSPEC& a, const FONTSPEC& b)
{
    return a.fontId == b.fontId && a.size == b.size && a.effects == b.effects;
}

// Effects bits. 0x08 and 0x10 carry no style.
enum : uint16_t {
    kFontEffectBold = 0x01,
    kFontEffectItalic = 0x02,
    kFontEffectUnderline = 0x04,
    kFontEffectStrikeout = 0x20,
    kFontEffectAbsoluteSize = 0x40,  // sized against the alternate base (the view scale)
    kFontEffectHidden = 0x80,
};
