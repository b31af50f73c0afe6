// FONTSPEC: the font reference of every styled item, three 16-bit words that
// are stored in records and copied as a 6-byte value.
#pragma once

#include <cstdint>

class BitVector;
class CONTEXTFONTSTATE;
class VELMARFILE;

struct FONTSPEC {
    int16_t fontId;    // number in the current document's font table
    int16_t size;      // points; 0 means no font
    uint16_t effects;  // kFontEffect* bits

    // Entry N of the document's default-font table (DefaultFonts) into this
    // spec, and this spec into entry N; entries outside the table are ignored.
    void SetFromDefault(int32_t entry);
    void LoadDefault(int32_t entry);
    void StoreAsDefault(int32_t entry) const;

    // The three words in field order; 0, or the first error of the file.
    int32_t Read(VELMARFILE& file);
    int32_t Write(VELMARFILE& file) const;

    // "Name [script] size style" of the font (see font_descriptions.h).
    void Describe(char* buffer, int32_t length, bool withSize, bool withStyle) const;
    // The description of a selection whose font, size or style may differ:
    // mask bit 0 one font, bit 1 one size, bits 2 to 9 effects bits 0 to 7 the
    // same throughout.
    void DescribeMixed(char* buffer, int32_t length, const BitVector& mask) const;

    // Keeps the current graphics context's font in this spec, then makes the
    // given font current; Apply goes back to it (a size of 0 resets the
    // context's font instead).
    void SwitchFont(int16_t font, int16_t size, uint16_t effects);
    void Apply() const;

    // The save and restore pair around drawing: SaveCurrent keeps the current
    // graphics context's font in this spec; RestoreCurrent makes it current
    // again (ApplyTo the current context's state).
    void SaveCurrent();
    void RestoreCurrent() const;
    // A size other than 0 makes the spec the current draw font; a size of 0
    // resets the given state to the empty state.
    void ApplyTo(CONTEXTFONTSTATE& state) const;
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
