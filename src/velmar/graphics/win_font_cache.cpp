#include "velmar/graphics/win_font_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/graphics/egraphics_context_hard.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/util/font_table.h"
#include "velmar/util/fontspec.h"
#include "velmar/util/engine_math.h"

WinFontCache WindowsFontCache;

namespace {

constexpr int32_t kFontPointsPerInch = 72;
constexpr double kHundredthPointsPerInch = 7200.0;

// The definition of a font of the current document's font table; the name
// is cut to what a face name holds.
bool LoadDefinitionFromDocument(int16_t fontId, FontDocRec* out)
{
    FONTINFO info;
    char name[kFontNameBufferSize];
    if (!LoadFontInfoAndName(&info, fontId, name, sizeof name))
        return false;
    *out = FontDocRec{};
    out->document = CurrentDocumentNumber;
    out->fontId = fontId;
    static_assert(sizeof(out->fontInfo) == sizeof(FONTINFO));
    std::memcpy(out->fontInfo, &info, sizeof(out->fontInfo));
    std::memcpy(out->name, name, std::min(std::strlen(name), sizeof(out->name) - 1));
    return true;
}

}  // namespace

WinFontCache::~WinFontCache()
{
    for (int32_t i = 0; i < sizes.GetCount(); ++i)
        DeleteObject(sizes[i].font);
}

bool WinFontCache::FindFontDocRec(int16_t fontId, FontDocRec* out)
{
    for (int32_t i = 0; i < documentFonts.GetCount(); ++i) {
        const FontDocRec& record = documentFonts[i];
        if (record.document == CurrentDocumentNumber && record.fontId == fontId) {
            if (out)
                *out = record;
            return true;
        }
    }
    FontDocRec loaded{};
    if (!LoadDefinitionFromDocument(fontId, &loaded) || documentFonts.Add(loaded) < 0)
        return false;
    if (out)
        *out = loaded;
    return true;
}

bool WinFontCache::AddFontDocRec(int16_t document, int16_t fontId, uint16_t encoding, uint16_t pitchAndFamily,
                                 const char* name)
{
    if (!name || std::strlen(name) >= sizeof(FontDocRec::name))
        return false;
    FontDocRec record{};
    record.document = document;
    record.fontId = fontId;
    record.fontInfo[0] = encoding;
    record.fontInfo[1] = pitchAndFamily;
    std::strcpy(record.name, name);
    ForgetDocumentFont(document, fontId);
    return documentFonts.Add(record) >= 0;
}

void WinFontCache::ForgetDocumentFont(int16_t document, int16_t fontId)
{
    for (int32_t i = documentFonts.GetCount() - 1; i >= 0; --i) {
        if (documentFonts[i].document == document && documentFonts[i].fontId == fontId)
            documentFonts.RemoveAt(i);
    }
}

void WinFontCache::ForgetDocumentFonts(int16_t document)
{
    for (int32_t i = documentFonts.GetCount() - 1; i >= 0; --i) {
        if (documentFonts[i].document == document)
            documentFonts.RemoveAt(i);
    }
}

HFONT WinFontCache::FindOrCreate(const LOGFONTA& logFont, int32_t deviceKind)
{
    for (int32_t i = 0; i < sizes.GetCount(); ++i) {
        const RealisedSize& size = sizes[i];
        if (size.deviceKind == deviceKind && std::memcmp(&size.logFont, &logFont, sizeof(LOGFONTA)) == 0)
            return size.font;
    }
    HFONT font = CreateFontIndirectA(&logFont);
    if (!font)
        return nullptr;
    const RealisedSize entry{logFont, deviceKind, font};
    // A size the list cannot take is used for this realisation without being kept.
    sizes.Add(entry);
    return font;
}

int32_t WinFontCache::RealiseFont(EGraphicsContextHard& context, int16_t fontId, float pointSize, uint16_t effects,
                                  int32_t angle, int32_t deviceKind)
{
    CONTEXTFONTSTATE& state = context.fontState;
    state.sizeMetrics = FONTMETRICS{};
    HDC dc = context.GetDeviceHandle();
    if (!dc)
        return 0;
    FontDocRec definition{};
    if (!FindFontDocRec(fontId, &definition)) {
        context.ReleaseDeviceHandle(dc);
        return 0;
    }

    LOGFONTA logFont{};
    const int32_t pixels = RoundHalfAwayToInt32(double(pointSize) * context.deviceResolutionY / kFontPointsPerInch);
    logFont.lfHeight = pixels != 0 ? -pixels : -1;
    // Rotated text needs the EANGLE conversions; every realisation is upright so far.
    (void)angle;
    logFont.lfWeight = (effects & kFontEffectBold) ? FW_BOLD : FW_NORMAL;
    logFont.lfItalic = (effects & kFontEffectItalic) ? 1 : 0;
    logFont.lfUnderline = (effects & kFontEffectUnderline) ? 1 : 0;
    logFont.lfStrikeOut = (effects & kFontEffectStrikeout) ? 1 : 0;
    logFont.lfCharSet = BYTE(GetCharSetOfEncoding(definition.fontInfo[0]));
    logFont.lfPitchAndFamily = BYTE(definition.fontInfo[1]);
    std::memcpy(logFont.lfFaceName, definition.name, sizeof(logFont.lfFaceName) - 1);

    HFONT font = FindOrCreate(logFont, deviceKind);
    if (font) {
        SelectObject(dc, font);
        state.sizeMetrics.font = font;
        GetTextMetricsA(dc, &state.sizeMetrics.text);
        const TEXTMETRICA& text = state.sizeMetrics.text;
        const int32_t screen = ScreenPixelsPerInch();
        const int32_t em = text.tmHeight - text.tmInternalLeading;
        state.sizeMetrics.emHundredths = screen != 0 ? RoundHalfAwayToInt32(em * kHundredthPointsPerInch / screen) : em;
    } else {
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
    }
    context.ReleaseDeviceHandle(dc);
    return font ? 1 : 0;
}

void DropDocumentFontCache(int16_t document)
{
    WindowsFontCache.ForgetDocumentFonts(document);
}

void DropFontCacheEntry(int16_t fontId)
{
    WindowsFontCache.ForgetDocumentFont(CurrentDocumentNumber, fontId);
}
