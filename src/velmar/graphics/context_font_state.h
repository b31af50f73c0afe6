// CONTEXTFONTSTATE: the font state that every graphics context carries: the
// current FONTSPEC, its realised point size and text angle, the key of the
// Windows font last realised for it and that font's metrics.
#pragma once

#include <cstdint>

#include "velmar/util/fontspec.h"
#include "win32/wingdi.h"

class EGraphicsContext;

// Only these effects bits reach font realisation.
constexpr uint16_t kRealisedEffectsMask = 0x27;

// A measured Windows font. The font services' design metrics (the 256 widths
// and the kerning pairs) are not kept yet; text is measured on the device.
struct FONTMETRICS {
    TEXTMETRICA text;      // at the realised size
    int32_t emHundredths;  // em height in hundredths of a point
    HFONT font;            // owned by the font cache; copies share it
};

// What the last Windows realisation was made for.
struct REALISEDFONTKEY {
    int16_t fontId;
    int16_t size;
    uint16_t effects;  // effects AND kRealisedEffectsMask
    float pointSize;
    int32_t angle;     // the EANGLE word
};

// Vertical metrics of the realised font in VVPU: what GetRealizedFont answers.
struct REALISEDFONTMETRICS {
    int16_t lineHeight;  // height plus external leading
    int16_t ascent;
    int16_t descent;
    int16_t height;
    int16_t internalLeading;
    int16_t externalLeading;
};

class CONTEXTFONTSTATE {
public:
    CONTEXTFONTSTATE() { Reset(); }

    // Stores the spec as the current font with its realised point size: size x
    // font scaling / 100, or size x view scale / 100 for an absolute-size
    // font. Choosing a font clears the text angle.
    void SetFont(const FONTSPEC& spec);
    // A fresh state: no font, nothing realised, PostScript key forgotten.
    void Reset();
    // Reset, then the default font as the current font (point size not set).
    void ResetToDefaultFont();
    // Stores the spec when it differs, forgetting the PostScript selection.
    void StoreFontSpec(const FONTSPEC& spec);
    void ForgetPostScriptFont();

    // Whether the Windows font realised last is the one the state asks for.
    bool IsRealisedKeyCurrent() const;
    // Realises the font on the context's hard context unless its size is 0
    // or it is realised already; true when it realised.
    bool RealiseOnDevice(EGraphicsContext& context);
    const REALISEDFONTKEY& GetRealisedKey() const { return realised; }
    // pointSize x 100, rounded half away from zero.
    int32_t PointSizeHundredths() const;

    FONTSPEC font;
    float pointSize;
    int32_t angle;  // the EANGLE word of the text direction; 0 = none
    int16_t psFontId;  // the font last selected in PostScript output; -1 = none
    float psPointSize;
    uint16_t psEffects;
    REALISEDFONTKEY realised;
    REALISEDFONTMETRICS metrics;
    int32_t annotationIndex;  // -1: not looked up
    FONTMETRICS sizeMetrics;
    uint8_t isDoubleByte;
    uint32_t codePage;
};
