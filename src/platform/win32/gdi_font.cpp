// Fonts: face resolution through fontconfig, the FreeType face cache, realized
// sizes and their metrics, glyph layout and glyph drawing with Cairo.
//
// Measuring and drawing share one FT_Face per (file, index): advances come
// from FreeType, unhinted and rounded to whole pixels per character; Cairo
// draws the same face's unhinted outlines at the positions those advances
// give. Results therefore depend only on the installed font files, not on the
// hinter of the FreeType version at hand. Cairo sets the face's size and
// transform while it draws, so every use of a face, measuring or drawing,
// holds the font lock.
#include "win32/gdi_batch.h"
#include "win32/gdi_font_internal.h"
#include "win32/path_map.h"
#include "win32/text_convert.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_FONT_FORMATS_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_IDS_H

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

namespace stvgdi {

namespace {

// The face taken when fontconfig answers nothing at all.
constexpr const char* kFallbackFamily = "DejaVu Sans";
// Used only through the font matrix in DrawGlyphs. At an em of 20 pixels, a point one em above the
// baseline moves 4 pixels to the right; advances stay those of the upright face.
constexpr double kSyntheticSlant = 0.2;  // horizontal shift per unit of height
// Bounds the requested height in both directions, so a negative request can be negated and scaled
// in SizeFace without overflow.
constexpr long long kMaxHeight = 16384;
// Bit 31 of the first OS/2 code page range, which stands for the symbol character set; bit 0 is
// Latin 1.
constexpr DWORD kSymbolCodePageBit = 0x80000000u;

// The form in which SizeFace creates all realized fonts. Shape casts a RealizedFont back to this
// type to reach the glyph map, so a RealizedFont made in any other way must not be passed to it.
// The map is filled on demand and is guarded by the font lock.
struct RealizedFontData : RealizedFont {
    // Per character code (or glyph index with the top bit set): glyph and advance.
    std::unordered_map<uint32_t, std::pair<uint32_t, int>> glyphs;
};

// What a requested name and style led to. A null face means that nothing could be loaded, and that
// outcome is cached like a success.
struct Resolution {
    FaceEntry* face = nullptr;
    std::u16string family;
};

// State shared by all fonts. `faces` owns the FaceEntry objects, while `resolutions` and `sizes`
// hold bare pointers to them, so a face may go only after the entries that point to it. The mutex
// guards the maps as well as the size and transform of the FT_Face objects.
struct FontCache {
    std::mutex mutex;
    FT_Library library = nullptr;
    std::map<std::pair<std::string, int>, std::unique_ptr<FaceEntry>> faces;
    // Keyed by the lowered name and the bold and italic requests, so "Arial" and "ARIAL" share one
    // entry.
    std::map<std::tuple<std::string, bool, bool>, Resolution> resolutions;
    // Keyed by the height after clamping and after 0 has become 16, so requests for 0 and 16 share
    // one entry. FontObjects keep pointers to these values, which map insertions do not move.
    std::map<std::tuple<FaceEntry*, long long, bool, bool>, std::unique_ptr<RealizedFontData>> sizes;
    // Every family name that some font carries (lowered), listed once: a
    // name outside it cannot be installed, whatever fontconfig would match
    // for it. Answers for the names inside are kept as asked. Both are
    // forgotten when a font file is added.
    std::set<std::string> listedFamilies;
    bool familiesListed = false;
    std::map<std::string, bool> installedAnswers;
};

FontCache& Cache()
{
    static FontCache* cache = new FontCache;  // faces stay loaded for the process
    return *cache;
}

// Folds ASCII letters only, whatever the locale. UTF-8 bytes above 0x7F pass unchanged, so names
// that differ in the case of an accented letter stay different keys.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

struct Match {
    std::string file;
    int index = 0;
    std::vector<std::string> families;
};

// Builds a request that the caller owns, or null when fontconfig cannot allocate it. An empty
// family is left out, so the style alone steers the match. The scalable property is a preference
// in matching, which is why LoadFace tests the opened face again.
FcPattern* StylePattern(const std::string& family, bool bold, bool italic)
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return nullptr;
    if (!family.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    return pattern;
}

// The string read here belongs to the pattern and is not freed. A pattern without a format counts
// as a mismatch.
bool FormatIs(FcPattern* match, const char* format)
{
    FcChar8* value = nullptr;
    return FcPatternGetString(match, FC_FONTFORMAT, 0, &value) == FcResultMatch && value &&
           std::strcmp(reinterpret_cast<const char*>(value), format) == 0;
}

bool SameStyle(FcPattern* a, FcPattern* b)
{
    for (const char* object : {FC_WEIGHT, FC_SLANT}) {
        // The two defaults differ on purpose: a property missing from both patterns leaves -1 and
        // -2, which compares as unequal, so an unknown style is not taken for the same style.
        int left = -1;
        int right = -2;
        FcPatternGetInteger(a, object, 0, &left);
        FcPatternGetInteger(b, object, 0, &right);
        if (left != right)
            return false;
    }
    // Only the first family name of each pattern is compared.
    FcChar8* family = nullptr;
    FcChar8* other = nullptr;
    return FcPatternGetString(a, FC_FAMILY, 0, &family) == FcResultMatch &&
           FcPatternGetString(b, FC_FAMILY, 0, &other) == FcResultMatch && FcStrCmpIgnoreCase(family, other) == 0;
}

// A family installed both as a Type 1 font and as its OpenType conversion
// (the standard PostScript faces) is taken as the Type 1 font, whose program
// PostScript output can embed as it stands.
FcPattern* PreferType1(FcPattern* match, bool bold, bool italic)
{
    // Takes ownership of `match` and returns either it or its replacement; the one not returned is
    // destroyed. Formats other than CFF pass straight through.
    if (!FormatIs(match, "CFF"))
        return match;
    FcChar8* family = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) != FcResultMatch || !family)
        return match;
    // `family` points into `match`, so `match` has to stay alive until the new pattern has been
    // built from it.
    FcPattern* pattern = StylePattern(reinterpret_cast<const char*>(family), bold, italic);
    if (!pattern)
        return match;
    // The format is a wish that fontconfig may not meet: it still answers with its closest font.
    // The result is therefore checked for format, weight, slant and family before it replaces the
    // first match.
    FcPatternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("Type 1"));
    FcPattern* type1 = MatchFontPattern(pattern);
    if (!type1 || !FormatIs(type1, "Type 1") || !SameStyle(match, type1)) {
        if (type1)
            FcPatternDestroy(type1);
        return match;
    }
    FcPatternDestroy(match);
    return type1;
}

