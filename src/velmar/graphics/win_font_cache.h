// The program-wide cache of realised Windows fonts and of the document font
// definitions they are made from. A face is matched among the installed
// fonts once per device kind, resolution and effects (a head, serving up to
// four character sets) and measured at its design size; each point size and
// escapement of a head is created once (a size). Heads and sizes live until
// the program ends; document definitions are dropped per document.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "velmar/graphics/font_metrics.h"
#include "velmar/util/stvlist.h"
#include "win32/wingdi.h"

class EGraphicsContextHard;

// A document font definition as the cache keeps it (48 bytes).
struct FontDocRec {
    int16_t document;
    int16_t fontId;
    uint16_t fontInfo[6];  // the font's FONTINFO words: 0 the encoding word, 1 the pitch
    char name[32];         // at most 31 characters
};
static_assert(sizeof(FontDocRec) == 48);

// Device kinds of a realisation.
enum : int32_t {
    kFontDeviceScreen = 1,
    kFontDevicePrinter = 2,  // printer output (output kind bit 0x04)
};

constexpr int32_t kFontHeadCharSetSlots = 4;
constexpr int32_t kFontFaceNameSize = 32;

// One size of a face.
struct STVFONTSIZE {
    float pointSize;
    int32_t escapement;  // tenths of a degree
    FONTMETRICS metrics;
};
STV_LIST_RELOCATABLE(STVFONTSIZE);

// One realised face on one kind of device.
struct WINFONTHEAD {
    int32_t deviceKind;
    int16_t resolutionX;
    int16_t resolutionY;
    char faceName[kFontFaceNameSize];  // the document font name, also when another face stands in
    uint16_t effects;                  // FONTSPEC effects AND 0x27
    int16_t charSets[kFontHeadCharSetSlots];  // -1 = empty
    uint16_t pitchAndFamily;
    STVLIST<STVFONTSIZE> sizes;
    LOGFONTA logFont;  // of the matched font
    int32_t fontType;  // the enumeration's font type
    STVFONTSIZE design;
    uint8_t isDoubleByte;
    int32_t annotationIndex;  // -1 = not looked up
    // The name of the annotation found at annotationIndex: the index holds
    // only while the list has that annotation there (a list given other
    // contents has other annotations at the same indices).
    char annotationName[32];
    uint32_t codePage;

    // Whether one of the slots (up to the first empty one) serves the set.
    bool ServesCharSet(int16_t charSet) const;
};
STV_LIST_RELOCATABLE(WINFONTHEAD);

// One enumeration of installed fonts: what is asked and the best match so far.
struct FontMatchRequest {
    int16_t matchCount;
    int16_t wantedHeight;  // pixels
    char faceName[kFontFaceNameSize];
    uint16_t effects;
    int16_t charSet;
    int16_t pitchAndFamily;
    int32_t bestScore;           // lower is better
    int16_t bestRasterEm;        // em height of the best raster match
    int16_t largestRasterEm;     // the largest raster em height seen
    LOGFONTA bestLogFont;
    NEWTEXTMETRICA bestMetrics;  // 72 bytes for TrueType, the first 56 otherwise
    int32_t bestFontType;
};

// Whether two character sets serve each other: either is DEFAULT_CHARSET, or
// they are equal.
bool CharSetsCompatible(int32_t a, int32_t b);

class WinFontCache {
public:
    WinFontCache() = default;
    // Deletes the fonts of every head and size.
    ~WinFontCache();

    // The definition of a font of the current document, read from the
    // document on first use; false when it has none.
    bool FindFontDocRec(int16_t fontId, FontDocRec* out);
    // Keeps a definition as if read from a document's font table; false when
    // the name is too long or the heap refuses.
    bool AddFontDocRec(int16_t document, int16_t fontId, uint16_t encoding, uint16_t pitchAndFamily,
                       const char* name);
    void ForgetDocumentFont(int16_t document, int16_t fontId);
    void ForgetDocumentFonts(int16_t document);

    // Finds or creates the head and the size for the font at the point size,
    // effects and angle on the device kind, fills the hard context's font
    // state (size and design metrics, double-byte flag, code page,
    // annotation index) and selects the font into its device. 0 when the
    // context has no device or the font no definition, else 1.
    int32_t RealiseFont(EGraphicsContextHard& context, int16_t fontId, float pointSize, uint16_t effects,
                        int32_t angle, int32_t deviceKind);

    // The enumeration callback: scores one installed face against the request
    // (an FontMatchRequest* in `data`) and keeps it when it is strictly better.
    static int CALLBACK ScoreMatch(const LOGFONTA* logFont, const TEXTMETRICA* metrics, DWORD fontType,
                                   LPARAM data);

    // The realised faces, for the font queries.
    int32_t GetHeadCount() const { return heads.GetCount(); }
    const WINFONTHEAD* GetHead(int32_t index) const;
    // The first head realised for a face name (ignoring case); null when none.
    const WINFONTHEAD* FindHeadByName(const char* faceName) const;

    WinFontCache(const WinFontCache&) = delete;
    WinFontCache& operator=(const WinFontCache&) = delete;

private:
    // The first head of the face, device, resolution and effects that serves
    // the set; -1 when none does, with `sameFace` the last head that matched
    // in everything but the set.
    int32_t FindHead(int32_t deviceKind, int32_t resolutionX, int32_t resolutionY, const char* faceName,
                     uint16_t effects, int16_t charSet, int32_t* sameFace) const;
    // The index of the head serving the request, building one when needed;
    // -1 when none could be built.
    int32_t FindOrBuildHead(HDC dc, int32_t deviceKind, int32_t resolutionX, int32_t resolutionY,
                            const FontDocRec& definition, float pointSize, uint16_t effects, int32_t escapement);

    // What FindHead compares of a head, as one key: the device kind, the
    // resolution, the effects and the face name with its letters folded as
    // strcasecmp folds them (the program keeps the C locale: A-Z alone).
    static std::string HeadKey(int32_t deviceKind, int16_t resolutionX, int16_t resolutionY, uint16_t effects,
                               const char* faceName);
    // Adds the head and files it under its key; its index, -1 when the list
    // refuses it.
    int32_t AddHead(const WINFONTHEAD& head);

    STVLIST<WINFONTHEAD> heads;
    // The indices of the heads of each key, ascending: the heads a walk of
    // every head would stop at, in its order. Heads only ever join the list
    // and never change their key, and a program realises thousands of faces
    // over its run (every name a document gives its fonts).
    std::unordered_map<std::string, std::vector<int32_t>> headsByKey;
    STVLIST<FontDocRec> documentFonts;
};

extern WinFontCache WindowsFontCache;

// Drop the cached definitions of one font of the current document (when its
// definition is saved) and of a whole document (when it closes, and on undo
// or redo to a level).
void ForgetDocumentFont(int16_t fontId);
void ForgetDocumentFonts(int16_t document);

// Selects the font into the device; a null font selects the stock system
// font. Nothing without a device.
void SelectFontIntoDC(HFONT font, HDC dc);
