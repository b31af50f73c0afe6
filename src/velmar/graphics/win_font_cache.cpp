/*
 * Realises document fonts as GDI fonts and keeps them for reuse. RealiseFont first gets the font's
 * definition from the document font records, then a head, which stands for one face on one device
 * kind, resolution and set of effects, and last a sized font from the head's own list. A head is
 * built once by enumerating the installed faces and keeping the one with the lowest score. Heads
 * refer to each other and to their key lists by index, and font handles belong to the heads, which
 * free them when the cache is destroyed. Document records can be forgotten without touching the
 * heads.
 */
#include "velmar/graphics/win_font_cache.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/document_hooks.h"
#include "velmar/graphics/context_font_state.h"
#include "velmar/graphics/egraphics_context_hard.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/font_annotation.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/script_name_list.h"
#include "velmar/util/eangle.h"
#include "velmar/util/engine_math.h"
#include "velmar/records/font_table.h"
#include "win32/winbase.h"

WinFontCache WindowsFontCache;

namespace {

// The annotation index found for a head, kept with the name it has there.
void KeepHeadAnnotation(WINFONTHEAD& head, int32_t annotationIndex)
{
    // The index is stored even when it lies outside the list; the name then stays empty.
    // HeadAnnotationListed later compares both, so an index that has come to mean another
    // annotation is noticed by its name.
    head.annotationIndex = annotationIndex;
    head.annotationName[0] = '\0';
    const FontAnnotationList& list = GetFontAnnotations();
    if (annotationIndex < 0 || annotationIndex >= list.GetCount())
        return;
    static_assert(sizeof head.annotationName == kFontAnnotationNameSize);
    std::memcpy(head.annotationName, list.GetItems()[annotationIndex].name, sizeof head.annotationName);
    head.annotationName[sizeof head.annotationName - 1] = '\0';
}

// Whether the list still holds the head's annotation at its index.
bool HeadAnnotationListed(const WINFONTHEAD& head)
{
    const FontAnnotationList& list = GetFontAnnotations();
    return head.annotationIndex >= 0 && head.annotationIndex < list.GetCount() &&
           std::strcmp(list.GetItems()[head.annotationIndex].name, head.annotationName) == 0;
}

constexpr double kFontPointsPerInch = 72.0;
// The largest 32-bit value, so that the first face with any lower score replaces it.
constexpr int32_t kNoMatchScore = 2147483647;
constexpr int32_t kUnitsOfOtherFonts = 1000;  // neither raster nor TrueType
constexpr int32_t kItalicMismatchScore = 100;
constexpr int32_t kBoldMismatchScore = 300;
constexpr int32_t kCharSetMismatchScore = 50;
constexpr int32_t kPitchMismatchScore = 50;
constexpr int32_t kRasterHeightWeight = 100;
constexpr int32_t kRasterAspectWeight = 10;
// The two sizes are those of TEXTMETRICA and NEWTEXTMETRICA. The enumeration hands over the longer
// structure for TrueType faces only, so copying 72 bytes for another face would read past what the
// callback was given.
constexpr int32_t kNonTrueTypeMetricsSize = 56;
constexpr int32_t kTrueTypeMetricsSize = 72;

// Copies a name into a face-name field, cut to what the field holds: the
// platform's face names are cut the same way, so a cut name still finds its face.
void FontCacheCopyFaceName(char* field, const char* name)
{
    std::memset(field, 0, kFontFaceNameSize);
    if (name)
        std::memcpy(field, name, strnlen(name, kFontFaceNameSize - 1));
}

// The definition of a font of the current document's font table.
bool FontCacheLoadDefinition(int16_t fontId, FontDocRec* out)
{
    // Reads the definition from the current document, whichever document the caller has in mind,
    // and stamps the record with that document's number. The output is written only after the load
    // has succeeded.
    FONTINFO info;
    char name[kFontNameBufferSize] = {};
    if (!LoadFontInfoAndName(&info, fontId, name, sizeof name))
        return false;
    *out = FontDocRec{};
    out->document = CurrentDocumentNumber;
    out->fontId = fontId;
    static_assert(sizeof(out->fontInfo) == sizeof(FONTINFO));
    std::memcpy(out->fontInfo, &info, sizeof(out->fontInfo));
    FontCacheCopyFaceName(out->name, name);
    return true;
}

// Pixels of an em of the point size at the resolution.
int32_t FontCachePixels(float pointSize, int32_t resolution)
{
    // A point is 1/72 inch: 12 points at 96 pixels an inch give 16 pixels, and 10 points give
    // 13.33, rounded to 13.
    return RoundHalfAwayToInt32(double(pointSize) * double(resolution) / kFontPointsPerInch);
}

// Sets all four fields whatever they held, so effects of the enumerated face do not leak into a
// font asked for without them.
void FontCacheApplyEffects(LOGFONTA& logFont, uint16_t effects)
{
    logFont.lfWeight = (effects & kFontEffectBold) ? FW_BOLD : FW_NORMAL;
    logFont.lfItalic = (effects & kFontEffectItalic) ? 1 : 0;
    logFont.lfUnderline = (effects & kFontEffectUnderline) ? 1 : 0;
    logFont.lfStrikeOut = (effects & kFontEffectStrikeout) ? 1 : 0;
}

// The enumeration of one face name in one character set into the request.
void FontCacheEnumerate(HDC dc, FontMatchRequest& request, const char* faceName, int32_t charSet)
{
    LOGFONTA query{};
    // The query starts zeroed and at most LF_FACESIZE - 1 characters are copied, which keeps the
    // name terminated. The request travels through the LPARAM, and since the enumeration calls
    // back before it returns, a request on the caller's stack is enough.
    std::memcpy(query.lfFaceName, faceName, strnlen(faceName, LF_FACESIZE - 1));
    query.lfCharSet = BYTE(charSet);
    EnumFontFamiliesExA(dc, &query, WinFontCache::ScoreMatch, reinterpret_cast<LPARAM>(&request), 0);
}

void FontCacheStartRequest(FontMatchRequest& request, const char* faceName, uint16_t effects, int32_t wantedHeight)
{
    // Resets the whole request, character set and pitch included, so a caller that wants these two
    // scored has to set them after this call.
    request = FontMatchRequest{};
    request.wantedHeight = int16_t(wantedHeight);
    FontCacheCopyFaceName(request.faceName, faceName);
    request.effects = effects;
    request.bestScore = kNoMatchScore;
}

// Whether two pitch-and-family values conflict: both pitches given and
// different, or both families given and different.
bool FontCachePitchConflicts(int32_t a, int32_t b)
{
    // The low four bits hold the pitch and the bits above them the family, with zero meaning not
    // given. Fixed pitch 1 against variable pitch 2 conflicts, and so does family 0x10 against
    // 0x20, but 0x12 against 0x02 does not, because the second names no family.
    if ((a & 0x0F) != 0 && (b & 0x0F) != 0 && (a & 0x0F) != (b & 0x0F))
        return true;
    return a > 15 && b > 15 && (a & 0xFFF0) != (b & 0xFFF0);
}

int16_t FontCacheEscapement(int32_t angle)
{
    const EANGLE turn = EANGLE::FromRaw(angle);
    if (turn.IsZero())
        return 0;
    // GDI takes angles in tenths of a degree: 45 degrees become 450.
    return int16_t(RoundHalfAwayToInt32(turn.GetDegrees() * 10.0));
}

// The code page of the character set of the font selected into the device,
// and whether it is a multibyte one.
void FontCacheReadCodePage(HDC dc, uint32_t* codePage, uint8_t* doubleByte)
{
    const int charSet = GetTextCharsetInfo(dc, nullptr, 0);
    CHARSETINFO info{};
    *codePage = 0;
    *doubleByte = 0;
    // With TCI_SRCCHARSET the function takes the character set's number itself in the pointer
    // argument, not an address, hence the casts. When the translation fails, the code page and the
    // multibyte flag both stay 0 and the face counts as single-byte.
    if (!TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<UINT_PTR>(charSet)), &info, TCI_SRCCHARSET))
        return;
    *codePage = info.ciACP;
    CPINFO cp{};
    *doubleByte = (GetCPInfo(info.ciACP, &cp) && cp.MaxCharSize > 1) ? 1 : 0;
}