// Succeeds whenever fontconfig names a file, even if that is a substitute for the family asked
// for; callers that care compare the names with HasFamily. Names are appended to `out.families`,
// so `out` must be fresh.
bool MatchFamily(const std::string& family, bool bold, bool italic, Match& out)
{
    FcPattern* pattern = StylePattern(family, bold, italic);
    if (!pattern)
        return false;
    // MatchFontPattern destroys the pattern it is given, so neither path after this call may
    // release it.
    FcPattern* match = MatchFontPattern(pattern);
    if (!match)
        return false;
    match = PreferType1(match, bold, italic);
    FcChar8* file = nullptr;
    bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
    if (found) {
        out.file = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &out.index) != FcResultMatch)
            out.index = 0;
        FcChar8* name = nullptr;
        // A font can carry several family names, for example in different languages. All are
        // copied out before the pattern that holds them is destroyed.
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
            out.families.emplace_back(reinterpret_cast<const char*>(name));
    }
    FcPatternDestroy(match);
    return found;
}

// A fixed-width face is FF_MODERN whatever its PANOSE bytes say. For the others, kind 2 is Latin
// text, where the serif byte decides: 11 gives FF_SWISS, 2 gives FF_ROMAN, and 0 or 1 stays
// FF_DONTCARE. Without OS/2 data the family is FF_DONTCARE.
BYTE PitchAndFamilyOf(FT_Face face, const TT_OS2* os2, bool sfnt)
{
    bool fixed = FT_IS_FIXED_WIDTH(face);
    BYTE family = FF_DONTCARE;
    if (fixed) {
        family = FF_MODERN;
    } else if (os2 && os2->version != 0xFFFF) {
        BYTE kind = os2->panose[0];
        BYTE serif = os2->panose[1];
        if (kind == 2)
            family = serif >= 11 ? FF_SWISS : serif >= 2 ? FF_ROMAN : FF_DONTCARE;
        else if (kind == 3)
            family = FF_SCRIPT;
        else if (kind == 4 || kind == 5)
            family = FF_DECORATIVE;
    }
    // TMPF_FIXED_PITCH is set for variable-pitch faces.
    return static_cast<BYTE>(family | TMPF_VECTOR | (sfnt ? TMPF_TRUETYPE : 0) | (fixed ? 0 : TMPF_FIXED_PITCH));
}

// Type 1 and TrueType are taken by name, but CFF counts as OpenTypeCff only inside an sfnt
// container; a bare CFF file is Other, as is a face whose format FreeType does not name.
FaceFormat FormatOf(FT_Face face)
{
    const char* format = FT_Get_Font_Format(face);
    if (!format)
        return FaceFormat::Other;
    if (std::strcmp(format, "TrueType") == 0)
        return FaceFormat::TrueType;
    if (std::strcmp(format, "CFF") == 0)
        return FT_IS_SFNT(face) ? FaceFormat::OpenTypeCff : FaceFormat::Other;
    if (std::strcmp(format, "Type 1") == 0)
        return FaceFormat::Type1;
    return FaceFormat::Other;
}

// Selects the first map with this encoding. When there is none, the answer is false and the
// current map stays selected.
bool SelectCharMap(FT_Face face, FT_Encoding encoding)
{
    for (int i = 0; i < face->num_charmaps; ++i)
        if (face->charmaps[i]->encoding == encoding)
            return FT_Set_Charmap(face, face->charmaps[i]) == 0;
    return false;
}

// Symbol faces: those that say so in their code pages, and those whose only
// character map is the symbol one; a face without OS/2 ranges (a Type 1
// font) is a text face when it maps the letter 'A'. The symbol map is
// selected for a symbol face, so that FreeType reads characters through it.
void SetCharacterSets(FaceEntry& entry, const TT_OS2* os2)
{
    FT_Face face = entry.face;
    // FreeType selects a Unicode map on opening a face that has one, so the current map tells
    // whether the face has Unicode. This must be read before the symbol map is selected below.
    const bool hasUnicode = face->charmap && face->charmap->encoding == FT_ENCODING_UNICODE;
    bool hasSymbolMap = false;
    for (int i = 0; i < face->num_charmaps; ++i)
        hasSymbolMap = hasSymbolMap || face->charmaps[i]->encoding == FT_ENCODING_MS_SYMBOL;
    // The code page fields exist from OS/2 version 1 on. Two zero ranges say nothing about the
    // face, so they are treated like a missing table and the character maps decide.
    if (os2 && os2->version >= 1 && (os2->ulCodePageRange1 | os2->ulCodePageRange2) != 0) {
        entry.codePageRanges[0] = static_cast<DWORD>(os2->ulCodePageRange1);
        entry.codePageRanges[1] = static_cast<DWORD>(os2->ulCodePageRange2);
    } else if (hasSymbolMap && !hasUnicode) {
        entry.codePageRanges[0] = kSymbolCodePageBit;
    } else {
        // The value 1 is the Latin 1 bit, which makes the face a text face in the test below.
        entry.codePageRanges[0] = hasUnicode && FT_Get_Char_Index(face, 'A') != 0 ? 1u : kSymbolCodePageBit;
    }
    if (os2) {
        entry.unicodeRanges[0] = static_cast<DWORD>(os2->ulUnicodeRange1);
        entry.unicodeRanges[1] = static_cast<DWORD>(os2->ulUnicodeRange2);
        entry.unicodeRanges[2] = static_cast<DWORD>(os2->ulUnicodeRange3);
        entry.unicodeRanges[3] = static_cast<DWORD>(os2->ulUnicodeRange4);
    }
    // A face that claims both symbol and Latin 1 is a text face: 0x80000001 gives false,
    // 0x80000000 gives true.
    entry.symbol = (entry.codePageRanges[0] & kSymbolCodePageBit) != 0 && (entry.codePageRanges[0] & 1u) == 0;
    // The selection lasts as long as the shared FT_Face does. GlyphOfCharacter relies on it when
    // it looks up codes at 0xF000 and above.
    if (entry.symbol && hasSymbolMap)
        SelectCharMap(face, FT_ENCODING_MS_SYMBOL);
}

