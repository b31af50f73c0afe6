// CONTEXTFONTSTATE: the font state that every graphics context carries: the
// current FONTSPEC, its realised point size and text angle, the font last
// selected in PostScript output, the key of the Windows font last realised
// for it with that font's vertical metrics, and the face measured at its
// realised and at its design size.
//
// Beside it, the bookkeeping of a PostScript output job: which fonts were
// downloaded into the stream and the font save levels that free them again.
#pragma once

#include <cstdint>

#include "velmar/graphics/font_metrics.h"
#include "velmar/records/fontspec.h"
#include "win32/wingdi.h"

class EGraphicsContext;
class EGraphicsContextHard;

// Only these effects bits reach font realisation.
constexpr uint16_t kRealisedEffectsMask = 0x27;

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
static_assert(sizeof(REALISEDFONTMETRICS) == 12);

class CONTEXTFONTSTATE {
public:
    CONTEXTFONTSTATE() { Reset(); }

    // Stores the spec as the current font with its realised point size: size x
    // font scaling / 100, or size x view scale / 100 for an absolute-size
    // font. Choosing a font clears the text angle.
    void SetFont(const FONTSPEC& spec);
    // SetFont with entry `kind` of the document's default-font table.
    void SetFontOfKind(int32_t kind);
    // A fresh state: no font, nothing realised, metrics emptied, PostScript
    // selection forgotten.
    void Reset();
    // Reset, then the default music font as the current font (point size not set).
    void ResetToDefaultFont();
    // Stores the spec when it differs, forgetting the PostScript selection.
    void StoreFontSpec(const FONTSPEC& spec);
    void ForgetPostScriptFont();
    // The font last selected in PostScript output is the current one.
    bool IsPostScriptFontCurrent() const;
    // The index of the font's annotation in the program-wide list, looked up
    // (or added) once.
    int32_t GetAnnotationIndex();

    // Whether the Windows font realised last is the one the state asks for.
    bool IsRealisedKeyCurrent() const;
    // Realises the font on the context's hard context unless its size is 0
    // or it is realised already; true when it realised.
    bool RealiseOnDevice(EGraphicsContext& context);
    // The PostScript context's form: realises for measuring, then, in
    // PostScript output, selects the font in the stream when it is not the
    // one selected; true when it selected.
    bool RealiseForPostScript(EGraphicsContext& context);
    // Realises the state's font on the context's hard context, takes the
    // metrics and sets the realised key; false when nothing could be
    // realised (no device, no definition), the key then left as it was.
    bool RealiseWindowsFont(EGraphicsContext& context);
    // The PostScript selection of the current font (the font queries).
    void SelectPostScriptFont(EGraphicsContext& context, int16_t fontId, float size, uint16_t effects,
                              bool reencode);
    const REALISEDFONTKEY& GetRealisedKey() const { return realised; }
    // pointSize x 100, rounded half away from zero.
    int32_t PointSizeHundredths() const;
    // The encoding word of a font definition refreshed from the real font:
    // 0x2000 with the character set of the design metrics.
    uint16_t GetEncodingWord() const { return uint16_t(0x2000 | designMetrics.text.tmCharSet); }
    // The em height of the design metrics in hundredths of a point; 0 without
    // a realised font or for a size of 0, so that nothing is drawn.
    int32_t DesignEmHundredths() const
    {
        return sizeMetrics.font && PointSizeHundredths() > 0 ? designMetrics.emHundredths : 0;
    }
    // The advance of a character in device units of its font: the design
    // width table for single-byte codes, the device for double-byte ones
    // (asked of the second device first when given).
    int32_t GetCharAdvance(uint32_t character, HDC dc, HDC secondDc) const;

    FONTSPEC font;
    float pointSize;
    int32_t angle;     // the EANGLE word of the text direction; 0 = none
    int16_t psFontId;  // the font last selected in PostScript output; -1 = none
    float psPointSize;
    uint16_t psEffects;
    REALISEDFONTKEY realised;
    REALISEDFONTMETRICS metrics;
    int32_t annotationIndex;  // -1: not looked up
    FONTMETRICS sizeMetrics;    // the Windows font at the realised size
    FONTMETRICS designMetrics;  // the face at its design size, with widths and kerning
    uint8_t isDoubleByte;
    uint32_t codePage;
};
// Its metrics own heap tables only; nothing points back into the state.
STV_LIST_RELOCATABLE(CONTEXTFONTSTATE);

// The codes GetCharAdvance measures on the device rather than in the design
// width table: double-byte characters.
constexpr int32_t kFirstDoubleByteCode = 256;
constexpr int32_t kLastDoubleByteCode = 65279;

// ---- PostScript output jobs --------------------------------------------------
// One job at a time, for the global PostScript context.
constexpr int32_t kMaxDownloadedPostScriptFonts = 25;
constexpr int32_t kDownloadedFontNameSize = 60;  // 59 characters and a terminator
constexpr int16_t kMaxPostScriptFontLevel = 6;

struct DownloadedPostScriptFont {
    char name[kDownloadedFontNameSize];
    int16_t level;  // the font save level it was downloaded at
    uint8_t downloaded;
};

struct PostScriptFontJob {
    uint8_t active;
    uint8_t downloadFonts;
    int16_t maxFontsPerPage;
    uint8_t independentPages;
    DownloadedPostScriptFont fonts[kMaxDownloadedPostScriptFonts];
    int16_t fontCount;
    int16_t level;  // the current font save level; 0 = none open
};

// The job state (for tests and the PostScript context).
PostScriptFontJob& GetPostScriptFontJob();

// Starts and ends a job; nothing outside PostScript output.
void BeginPostScriptJob(bool downloadFonts);
void EndPostScriptJob();
// Forgets every downloaded font and closes no level: the start of a page.
void ResetPostScriptFontList();
bool IsPostScriptJobActive();
bool IsPostScriptFontDownloadOn();
// Makes sure the font of the current state is in the output under `name`;
// true when it is, already or now.
bool DownloadPostScriptFont(const char* name);
void PushPostScriptFontLevel();
void PopPostScriptFontLevel();
// What writes a font program into the output for DownloadPostScriptFont:
// the PostScript context's download unless another is set (null puts the
// default back); true when a complete program was written.
using PostScriptFontProgramWriter = bool (*)();
void SetPostScriptFontProgramWriter(PostScriptFontProgramWriter writer);
// Records in the document under which PostScript name a font was output.
void RecordPostScriptFontName(const char* fontName, const char* psName);