// The sized fonts and the design font are all owned by the head. The design handle is null for
// single-byte faces, which DeleteObject turns down without effect.
void FontCacheDeleteHeadFonts(WINFONTHEAD& head)
{
    for (int32_t i = 0; i < head.sizes.GetCount(); ++i)
        DeleteObject(head.sizes[i].metrics.font);
    DeleteObject(head.design.metrics.font);
}

}  // namespace

bool CharSetsCompatible(int32_t a, int32_t b)
{
    // DEFAULT_CHARSET works as a wildcard on either side; two other sets have to be equal.
    return a == DEFAULT_CHARSET || b == DEFAULT_CHARSET || a == b;
}

bool WINFONTHEAD::ServesCharSet(int16_t charSet) const
{
    // The slots fill from the front and -1 marks the first free one, so the walk ends there. Code
    // that writes a slot must leave no gap, or the sets behind it are not seen.
    for (int32_t i = 0; i < kFontHeadCharSetSlots && charSets[i] != -1; ++i) {
        if (CharSetsCompatible(charSets[i], charSet))
            return true;
    }
    return false;
}

WinFontCache::~WinFontCache()
{
    for (int32_t i = 0; i < heads.GetCount(); ++i)
        FontCacheDeleteHeadFonts(heads[i]);
}