// Returns the cached face or opens it, with the cache keeping ownership. It takes no lock itself,
// so the caller must hold the font lock. Failures are not remembered here, and the next call tries
// the file again.
FaceEntry* LoadFace(FontCache& cache, const std::string& file, int index)
{
    auto key = std::make_pair(file, index);
    auto found = cache.faces.find(key);
    if (found != cache.faces.end())
        return found->second.get();
    // The library is created on first use. After a failure the pointer goes back to null, so that
    // a later call starts over instead of using a half-made library.
    if (!cache.library && FT_Init_FreeType(&cache.library) != 0) {
        cache.library = nullptr;
        return nullptr;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(cache.library, file.c_str(), index, &face) != 0)
        return nullptr;
    // SizeFace divides by the units per em and asks for arbitrary sizes, so bitmap-only faces and
    // a zero em are refused here.
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    auto entry = std::make_unique<FaceEntry>();
    // Numbers start at 1 and are not reused, so a face loaded again after UnloadFaceFile can be
    // told from the earlier one even if it gets the same address.
    static std::atomic<unsigned long long> loads{0};
    entry->loadNumber = ++loads;
    entry->face = face;
    entry->unitsPerEm = face->units_per_EM;
    // Both tables are null for faces outside an sfnt container, such as Type 1; the values below
    // then fall back to FreeType's general face fields.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    // FreeType marks an absent OS/2 table with version 0xFFFF. A table whose Windows ascent and
    // descent are both 0 is passed over as well, along with its other fields.
    bool useOs2 = os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0;
    entry->winAscent = useOs2 ? os2->usWinAscent : face->ascender;
    // FreeType's descender is negative below the baseline, while winDescent counts downward as
    // positive: an ascender of 800 and a descender of -200 become 800 and 200, a cell of 1000
    // units.
    entry->winDescent = useOs2 ? os2->usWinDescent : -face->descender;
    // Keeps the cell height positive, since SizeFace divides by it. An em of 1000 units is then
    // split into 800 and 200.
    if (entry->winAscent + entry->winDescent <= 0) {
        entry->winAscent = entry->unitsPerEm * 4 / 5;
        entry->winDescent = entry->unitsPerEm / 5;
    }
    entry->hheaAscent = hhea ? hhea->Ascender : face->ascender;
    // This value keeps the sign of the table, unlike winDescent, so the hhea cell in SizeFace is
    // ascent minus descent.
    entry->hheaDescent = hhea ? hhea->Descender : face->descender;
    entry->lineGap = hhea ? hhea->Line_Gap : 0;
    entry->averageWidth = useOs2 ? os2->xAvgCharWidth : 0;
    entry->maxAdvance = face->max_advance_width;
    entry->underlinePosition = face->underline_position;
    entry->underlineThickness = face->underline_thickness;
    entry->strikeoutPosition = useOs2 ? os2->yStrikeoutPosition : entry->unitsPerEm / 4;
    entry->strikeoutSize = useOs2 ? os2->yStrikeoutSize : face->underline_thickness;
    entry->file = file;
    entry->format = FormatOf(face);
    const bool sfnt = FT_IS_SFNT(face);
    entry->pitchAndFamily = PitchAndFamilyOf(face, useOs2 ? os2 : nullptr, sfnt);
    // Either sign of boldness is enough. Realize reads this flag to avoid thickening a face that
    // is bold already.
    entry->bold = (face->style_flags & FT_STYLE_FLAG_BOLD) || (useOs2 && os2->usWeightClass >= FW_SEMIBOLD);
    entry->italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    entry->weight = useOs2 && os2->usWeightClass > 0 ? os2->usWeightClass : entry->bold ? FW_BOLD : FW_NORMAL;
    SetCharacterSets(*entry, useOs2 ? os2 : nullptr);
    // The Cairo face wraps this very FT_Face and does not copy it, so the FT_Face must live at
    // least as long. The load flag matches the unhinted advances that Shape measures.
    entry->cairoFace = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_NO_HINTING);
    if (cairo_font_face_status(entry->cairoFace) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(entry->cairoFace);
        FT_Done_Face(face);
        return nullptr;
    }
    // Taken before the move, after which `entry` is empty.
    FaceEntry* result = entry.get();
    cache.faces.emplace(key, std::move(entry));
    return result;
}

// `lowered` must already have gone through Lower; only the names of the match are folded here.
bool HasFamily(const Match& match, const std::string& lowered)
{
    for (const std::string& family : match.families)
        if (Lower(family) == lowered)
            return true;
    return false;
}

// The lowered names of every family of every font fontconfig lists.
std::set<std::string> ListedFamilies()
{
    std::set<std::string> families;
    // An empty pattern selects every font. If the pattern or the object set cannot be allocated,
    // the result is an empty set.
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    if (pattern && objects) {
        if (FcFontSet* set = FcFontList(nullptr, pattern, objects)) {
            for (int i = 0; i < set->nfont; ++i) {
                FcChar8* name = nullptr;
                for (int n = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, n, &name) == FcResultMatch; ++n)
                    families.insert(Lower(reinterpret_cast<const char*>(name)));
            }
            FcFontSetDestroy(set);
        }
    }
    if (objects)
        FcObjectSetDestroy(objects);
    if (pattern)
        FcPatternDestroy(pattern);
    return families;
}

