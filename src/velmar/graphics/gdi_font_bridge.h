// What the GDI context asks of the font services about the font realised
// for a context: a character's advance, the em height and the kerning pairs
// of the face at its design size, and the font's annotation. The context
// scales advances and kerning by requested / design size itself.
//
// Until the font services measure each face at its design size, these
// answer from the font realised on the device: advances and kerning in its
// device units and the requested size as the design size, so that the
// scaling leaves them as they are.
#pragma once

#include <cstdint>
#include <vector>

#include "velmar/graphics/context_font_state.h"
#include "win32/wingdi.h"

class EGraphicsContextHard;

// The advance of a character of the context's realised font; 0 without a
// device or font. Double-byte characters are measured as their two bytes.
int32_t GdiCharAdvance(EGraphicsContextHard& context, uint16_t character);
// The em height of the realised face at its design size in hundredths of a
// point; 0 while no font is realised.
int32_t GdiDesignEmHundredths(const CONTEXTFONTSTATE& state);
// The index of the font's annotation in the program-wide list, looked up once
// and kept in the state; -1 when the font has none.
int32_t GdiAnnotationIndex(CONTEXTFONTSTATE& state);

// The kerning pairs of the font selected into a device.
class GdiKerningPairs {
public:
    explicit GdiKerningPairs(HDC dc);
    bool HasPairs() const { return !pairs.empty(); }
    // The amount of the pair in the units of the advances; 0 when none.
    int32_t GetKernAmount(uint16_t first, uint16_t second) const;

private:
    std::vector<KERNINGPAIR> pairs;
};