const WINFONTHEAD* WinFontCache::GetHead(int32_t index) const
{
    return index >= 0 && index < heads.GetCount() ? heads.GetItems() + index : nullptr;
}

std::string WinFontCache::HeadKey(int32_t deviceKind, int16_t resolutionX, int16_t resolutionY, uint16_t effects,
                                  const char* faceName)
{
    // The numbers go in as raw bytes, zero bytes among them, so the key is a string by length and
    // not by terminator. The number part has a fixed size, which keeps it from running into the
    // name. Folding A to Z makes "Arial" and "ARIAL" one key, in keeping with the comparison in
    // FindHead.
    std::string key(sizeof deviceKind + sizeof resolutionX + sizeof resolutionY + sizeof effects, '\0');
    char* at = key.data();
    std::memcpy(at, &deviceKind, sizeof deviceKind);
    at += sizeof deviceKind;
    std::memcpy(at, &resolutionX, sizeof resolutionX);
    at += sizeof resolutionX;
    std::memcpy(at, &resolutionY, sizeof resolutionY);
    at += sizeof resolutionY;
    std::memcpy(at, &effects, sizeof effects);
    for (const char* c = faceName; *c; ++c)
        key.push_back((*c >= 'A' && *c <= 'Z') ? char(*c - 'A' + 'a') : *c);
    return key;
}

// The key list is filled only after the head has its index, so a refused head leaves no entry
// behind. Heads have to be added through here: one put straight into the list would not be found
// by FindHead.
int32_t WinFontCache::AddHead(const WINFONTHEAD& head)
{
    const int32_t index = heads.Add(head);
    if (index >= 0)
        headsByKey[HeadKey(head.deviceKind, head.resolutionX, head.resolutionY, head.effects, head.faceName)]
            .push_back(index);
    return index;
}