// Loads the matched file and picks the name to report: the family that was asked for, in the
// font's own spelling, if the font carries it, otherwise the font's first family. If the file does
// not load, the result has a null face and no name.
Resolution Accept(FontCache& cache, const Match& match, const std::string& lowered)
{
    Resolution resolution;
    resolution.face = LoadFace(cache, match.file, match.index);
    if (!resolution.face)
        return resolution;
    std::string family = match.families.empty() ? std::string(kFallbackFamily) : match.families.front();
    for (const std::string& name : match.families)
        if (Lower(name) == lowered)
            family = name;
    // A face name holds at most 31 characters, as the logical font's does.
    resolution.family = StvUtf8ToUtf16(CutFaceName(family));
    return resolution;
}

// Tries the name asked for, then the fallback family, and stores the outcome even when both fail.
// The reference points into `resolutions`, so it is valid only while the font lock is held:
// AddFontResourceExA clears that map.
const Resolution& Resolve(FontCache& cache, const std::string& name, bool bold, bool italic)
{
    std::string lowered = Lower(name);
    auto key = std::make_tuple(lowered, bold, italic);
    auto found = cache.resolutions.find(key);
    if (found != cache.resolutions.end())
        return found->second;
    Resolution resolution;
    Match match;
    // A face that is not installed becomes the one fontconfig substitutes. A
    // name that fills the face field may be a longer family's cut name.
    if (ReadyFontconfig()) {
        const std::string full = FamilyOfCutName(name);
        const std::string& asked = full.empty() ? name : full;
        if (MatchFamily(asked, bold, italic, match))
            resolution = Accept(cache, match, Lower(asked));
    }
    // Reached also when fontconfig did name a file but FreeType could not open it or LoadFace
    // refused it, not just when there was no match.
    if (!resolution.face) {
        Match fallback;
        if (MatchFamily(kFallbackFamily, bold, italic, fallback))
            resolution = Accept(cache, fallback, Lower(kFallbackFamily));
    }
    return cache.resolutions.emplace(key, std::move(resolution)).first->second;
}

// Turns font units into pixel metrics for one height and caches the result. `face` must not be
// null and the font lock must be held. With 1000 units per em, ascent 900 and descent 300, a
// height of 24 gives an em of 20, ascent 18, descent 6 and internal leading 4, whereas -24 makes
// the em itself 24.
RealizedFontData* SizeFace(FontCache& cache, FaceEntry* face, LONG requested, bool synthBold,
                           bool synthItalic)
{
    long long height = requested == 0 ? 16 : std::clamp<long long>(requested, -kMaxHeight, kMaxHeight);
    auto key = std::make_tuple(face, height, synthBold, synthItalic);
    auto found = cache.sizes.find(key);
    if (found != cache.sizes.end())
        return found->second.get();

    // A negative height is the em; a positive one the cell, ascent + descent.
    double upem = face->unitsPerEm;
    double cell = face->winAscent + face->winDescent;
    double em = height < 0 ? double(-height) : double(height) * upem / cell;
    auto size = std::make_unique<RealizedFontData>();
    size->face = face;
    // FreeType takes sizes in 64ths of a point. At least 1 is kept, because FreeType does not read
    // 0 as a tiny size but as a request for a default.
    size->charSize = std::max(1L, std::lround(em * 64.0 * 72.0 / kDpi));
    // The em is computed back from the rounded size, so that the metrics and Cairo's font matrix
    // use the same size as the advances.
    size->em = size->charSize * kDpi / (72.0 * 64.0);
    size->synthBold = synthBold;
    size->synthItalic = synthItalic;
    double scale = size->em / upem;
    size->ascent = static_cast<int>(std::lround(face->winAscent * scale));
    size->descent = static_cast<int>(std::lround(face->winDescent * scale));
    // Ascent and descent are rounded separately and may miss the requested cell by a pixel. If a
    // height of 10 splits into 7.5 and 2.5, they round to 8 and 3; the descent is then set to 2 so
    // that the sum is 10 again.
    if (height > 0 && height >= size->ascent)
        size->descent = static_cast<int>(height) - size->ascent;
    size->internalLeading = std::max(0, size->ascent + size->descent - static_cast<int>(std::lround(size->em)));
    double hheaCell = face->hheaAscent - face->hheaDescent;
    // The line gap counts only as far as the Windows cell has not already used it up. With a gap
    // of 90, a cell of 1200 and an hhea cell of 1150, 40 units remain, which at 0.02 pixels per
    // unit round to 1 pixel.
    size->externalLeading =
        std::max(0, static_cast<int>(std::lround((face->lineGap - (cell - hheaCell)) * scale)));
    // Synthetic bold is one extra pixel wide, in step with the advances in Shape and the second
    // pass in DrawGlyphs.
    int bolder = synthBold ? 1 : 0;
    // Without usable OS/2 data averageWidth is 0, so this can be 0 for a regular face. Code that
    // divides by it needs a lower bound, like the one DrawTextCore puts on its tab width.
    size->aveCharWidth = static_cast<int>(std::lround(face->averageWidth * scale)) + bolder;
    size->maxCharWidth = static_cast<int>(std::lround(face->maxAdvance * scale)) + bolder;
    int thickness = std::max(1, static_cast<int>(std::lround(face->underlineThickness * scale)));
    // FreeType gives the centre of the underline, with positive values upward; this is its top
    // edge, counted downward from the baseline. A position of -100 and a thickness of 50 give 75
    // units, or 1.5 pixels at a scale of 0.02, rounded to 2.
    int offset = static_cast<int>(std::lround((-face->underlinePosition - face->underlineThickness / 2.0) * scale));
    size->underlineThickness = thickness;
    // Puts the line at least one pixel below the baseline and, where there is room, inside the
    // descent: a descent of 6 and a thickness of 1 allow 1 to 5. The inner maximum keeps the upper
    // bound from falling below the lower one, which std::clamp requires.
    size->underlineOffset = std::clamp(offset, 1, std::max(1, size->descent - thickness));
    size->strikeoutThickness = std::max(1, static_cast<int>(std::lround(face->strikeoutSize * scale)));
    size->strikeoutOffset = std::max(1, static_cast<int>(std::lround(face->strikeoutPosition * scale)));
    size->pitchAndFamily = face->pitchAndFamily;
    RealizedFontData* result = size.get();
    cache.sizes.emplace(key, std::move(size));
    return result;
}

