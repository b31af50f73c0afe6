// The program-wide cache of realised Windows fonts and of the document font
// definitions they are made from. A font is created once per face, effects,
// device kind, resolution, size and escapement, and kept until exit.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"
#include "win32/wingdi.h"

class EGraphicsContextHard;

// A document font definition as the cache keeps it (48 bytes).
struct FontDocRec {
    int16_t document;
    int16_t fontId;
    uint16_t fontInfo[6];  // the font's FONTINFO words: 0 the encoding word, 1 pitch and family
    char name[32];         // at most 31 characters
};
static_assert(sizeof(FontDocRec) == 48);

// Device kinds of a realisation.
enum : int32_t {
    kFontDeviceScreen = 1,
    kFontDevicePrinter = 2,
};

class WinFontCache {
public:
    WinFontCache() = default;
    ~WinFontCache();

    // The definition of a font of the current document; false when it has none.
    bool FindFontDocRec(int16_t fontId, FontDocRec* out);
    // Keeps a definition read from a document's font table; false when the
    // name is too long or the heap refuses.
    bool AddFontDocRec(int16_t document, int16_t fontId, uint16_t encoding, uint16_t pitchAndFamily,
                       const char* name);
    void ForgetDocumentFont(int16_t document, int16_t fontId);
    void ForgetDocumentFonts(int16_t document);

    // Finds or creates the font for the font id at the point size, selects it
    // into the context's device and stores its metrics in the context's font
    // state. 0 when the context has no device or the font no definition.
    int32_t RealiseFont(EGraphicsContextHard& context, int16_t fontId, float pointSize, uint16_t effects,
                        int32_t angle, int32_t deviceKind);

    WinFontCache(const WinFontCache&) = delete;
    WinFontCache& operator=(const WinFontCache&) = delete;

private:
    struct RealisedSize {
        LOGFONTA logFont;
        int32_t deviceKind;
        HFONT font;
    };

    HFONT FindOrCreate(const LOGFONTA& logFont, int32_t deviceKind);

    STVLIST<RealisedSize> sizes;
    STVLIST<FontDocRec> documentFonts;
};

extern WinFontCache WindowsFontCache;

// Drops the cached definitions of a document (when it closes, or on undo or
// redo), or of one font of the current document (when its definition is saved).
void DropDocumentFontCache(int16_t document);
void DropFontCacheEntry(int16_t fontId);