int32_t WinFontCache::FindHead(int32_t deviceKind, int32_t resolutionX, int32_t resolutionY, const char* faceName,
                               uint16_t effects, int16_t charSet, int32_t* sameFace) const
{
    // Only the heads of the key can match; they are met in the order a walk
    // of every head meets them.
    const auto filed =
        headsByKey.find(HeadKey(deviceKind, int16_t(resolutionX), int16_t(resolutionY), effects, faceName));
    // Nothing filed under the key leaves sameFace as the caller set it, so the caller must start
    // it at -1.
    if (filed == headsByKey.end())
        return -1;
    for (const int32_t i : filed->second) {
        const WINFONTHEAD& head = heads.GetItems()[i];
        if (head.deviceKind != deviceKind || head.resolutionX != int16_t(resolutionX) ||
            head.resolutionY != int16_t(resolutionY) || head.effects != effects ||
            strcasecmp(head.faceName, faceName) != 0)
            continue;
        // A head that fits in all but the character set is remembered in sameFace and the search
        // goes on; the last such head wins.
        if (head.ServesCharSet(charSet))
            return i;
        *sameFace = i;
    }
    return -1;
}

const WINFONTHEAD* WinFontCache::FindHeadByName(const char* faceName) const
{
    if (!faceName)
        return nullptr;
    // Device kind, resolution and effects play no part here: the earliest head of the name is
    // taken, and the pointer leads into the list itself.
    for (int32_t i = 0; i < heads.GetCount(); ++i) {
        if (strcasecmp(heads.GetItems()[i].faceName, faceName) == 0)
            return heads.GetItems() + i;
    }
    return nullptr;
}

// ---- Document fonts -------------------------------------------------------------

bool WinFontCache::FindFontDocRec(int16_t fontId, FontDocRec* out)
{
    // A record is matched by the current document and the font id together, since different
    // documents can use the same id for different fonts. On a miss the definition is loaded and
    // kept for the next call; a failed load or a refused add gives false and leaves out unchanged.
    for (int32_t i = 0; i < documentFonts.GetCount(); ++i) {
        const FontDocRec& record = documentFonts.GetItems()[i];
        if (record.document == CurrentDocumentNumber && record.fontId == fontId) {
            if (out)
                *out = record;
            return true;
        }
    }
    FontDocRec loaded{};
    if (!FontCacheLoadDefinition(fontId, &loaded) || documentFonts.Add(loaded) < 0)
        return false;
    if (out)
        *out = loaded;
    return true;
}

bool WinFontCache::AddFontDocRec(int16_t document, int16_t fontId, uint16_t encoding, uint16_t pitchAndFamily,
                                 const char* name)
{
    // A name that does not fit is refused, not cut, and the test comes before the old record is
    // dropped, so a refused call changes nothing.
    if (!name || std::strlen(name) >= sizeof(FontDocRec::name))
        return false;
    FontDocRec record{};
    record.document = document;
    record.fontId = fontId;
    record.fontInfo[0] = encoding;
    record.fontInfo[1] = pitchAndFamily;
    std::strcpy(record.name, name);
    // Removing the old record first keeps one record for each document and font id; FindFontDocRec
    // stops at the first match and would otherwise go on answering with the old one.
    ForgetDocumentFont(document, fontId);
    return documentFonts.Add(record) >= 0;
}