// Measuring needs the face at this size and untransformed; Cairo may have
// left it otherwise.
void PrepareFace(const RealizedFont& font)
{
    // Null arguments reset the transform to identity with no offset. The caller must hold the font
    // lock from here until it has finished reading from the face.
    FT_Set_Transform(font.face->face, nullptr, nullptr);
    // A width of 0 tells FreeType to use the height for both directions.
    FT_Set_Char_Size(font.face->face, 0, font.charSize, kDpi, kDpi);
}

// The length of a face name field, which need not be terminated.
template <class Char>
size_t FaceLength(const Char (&name)[LF_FACESIZE])
{
    // Stops at LF_FACESIZE for a field filled to its last character, so the result can be one more
    // than a terminated name may have.
    size_t length = 0;
    while (length < LF_FACESIZE && name[length])
        ++length;
    return length;
}

std::u16string FaceNameOf(const LOGFONTW& font)
{
    return std::u16string(font.lfFaceName, FaceLength(font.lfFaceName));
}

// The LOGFONTA or LOGFONTW that CreateFont's arguments describe; the face
// name is cut to fit.
template <class LogFont, class Char>
LogFont LogFontOf(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, const Char* faceName)
{
    // Zeroing the structure also terminates the name, since the loop below writes at most
    // LF_FACESIZE - 1 characters. A null face name leaves it empty, and the DWORD arguments keep
    // just their low byte.
    LogFont font{};
    font.lfHeight = height;
    font.lfWidth = width;
    font.lfEscapement = escapement;
    font.lfOrientation = orientation;
    font.lfWeight = weight;
    font.lfItalic = static_cast<BYTE>(italic);
    font.lfUnderline = static_cast<BYTE>(underline);
    font.lfStrikeOut = static_cast<BYTE>(strikeOut);
    font.lfCharSet = static_cast<BYTE>(charSet);
    font.lfOutPrecision = static_cast<BYTE>(outPrecision);
    font.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    font.lfQuality = static_cast<BYTE>(quality);
    font.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    for (int i = 0; faceName && i < LF_FACESIZE - 1 && faceName[i]; ++i)
        font.lfFaceName[i] = faceName[i];
    return font;
}

}  // namespace

// Lists the families afresh on each call instead of using the set kept in FontCache, so it neither
// reads the cache nor takes the font lock.
bool FamilyListed(const char* family)
{
    if (!family || !*family || !ReadyFontconfig())
        return false;
    return ListedFamilies().count(Lower(family)) > 0;
}

// Resolves and sizes the font once per object, on first use. `realizeTried` is read before the
// font lock is taken, so the caller must serialize calls for one object, as DrawTextAny does by
// holding Lock(). The font lock is thus taken inside Lock(), an order other code has to keep.
RealizedFont* Realize(FontObject& object)
{
    if (object.realizeTried)
        return object.realized;
    FontCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    // Set before the attempt, so a font that cannot be resolved is not looked up again on every
    // use.
    object.realizeTried = true;
    std::u16string face = FaceNameOf(object.logW);
    if (!face.empty() && face[0] == u'@')  // vertical-writing variant: the same face here
        face.erase(0, 1);
    // Weights from 600 on ask for the bold face and lower ones for the regular face; 500 is
    // therefore drawn as regular.
    bool bold = object.logW.lfWeight >= FW_SEMIBOLD;
    bool italic = object.logW.lfItalic != 0;
    const Resolution& resolution = Resolve(cache, StvUtf16ToUtf8(face), bold, italic);
    if (!resolution.face)
        return nullptr;
    // Boldness and slant are imitated only when they were asked for and the resolved face does not
    // have them itself.
    object.realized = SizeFace(cache, resolution.face, object.logW.lfHeight, bold && !resolution.face->bold,
                               italic && !resolution.face->italic);
    object.family = resolution.family;
    return object.realized;
}

// A DC whose font handle no longer finds a font falls back to the system font. `object` may be
// null; otherwise it is written even if realizing the font then fails.
RealizedFont* DcFont(const DcObject& dc, FontObject** object)
{
    FontObject* font = FindAs<FontObject>(dc.state.font, Kind::Font);
    if (!font)
        font = FindAs<FontObject>(StockObject(SYSTEM_FONT), Kind::Font);
    if (object)
        *object = font;
    return font ? Realize(*font) : nullptr;
}

// Fills a glyph list and an advance for each UTF-16 unit. A surrogate pair gives one glyph at its
// first unit, and its second unit keeps an advance of 0: for 'A', a pair and 'B' the glyphs sit at
// units 0, 1 and 3. A negative count gives an empty run. With `glyphIndices` the units are glyph
// numbers, not characters.
void Shape(RealizedFont& font, const WCHAR* text, int count, bool glyphIndices, GlyphRun& run)
{
    run.glyphs.clear();
    run.advances.assign(static_cast<size_t>(std::max(0, count)), 0);
    run.width = 0;
    auto& data = static_cast<RealizedFontData&>(font);
    FT_Face face = font.face->face;
    std::lock_guard lock(Cache().mutex);
    // The shared face is prepared at the first glyph not yet in the map; a run made of known
    // glyphs does not touch the face.
    bool prepared = false;
    for (int i = 0; i < count; ++i) {
        uint32_t key;
        int units = 1;
        if (glyphIndices) {
            // Characters end at 0x10FFFF, so the top bit keeps glyph 65 and the character 'A'
            // apart in the same map.
            key = 0x80000000u | text[i];
        } else {
            key = text[i];
            // A surrogate without its partner is looked up by its own value and takes one unit.
            if (StvIsHighSurrogate(key) && i + 1 < count && StvIsLowSurrogate(text[i + 1])) {
                key = StvJoinSurrogates(key, text[i + 1]);
                units = 2;
            }
        }
        auto found = data.glyphs.find(key);
        if (found == data.glyphs.end()) {
            if (!prepared) {
                PrepareFace(font);
                prepared = true;
            }
            uint32_t glyph = glyphIndices ? text[i] : GlyphOfCharacter(*font.face, key);
            // An index the face does not have becomes glyph 0, the face's missing-glyph shape.
            if (glyph >= static_cast<uint32_t>(face->num_glyphs))
                glyph = 0;
            FT_Fixed advance = 0;
            if (FT_Get_Advance(face, glyph, FT_LOAD_NO_HINTING, &advance) != 0)
                advance = 0;
            // The advance comes in 16.16 fixed-point pixels, so 9.6 pixels are stored as 10.
            // Rounding each character makes the run's width the exact sum of its advances.
            int pixels = static_cast<int>(std::lround(advance / 65536.0));
            // Zero-width glyphs such as combining marks stay at 0, so that a bold run does not
            // push them off their base.
            if (pixels > 0 && font.synthBold)
                ++pixels;
            found = data.glyphs.emplace(key, std::make_pair(glyph, pixels)).first;
        }
        run.glyphs.push_back({found->second.first, i});
        run.advances[static_cast<size_t>(i)] = found->second.second;
        run.width += found->second.second;
        // Steps over the low surrogate; the loop adds the remaining 1.
        i += units - 1;
    }
}