void WinFontCache::ForgetDocumentFont(int16_t document, int16_t fontId)
{
    // Walking from the end keeps the indexes still to be visited valid when an entry is removed.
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

// ---- Matching -------------------------------------------------------------------

int CALLBACK WinFontCache::ScoreMatch(const LOGFONTA* logFont, const TEXTMETRICA* metrics, DWORD fontType,
                                      LPARAM data)
{
    // Called once for each enumerated face; lower scores are better. The answer is 1 on every
    // path, since 0 would end the enumeration before all faces were compared.
    FontMatchRequest* request = reinterpret_cast<FontMatchRequest*>(data);
    if (!request || !logFont || !metrics)
        return 1;
    const ENUMLOGFONTEXA* described = reinterpret_cast<const ENUMLOGFONTEXA*>(logFont);
    GetScriptNameList().AddIfAbsent(logFont->lfCharSet, reinterpret_cast<const char*>(described->elfScript),
                                 LF_FACESIZE);
    ++request->matchCount;

    const bool wantItalic = (request->effects & kFontEffectItalic) != 0;
    const bool wantBold = (request->effects & kFontEffectBold) != 0;
    int32_t score = 0;
    int16_t em = request->wantedHeight;
    if (fontType & RASTER_FONTTYPE) {
        em = int16_t(metrics->tmHeight - metrics->tmInternalLeading);
        if (em > request->largestRasterEm)
            request->largestRasterEm = em;
        const int16_t screenX = int16_t(ScreenGraphicsContext.deviceResolutionX);
        const int16_t screenY = int16_t(ScreenGraphicsContext.deviceResolutionY);
        const int16_t distance = int16_t(std::abs(em - request->wantedHeight));
        // Raster faces are judged by size instead of style. The distance is turned from pixels
        // into points of the screen: an em of 13 against a wanted 16 at 96 pixels an inch gives 3
        // * 72 / 96 = 2, which adds 200 to the score.
        const int16_t heightPart = screenY != 0 ? int16_t(distance * 72 / screenY) : distance;
        const int16_t aspect =
            metrics->tmDigitizedAspectX != 0
                ? int16_t(int16_t(metrics->tmDigitizedAspectY * 100) / int16_t(metrics->tmDigitizedAspectX))
                : 0;
        const int16_t screenAspect = screenY != 0 ? int16_t(int16_t(screenX * 100) / screenY) : 0;
        score += heightPart * kRasterHeightWeight + std::abs(aspect - screenAspect) * kRasterAspectWeight;
    } else if (fontType & TRUETYPE_FONTTYPE) {
        // For TrueType the style comes from the ntmFlags, so a regular face scores 300 when bold
        // is wanted, and 350 if its character set does not fit either.
        const DWORD flags = reinterpret_cast<const NEWTEXTMETRICA*>(metrics)->ntmFlags;
        if (((flags & NTM_ITALIC) != 0) != wantItalic)
            score += kItalicMismatchScore;
        if (((flags & NTM_BOLD) != 0) != wantBold)
            score += kBoldMismatchScore;
    } else {
        if ((logFont->lfItalic != 0) != wantItalic)
            score += kItalicMismatchScore;
        const int32_t weight = logFont->lfWeight != 0 ? logFont->lfWeight : FW_NORMAL;
        // The distance in weight takes the place of the fixed bold penalty; between 400 and 700 it
        // is the same 300. A weight of 0 means unspecified and counts as normal.
        score += std::abs(weight - (wantBold ? FW_BOLD : FW_NORMAL));
    }
    if (!CharSetsCompatible(request->charSet, logFont->lfCharSet))
        score += kCharSetMismatchScore;
    if (FontCachePitchConflicts(request->pitchAndFamily, logFont->lfPitchAndFamily))
        score += kPitchMismatchScore;

    // Among equals the first enumerated face stays.
    if (score < request->bestScore) {
        request->bestScore = score;
        request->bestLogFont = *logFont;
        // Cleared first, because a face that is not TrueType fills only the front part and would
        // otherwise keep the em size and flags of an earlier TrueType candidate.
        request->bestMetrics = NEWTEXTMETRICA{};
        std::memcpy(&request->bestMetrics, metrics,
                    (fontType & TRUETYPE_FONTTYPE) ? kTrueTypeMetricsSize : kNonTrueTypeMetricsSize);
        request->bestFontType = int32_t(fontType);
        request->bestRasterEm = em;
    }
    return 1;
}

int32_t WinFontCache::FindOrBuildHead(HDC dc, int32_t deviceKind, int32_t resolutionX, int32_t resolutionY,
                                      const FontDocRec& definition, float pointSize, uint16_t effects,
                                      int32_t escapement)
{
    const int16_t wantedCharSet = int16_t(GetCharSetOfEncoding(definition.fontInfo[0]));
    const int16_t wantedPitch = int16_t(definition.fontInfo[1]);

    // A head of the same face that serves another set only is remembered:
    // a match in another set then records the wanted set on it.
    int32_t sameFace = -1;
    const int32_t served =
        FindHead(deviceKind, resolutionX, resolutionY, definition.name, effects, wantedCharSet, &sameFace);
    if (served >= 0)
        return served;
    // The annotation lookup may reach other code that realises fonts: a head
    // for this request may exist once it returns.
    const int32_t annotationIndex = GetFontAnnotations().FindOrAddByFontId(definition.fontId);
    // Searching again keeps a head built during the lookup from being doubled under the same key.
    const int32_t servedNow =
        FindHead(deviceKind, resolutionX, resolutionY, definition.name, effects, wantedCharSet, &sameFace);
    if (servedNow >= 0)
        return servedNow;

    const int32_t wantedHeight = FontCachePixels(pointSize, resolutionY);
    FontMatchRequest request;
    FontCacheStartRequest(request, definition.name, effects, wantedHeight);
    // These two come after the start of the request, which would reset them.
    request.charSet = wantedCharSet;
    request.pitchAndFamily = wantedPitch;
    FontCacheEnumerate(dc, request, definition.name, wantedCharSet);
    // A face without the wanted set is asked for again in any set. The names found that way carry
    // the mismatch penalty, but the document's face is still preferred to a substitute.
    if (request.matchCount == 0 && wantedCharSet != DEFAULT_CHARSET)
        FontCacheEnumerate(dc, request, definition.name, DEFAULT_CHARSET);

    // The face exists but not in the wanted set, and a head for it is already there. Recording the
    // set on that head lets the next FindHead succeed without an enumeration.
    if (request.matchCount > 0 && request.bestLogFont.lfCharSet != wantedCharSet && sameFace >= 0) {
        WINFONTHEAD& head = heads[sameFace];
        // A fifth set finds no slot: that set enumerates again every time.
        for (int32_t slot = 0; slot < kFontHeadCharSetSlots; ++slot) {
            if (head.charSets[slot] == -1) {
                head.charSets[slot] = wantedCharSet;
                break;
            }
        }
        return sameFace;
    }

    const bool standIn = request.matchCount == 0;
    if (standIn) {
        // The face is not installed: whatever the platform puts in its place
        // is enumerated instead, and the head keeps the document's name.
        LOGFONTA probeFont{};
        probeFont.lfHeight = -wantedHeight;
        FontCacheApplyEffects(probeFont, effects);
        probeFont.lfCharSet = BYTE(wantedCharSet);
        probeFont.lfPitchAndFamily = BYTE(wantedPitch);
        FontCacheCopyFaceName(probeFont.lfFaceName, definition.name);
        char substituted[kFontFaceNameSize] = {};
        TEXTMETRICA probeMetrics{};
        // The platform's font mapper picks the substitute when the probe is selected, so face name
        // and metrics can be read only while it is in the device context. The previous font goes
        // back before the probe is deleted, as a selected font must not be deleted.
        if (HFONT probe = CreateFontIndirectA(&probeFont)) {
            const HGDIOBJ previous = SelectObject(dc, probe);
            GetTextFaceA(dc, kFontFaceNameSize, substituted);
            GetTextMetricsA(dc, &probeMetrics);
            SelectObject(dc, previous);
            DeleteObject(probe);
        }
        FontCacheStartRequest(request, substituted, effects, wantedHeight);
        FontCacheEnumerate(dc, request, substituted, probeMetrics.tmCharSet);
    }

    WINFONTHEAD head{};
    head.deviceKind = deviceKind;
    head.resolutionX = int16_t(resolutionX);
    head.resolutionY = int16_t(resolutionY);
    FontCacheCopyFaceName(head.faceName, definition.name);
    for (int16_t& slot : head.charSets)
        slot = -1;
    KeepHeadAnnotation(head, annotationIndex);
    head.effects = effects;
    head.fontType = request.bestFontType;
    head.logFont = request.bestLogFont;
    // Every font made from the head carries the effects it was asked with.
    FontCacheApplyEffects(head.logFont, effects);
    head.charSets[0] = request.bestLogFont.lfCharSet;
    // A stand-in serves the set its face was asked in as well, even when it
    // has another: the face is matched once, as an installed face is, rather
    // than at every request in that set, each keeping a head of its own.
    if (standIn && !head.ServesCharSet(wantedCharSet))
        head.charSets[1] = wantedCharSet;
    head.pitchAndFamily = request.bestLogFont.lfPitchAndFamily;

    int32_t units = kUnitsOfOtherFonts;
    if (head.fontType & TRUETYPE_FONTTYPE)
        units = int32_t(request.bestMetrics.ntmSizeEM);
    else if (head.fontType & RASTER_FONTTYPE)
        units = request.largestRasterEm;
    // The design size is the point size at which the em has as many pixels as the face has units:
    // 2048 units at 96 pixels an inch give 2048 * 72 / 96 = 1536 points.
    head.design.pointSize = float(RoundHalfAwayToInt32(double(units) * kFontPointsPerInch / double(resolutionY)));
    head.design.escapement = escapement;

    LOGFONTA designFont = head.logFont;
    // A negative height asks for the em height and a positive one for the cell height, so the
    // design font is measured at one pixel a unit. Width 0 leaves the width to the face's own
    // proportions.
    designFont.lfHeight = -units;
    designFont.lfWidth = 0;
    designFont.lfEscapement = escapement;
    designFont.lfOrientation = escapement;
    FONTMETRICS& design = head.design.metrics;
    design.TakeEnumeratedMetrics(request.bestMetrics);
    design.font = CreateFontIndirectA(&designFont);
    const HGDIOBJ previous = SelectObject(dc, design.font);
    design.Measure(dc, true, (head.fontType & TRUETYPE_FONTTYPE) != 0);
    FontCacheReadCodePage(dc, &head.codePage, &head.isDoubleByte);
    SelectObject(dc, previous);
    // Only double-byte faces draw with the design font itself.
    if (!head.isDoubleByte) {
        // The measurements are already in the head, so the handle is no longer needed. It can go
        // only now that the previous font is selected again, and the null keeps it from being
        // deleted a second time.
        DeleteObject(design.font);
        design.font = nullptr;
    }

    const int32_t index = AddHead(head);
    // A head the list refuses has no other owner, so its design font is freed here.
    if (index < 0)
        FontCacheDeleteHeadFonts(head);
    return index;
}

int32_t WinFontCache::RealiseFont(EGraphicsContextHard& context, int16_t fontId, float pointSize, uint16_t effects,
                                  int32_t angle, int32_t deviceKind)
{
    CONTEXTFONTSTATE& state = context.fontState;
    const int32_t escapement = FontCacheEscapement(angle);
    // Cleared before the first way out, so a failed call does not leave the metrics of the font
    // realised before it. Once the device handle is taken, each return has to release it.
    state.sizeMetrics.Clear();
    state.designMetrics.Clear();
    const int32_t resolutionX = context.deviceResolutionX;
    const int32_t resolutionY = context.deviceResolutionY;
    HDC dc = context.GetDeviceHandle();
    if (!dc)
        return 0;
    FontDocRec definition{};
    if (!FindFontDocRec(fontId, &definition)) {
        context.ReleaseDeviceHandle(dc);
        return 0;
    }
    const int32_t index =
        FindOrBuildHead(dc, deviceKind, resolutionX, resolutionY, definition, pointSize, effects, escapement);
    if (index < 0) {
        // The heap refused the head: nothing is realised.
        SelectFontIntoDC(nullptr, dc);
        context.ReleaseDeviceHandle(dc);
        return 0;
    }

    // The annotation list can change after the head was built. An index whose name no longer
    // agrees is dropped here and looked up again just below.
    if (heads[index].annotationIndex >= 0 && !HeadAnnotationListed(heads[index]))
        heads[index].annotationIndex = -1;
    if (heads[index].annotationIndex < 0) {
        // Looked up before the head is held: the lookup may add heads.
        const int32_t annotationIndex = GetFontAnnotations().FindOrAddByFontId(fontId);
        KeepHeadAnnotation(heads[index], annotationIndex);
    }
    WINFONTHEAD& head = heads[index];
    state.designMetrics = head.design.metrics;
    state.isDoubleByte = head.isDoubleByte;
    state.codePage = head.codePage;
    state.annotationIndex = head.annotationIndex;

    HFONT font = nullptr;
    bool found = false;
    for (int32_t i = 0; i < head.sizes.GetCount(); ++i) {
        const STVFONTSIZE& size = head.sizes.GetItems()[i];
        // The point size is compared within a tolerance because it is a float, while the angle has
        // to agree exactly: the same size at 0 and at 450 tenths of a degree makes two fonts.
        if (std::fabs(size.pointSize - pointSize) < kGraphicsFloatTolerance && size.escapement == escapement) {
            font = size.metrics.font;
            state.sizeMetrics = size.metrics;
            found = true;
            break;
        }
    }
    if (!found) {
        LOGFONTA sized = head.logFont;
        sized.lfWidth = 0;
        const int32_t pixels = FontCachePixels(pointSize, resolutionY);
        // Height 0 would ask GDI for a default size, so a size that rounds to no pixels becomes
        // one pixel. 12 points at 96 pixels an inch give -16.
        sized.lfHeight = pixels != 0 ? -pixels : -1;
        sized.lfEscapement = escapement;
        sized.lfOrientation = escapement;
        STVFONTSIZE size{};
        size.pointSize = pointSize;
        size.escapement = escapement;
        size.metrics.TakeMetricsOf(head.design.metrics);
        size.metrics.font = CreateFontIndirectA(&sized);
        font = size.metrics.font;
        const HGDIOBJ previous = SelectObject(dc, font);
        size.metrics.Measure(dc, false, false);
        SelectObject(dc, previous);
        // A size the list cannot take is used for this realisation only.
        head.sizes.Add(size);
        state.sizeMetrics = size.metrics;
    }

    SelectFontIntoDC(font, dc);
    // This comes after the sized font is selected, so a context that is also the attribute or
    // output context ends up with the design font.
    if (head.isDoubleByte) {
        if (HDC attrib = context.GetAttribDC())
            SelectFontIntoDC(head.design.metrics.font, attrib);
        if (HDC output = context.GetOutputDC())
            SelectFontIntoDC(head.design.metrics.font, output);
    }
    context.ReleaseDeviceHandle(dc);
    return 1;
}

// ---- Free functions -------------------------------------------------------------

void ForgetDocumentFont(int16_t fontId)
{
    WindowsFontCache.ForgetDocumentFont(CurrentDocumentNumber, fontId);
}

void ForgetDocumentFonts(int16_t document)
{
    WindowsFontCache.ForgetDocumentFonts(document);
}

void SelectFontIntoDC(HFONT font, HDC dc)
{
    if (!dc)
        return;
    // A null font puts the stock system font in place, which also frees a cached font from the
    // context.
    SelectObject(dc, font ? HGDIOBJ(font) : GetStockObject(SYSTEM_FONT));
}

namespace {

// A closed document's fonts go, and undo and redo forget the ones they may have changed: installed as soon as this file is part of the program.
[[maybe_unused]] const bool g_fontCacheHooksInstalled = [] {
    // The variable exists for its initializer, which stores the hook during static initialization.
    // The lambda captures nothing and passes the document number on to the cache.
    DocumentHooks& hooks = GetDocumentHooks();
    hooks.forgetDocumentFonts = [](int16_t document) { ForgetDocumentFonts(document); };
    return true;
}();

}  // namespace