// Places each glyph at the sum of the advances before its unit and paints the run in one colour.
// The caller's Cairo state is saved and restored around it.
void DrawGlyphs(cairo_t* cr, RealizedFont& font, const GlyphRun& run, double x, double baseline,
                COLORREF color, bool antialias, bool batched)
{
    if (!cr || run.glyphs.empty())
        return;
    std::vector<cairo_glyph_t> glyphs;
    glyphs.reserve(run.glyphs.size());
    double pen = x;
    size_t unit = 0;
    for (const GlyphRun::Glyph& glyph : run.glyphs) {
        // Walks over units, not glyphs, because a unit may have width but no glyph. For "a", a tab
        // and "b" with advances 8, 24 and 8, DrawText's Measure has removed the tab's glyph, yet
        // "b" still lands at x + 32.
        for (; unit < static_cast<size_t>(glyph.unit) && unit < run.advances.size(); ++unit)
            pen += run.advances[unit];
        glyphs.push_back({glyph.index, pen, baseline});
    }
    std::lock_guard lock(Cache().mutex);
    cairo_save(cr);
    cairo_set_font_face(cr, font.face->cairoFace);
    cairo_matrix_t matrix;
    // Cairo's y axis points down, so points above the baseline have a negative y, and the negative
    // factor moves them to the right.
    cairo_matrix_init(&matrix, font.em, 0, font.synthItalic ? -kSyntheticSlant * font.em : 0, font.em, 0, 0);
    cairo_set_font_matrix(cr, &matrix);
    cairo_font_options_t* options = cairo_font_options_create();
    // Hinting is off for outlines and metrics alike, to agree with the unhinted advances the
    // positions come from.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    SetSourceColor(cr, color);
    const auto show = [cr, batched](const std::vector<cairo_glyph_t>& shown) {
        if (batched)
            ShowGlyphsBatched(cr, shown.data(), static_cast<int>(shown.size()));
        else
            cairo_show_glyphs(cr, shown.data(), static_cast<int>(shown.size()));
    };
    show(glyphs);
    // Bold is imitated by painting the run again one pixel to the right, the pixel that Shape adds
    // to each advance.
    if (font.synthBold) {
        for (cairo_glyph_t& glyph : glyphs)
            glyph.x += 1;
        show(glyphs);
    }
    cairo_restore(cr);
}

// Takes no lock of its own; the caller holds FontLock(). The cache keeps the face until
// UnloadFaceFile.
FaceEntry* LoadFaceFile(const std::string& file, int index)
{
    return LoadFace(Cache(), file, index);
}

// Looks without loading, so a caller can tell beforehand whether LoadFaceFile would open a new
// face or return one that is already in use. It relies on the caller's lock too.
bool FaceFileLoaded(const std::string& file, int index)
{
    return Cache().faces.count(std::make_pair(file, index)) != 0;
}

// Frees a face together with its sizes; pointers that SizedFace returned for it are invalid
// afterwards. A pointer the cache does not hold is ignored, as it is compared by address and not
// followed. Name resolutions are not searched, so the face must not be one that Resolve has
// stored.
void UnloadFaceFile(FaceEntry* face)
{
    FontCache& cache = Cache();
    const auto found = std::find_if(cache.faces.begin(), cache.faces.end(),
                                    [face](const auto& loaded) { return loaded.second.get() == face; });
    if (found == cache.faces.end())
        return;
    // Erasing returns the next iterator, so the loop advances itself only when an entry stays.
    for (auto size = cache.sizes.begin(); size != cache.sizes.end();)
        size = std::get<0>(size->first) == face ? cache.sizes.erase(size) : std::next(size);
    // The Cairo face refers to the FT_Face, so it is released first, and the map entry, which
    // destroys `face`, goes last.
    cairo_font_face_destroy(face->cairoFace);
    FT_Done_Face(face->face);
    cache.faces.erase(found);
}

// Sizes a face directly, without name lookup or imitated styles. A null face gives null, and the
// caller must hold the font lock.
RealizedFont* SizedFace(FaceEntry* face, LONG height)
{
    return face ? SizeFace(Cache(), face, height, false, false) : nullptr;
}

// A symbol face reports SYMBOL_CHARSET whatever was requested. Otherwise the requested set is
// returned, with DEFAULT_CHARSET turned into ANSI_CHARSET.
BYTE RealizedCharSet(const FontObject& object, const RealizedFont& font)
{
    if (font.face && font.face->symbol)
        return SYMBOL_CHARSET;
    return object.logW.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : object.logW.lfCharSet;
}

std::u16string UnitsOfBytes(const FontObject* object, const RealizedFont* font, std::string_view bytes)
{
    // Without an object or a realized font the bytes are read through the ANSI code page, as for a
    // text face.
    if (!object || !font || RealizedCharSet(*object, *font) != SYMBOL_CHARSET)
        return StvAnsiToUtf16(bytes);
    std::u16string units(bytes.size(), u'\0');
    // Symbol faces keep their characters at 0xF000 plus the byte, so 0x41 becomes 0xF041. The cast
    // to unsigned matters where char is signed: byte 0xB7 would otherwise extend to 0xFFB7 instead
    // of giving 0xF0B7.
    for (size_t i = 0; i < bytes.size(); ++i)
        units[i] = static_cast<char16_t>(0xF000 | static_cast<unsigned char>(bytes[i]));
    return units;
}

// Reads the face's selected character map and, for a symbol face, tries a second time in the
// 0xF000 range. It takes no lock, because Shape calls it with the font lock held and that mutex
// cannot be taken twice; other callers must hold the lock as well.
uint32_t GlyphOfCharacter(const FaceEntry& face, uint32_t character)
{
    uint32_t glyph = FT_Get_Char_Index(face.face, character);
    if (glyph != 0 || !face.symbol || character >= 0x10000)
        return glyph;
    // Text that reached a symbol face through the 8-bit code page (DrawTextA,
    // or a W call given such text) finds its byte code again.
    uint32_t code = character;
    // Codes below 0x100 are used as they are. Others go back through the ANSI code page: with code
    // page 1252, U+2022 becomes byte 0x95 and is looked up as 0xF095. A character without a
    // single-byte code gives glyph 0.
    if (code >= 0x100) {
        bool usedDefault = false;
        const std::string bytes = StvUtf16ToAnsi(std::u16string(1, static_cast<char16_t>(code)), &usedDefault);
        if (usedDefault || bytes.size() != 1)
            return 0;
        code = static_cast<unsigned char>(bytes[0]);
    }
    return FT_Get_Char_Index(face.face, 0xF000 | code);
}

// Reports where the glyph's ink starts and ends, in pixels from the pen position. On failure both
// outputs keep their old values.
bool GlyphInk(RealizedFont& font, uint32_t glyph, int& left, int& right)
{
    std::lock_guard lock(Cache().mutex);
    FT_Face face = font.face->face;
    PrepareFace(font);
    // Loading overwrites the one glyph slot of the shared face, so the lock must last until the
    // metrics have been read.
    if (glyph >= static_cast<uint32_t>(face->num_glyphs) ||
        FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
        return false;
    const FT_Glyph_Metrics& metrics = face->glyph->metrics;
    // Metrics are in 64ths of a pixel. A bearing of 96 and a width of 448 are 1.5 and 8.5 pixels
    // at the edges, rounded to 2 and 9.
    left = static_cast<int>(std::lround(metrics.horiBearingX / 64.0));
    right = static_cast<int>(std::lround((metrics.horiBearingX + metrics.width) / 64.0));
    // Accounts for the second pass of synthetic bold; a glyph without ink, such as a space, keeps
    // equal edges.
    if (metrics.width > 0 && font.synthBold)
        ++right;
    return true;
}

// The face is shared with measuring and drawing, so the caller must hold FontLock() while using it
// and prepare its size itself.
FT_Face FaceOf(const RealizedFont& font)
{
    return font.face ? font.face->face : nullptr;
}

// This is a plain mutex. Whoever holds it must not call Realize, Shape, DrawGlyphs or GlyphInk,
// which lock it themselves and would deadlock.
std::mutex& FontLock()
{
    return Cache().mutex;
}

// Consumes `pattern` in all cases and returns a match that the caller must destroy, or null.
FcPattern* MatchFontPattern(FcPattern* pattern)
{
    ReadyFontconfig();
    // FcDefaultSubstitute would otherwise fill in the language from the process locale, and the
    // same name could lead to different fonts under different locales.
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("en"));
    // Fontconfig expects both substitutions before a match: first the configured aliases, then
    // defaults for properties still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    return match;
}

// Sizes come from the realized font, while weight, slant, underline and strikeout echo the
// request, even where the resolved face differs.
void FillTextMetrics(const FontObject& object, const RealizedFont& font, TEXTMETRICW& metrics)
{
    const LOGFONTW& log = object.logW;
    metrics = TEXTMETRICW{};
    metrics.tmHeight = font.ascent + font.descent;
    metrics.tmAscent = font.ascent;
    metrics.tmDescent = font.descent;
    metrics.tmInternalLeading = font.internalLeading;
    metrics.tmExternalLeading = font.externalLeading;
    metrics.tmAveCharWidth = font.aveCharWidth;
    metrics.tmMaxCharWidth = font.maxCharWidth;
    // A weight of 0 or less means normal and is reported as 400; larger values are cut at 1000.
    metrics.tmWeight = log.lfWeight <= 0 ? FW_NORMAL : std::min<LONG>(log.lfWeight, 1000);
    metrics.tmOverhang = 0;
    metrics.tmDigitizedAspectX = kDpi;
    metrics.tmDigitizedAspectY = kDpi;
    // The character limits are fixed values and are not read from the face.
    metrics.tmFirstChar = 0x20;
    metrics.tmLastChar = 0xFFFC;
    metrics.tmDefaultChar = 0x1F;
    metrics.tmBreakChar = 0x20;
    metrics.tmItalic = log.lfItalic ? 0xFF : 0;
    metrics.tmUnderlined = log.lfUnderline ? 0xFF : 0;
    metrics.tmStruckOut = log.lfStrikeOut ? 0xFF : 0;
    metrics.tmPitchAndFamily = font.pitchAndFamily;
    metrics.tmCharSet = RealizedCharSet(object, font);
}

}  // namespace stvgdi

using namespace stvgdi;

namespace {

// Atomic, so StvFontSetGeneration can read it without the font lock.
std::atomic<DWORD> fontSetGeneration{0};

}  // namespace

extern "C" {

// Stores the description in wide and ANSI form and does not look for a face yet; Realize does that
// when the font is first used.
HFONT WINAPI CreateFontIndirectW(const LOGFONTW* font)
{
    if (!font)
        return nullptr;
    std::lock_guard lock(Lock());
    auto object = std::make_unique<FontObject>();
    object->logW = *font;
    std::u16string face = FaceNameOf(*font);
    // A name that fills all 32 units without a terminator is cut to 31, so the stored copy is
    // always terminated.
    if (face.size() > LF_FACESIZE - 1)
        face.resize(LF_FACESIZE - 1);
    // Clears the whole field first, so that nothing the caller left behind its terminator stays in
    // the stored copy.
    std::fill(std::begin(object->logW.lfFaceName), std::end(object->logW.lfFaceName), 0);
    std::copy(face.begin(), face.end(), object->logW.lfFaceName);
    // LOGFONTA and LOGFONTW have the same layout up to the face name, so everything before it can
    // be copied as one block.
    std::memcpy(&object->logA, &object->logW, offsetof(LOGFONTW, lfFaceName));
    std::string ansi = StvUtf16ToAnsi(face);
    // The name can take more bytes than it had units in a multi-byte code page, hence a separate
    // limit.
    std::copy_n(ansi.begin(), std::min<size_t>(ansi.size(), LF_FACESIZE - 1), object->logA.lfFaceName);
    return static_cast<HFONT>(Insert(std::move(object)));
}

HFONT WINAPI CreateFontIndirectA(const LOGFONTA* font)
{
    if (!font)
        return nullptr;
    const size_t length = FaceLength(font->lfFaceName);
    std::u16string face = StvAnsiToUtf16(std::string_view(font->lfFaceName, length));
    LOGFONTW wide{};
    std::memcpy(&wide, font, offsetof(LOGFONTA, lfFaceName));
    std::copy_n(face.begin(), std::min<size_t>(face.size(), LF_FACESIZE - 1), wide.lfFaceName);
    // CreateFontIndirectW takes Lock() again on this thread, so the lock must be re-entrant.
    // Holding it over both steps keeps other threads from seeing the object before its ANSI name
    // is final.
    std::lock_guard lock(Lock());
    HFONT handle = CreateFontIndirectW(&wide);
    // GetObjectA gives back the bytes it was given.
    if (FontObject* object = FindAs<FontObject>(handle, Kind::Font)) {
        std::memset(object->logA.lfFaceName, 0, LF_FACESIZE);
        // Copies at most 31 bytes into the cleared field, which leaves a terminator.
        std::memcpy(object->logA.lfFaceName, font->lfFaceName, std::min<size_t>(length, LF_FACESIZE - 1));
    }
    return handle;
}

HFONT WINAPI CreateFontW(int height, int width, int escapement, int orientation, int weight,
                         DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                         DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                         DWORD pitchAndFamily, LPCWSTR faceName)
{
    const LOGFONTW font = LogFontOf<LOGFONTW>(height, width, escapement, orientation, weight, italic, underline,
                                              strikeOut, charSet, outPrecision, clipPrecision, quality,
                                              pitchAndFamily, faceName);
    return CreateFontIndirectW(&font);
}

HFONT WINAPI CreateFontA(int height, int width, int escapement, int orientation, int weight,
                         DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                         DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                         DWORD pitchAndFamily, LPCSTR faceName)
{
    const LOGFONTA font = LogFontOf<LOGFONTA>(height, width, escapement, orientation, weight, italic, underline,
                                              strikeOut, charSet, outPrecision, clipPrecision, quality,
                                              pitchAndFamily, faceName);
    return CreateFontIndirectA(&font);
}

// Whether fontconfig has a family of exactly this name (ignoring case), as
// opposed to the face it would substitute for it.
BOOL WINAPI StvFontFamilyInstalled(LPCSTR name)
{
    if (!name || !*name)
        return FALSE;
    stvgdi::FontCache& cache = stvgdi::Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (!stvgdi::ReadyFontconfig())
        return FALSE;
    const std::string lowered = stvgdi::Lower(name);
    // The list is built on the first question after start or after a font file was added, and
    // serves later questions from memory.
    if (!cache.familiesListed) {
        cache.listedFamilies = stvgdi::ListedFamilies();
        cache.familiesListed = true;
    }
    // The matched font's families are among the listed ones, so a name that
    // none carries is answered without a match (texts ask for many names).
    if (!cache.listedFamilies.count(lowered))
        return FALSE;
    auto known = cache.installedAnswers.find(lowered);
    if (known == cache.installedAnswers.end()) {
        stvgdi::Match match;
        // A match alone proves nothing, as fontconfig substitutes freely; the matched font must
        // carry the name. Only the regular style is asked for, and negative answers are kept too.
        const bool installed = stvgdi::MatchFamily(name, false, false, match) && stvgdi::HasFamily(match, lowered);
        known = cache.installedAnswers.emplace(lowered, installed).first;
    }
    return known->second ? TRUE : FALSE;
}

// Callers can remember this number and discard what they derived from the installed fonts once it
// has changed.
DWORD WINAPI StvFontSetGeneration(void)
{
    return fontSetGeneration.load();
}

int WINAPI AddFontResourceExA(LPCSTR name, DWORD flags, LPVOID)
{
    // Only fonts private to the process can be added; a request without FR_PRIVATE returns 0 and
    // changes nothing.
    if (!name || !*name || !(flags & FR_PRIVATE))
        return 0;
    const std::string path = StvPosixPathFromAnsi(name);
    FontCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    if (!ReadyFontconfig())
        return 0;
    if (!cache.library && FT_Init_FreeType(&cache.library) != 0) {
        cache.library = nullptr;
        return 0;
    }
    FT_Face probe = nullptr;
    // An index of -1 makes FreeType check the file and count its faces without loading one. This
    // comes before the file is handed to fontconfig, so a file FreeType cannot read is not
    // registered. The count is the return value: 4 for a collection of four faces.
    if (FT_New_Face(cache.library, path.c_str(), -1, &probe) != 0)
        return 0;
    const int faces = static_cast<int>(probe->num_faces);
    FT_Done_Face(probe);
    if (FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(path.c_str())) != FcTrue)
        return 0;
    // Names resolved before may now have a face of their own.
    cache.resolutions.clear();
    // Loaded faces and sizes stay, because they are keyed by file and existing FontObjects point
    // to them. Fonts already realized therefore keep their face, and new ones are resolved afresh.
    cache.listedFamilies.clear();
    cache.familiesListed = false;
    cache.installedAnswers.clear();
    ++fontSetGeneration;
    return faces;
}

}  // extern "C"
