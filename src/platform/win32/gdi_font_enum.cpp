// Font enumeration and character sets: the installed faces as fontconfig
// lists them, each with the Windows character sets its code pages serve,
// and the translation between sets, code pages and code-page bits.
#include "win32/gdi_font_internal.h"
#include "win32/text_convert.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

namespace stvgdi {

namespace {

// Answers font enumeration and character set queries. EnumFontFamiliesExA checks its DC, then has
// Collect build the whole answer under the font lock: ListFaces picks the installed files, each is
// loaded, and Describe appends one Entry for each character set that is both served and asked for.
// The callback runs over that finished list once the locks are released. The charset table is the
// common base: it turns a face's code-page bits into sets, and TranslateCharsetInfo searches the
// same rows by set, code page or bit.
struct CharSetRow {
    int bit;  // in the first code-page range word
    BYTE charSet;
    UINT codePage;
    const char* script;
};

// Mac and OEM sets are known but never listed for a face, as on Windows.
constexpr CharSetRow kCharSets[] = {
    {0, ANSI_CHARSET, 1252, "Western"},
    {1, EASTEUROPE_CHARSET, 1250, "Central European"},
    {2, RUSSIAN_CHARSET, 1251, "Cyrillic"},
    {3, GREEK_CHARSET, 1253, "Greek"},
    {4, TURKISH_CHARSET, 1254, "Turkish"},
    {5, HEBREW_CHARSET, 1255, "Hebrew"},
    {6, ARABIC_CHARSET, 1256, "Arabic"},
    {7, BALTIC_CHARSET, 1257, "Baltic"},
    {8, VIETNAMESE_CHARSET, 1258, "Vietnamese"},
    {16, THAI_CHARSET, 874, "Thai"},
    {17, SHIFTJIS_CHARSET, 932, "Japanese"},
    {18, GB2312_CHARSET, 936, "CHINESE_GB2312"},
    {19, HANGUL_CHARSET, 949, "Hangul"},
    {20, CHINESEBIG5_CHARSET, 950, "CHINESE_BIG5"},
    {21, JOHAB_CHARSET, 1361, "Johab"},
    {29, MAC_CHARSET, 10000, "Mac"},
    {30, OEM_CHARSET, 437, "OEM/DOS"},
    {31, SYMBOL_CHARSET, CP_SYMBOL, "Symbol"},
};

const CharSetRow* RowOfCharSet(UINT charSet)
{
    for (const CharSetRow& row : kCharSets)
        if (row.charSet == charSet)
            return &row;
    return nullptr;
}

// Consulted when a face's sets are gathered; TranslateCharsetInfo searches the table without it
// and so still finds the Mac and OEM rows.
bool Listed(const CharSetRow& row)
{
    return row.charSet != MAC_CHARSET && row.charSet != OEM_CHARSET;
}

// Zeroes the field first and copies at most N - 1 bytes, so the text ends in a zero byte however
// long it was.
template <size_t N>
void CopyCut(const std::string& text, BYTE (&field)[N])
{
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

std::string StringOf(FcPattern* pattern, const char* object)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value)
        return {};
    return reinterpret_cast<const char*>(value);
}

// The fallback stays in value when the property is missing or has another type, because fontconfig
// writes the result only on success; its return code can therefore be ignored.
int IntegerOf(FcPattern* pattern, const char* object, int otherwise)
{
    int value = otherwise;
    FcPatternGetInteger(pattern, object, 0, &value);
    return value;
}

// Whether a name fills the face name field, so that it may be the cut form
// of a longer family name.
bool FillsFaceField(const std::string& name)
{
    // Counted in UTF-16 units, not UTF-8 bytes: LF_FACESIZE is 32, so a name of exactly 31 units
    // passes.
    return StvUtf8ToUtf16(name).size() == LF_FACESIZE - 1;
}

// The family of a listed face that answers the request: the asked name as
// the face spells it (or the family whose cut name it is), or its first
// family when every family is asked for.
bool FamilyOf(FcPattern* pattern, const std::string& asked, std::string& family)
{
    const auto* wanted = reinterpret_cast<const FcChar8*>(asked.c_str());
    const bool mayBeCut = FillsFaceField(asked);
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
        if (!value)
            continue;
        const std::string name = reinterpret_cast<const char*>(value);
        // An empty request takes the first family value. The cut form is worked out only for a
        // request of 31 units, so a short name never matches a longer family by its beginning. The
        // family handed back is the full name in the face's own spelling.
        if (asked.empty() || FcStrCmpIgnoreCase(value, wanted) == 0 ||
            (mayBeCut && FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8*>(CutFaceName(name).c_str()), wanted) == 0)) {
            family = name;
            return true;
        }
    }
    return false;
}

// Which of two files of one family and style stands for it: the Type 1
// program over its OpenType conversion, as face resolution takes it.
int FormatRank(const std::string& format)
{
    // A lower rank wins in ListFaces; unknown formats share 3, the default rank of a Listing.
    if (format == "Type 1")
        return 0;
    if (format == "TrueType")
        return 1;
    if (format == "CFF")
        return 2;
    return 3;
}

// One installed file as fontconfig reports it. Weight and slant are on fontconfig's scales, not
// those of LOGFONT. The strings are copies and outlive the font set they were read from.
struct Listing {
    std::string family;
    std::string style;
    std::string fullName;
    std::string file;
    int index = 0;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    int rank = 3;
};

// The installed scalable faces of the family (all families for an empty
// name), one per family and style, in order of family, weight and slant.
std::vector<Listing> ListFaces(const std::string& asked)
{
    std::vector<Listing> faces;
    FcPattern* pattern = FcPatternCreate();
    // Fontconfig returns only the properties named here, so one that is read below but left out of
    // this list would look missing in every font.
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FULLNAME, FC_FILE, FC_INDEX, FC_FONTFORMAT,
                                            FC_WEIGHT, FC_SLANT, FC_VARIABLE, nullptr);
    if (pattern && objects) {
        // A name that fills the field is compared with every family's cut name.
        if (!asked.empty() && !FillsFaceField(asked))
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(asked.c_str()));
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        if (FcFontSet* set = FcFontList(nullptr, pattern, objects)) {
            // Keyed by lower-cased family, weight and slant. The map's order becomes the order of
            // the result, which KeepOneStylePerFamily needs to find a family's styles side by
            // side.
            std::map<std::tuple<std::string, int, int>, Listing> chosen;
            for (int i = 0; i < set->nfont; ++i) {
                FcPattern* font = set->fonts[i];
                FcBool variable = FcFalse;
                Listing listing;
                // Variable entries are passed over, as are fonts in which FamilyOf finds no family
                // answering the request.
                if ((FcPatternGetBool(font, FC_VARIABLE, 0, &variable) == FcResultMatch && variable) ||
                    !FamilyOf(font, asked, listing.family))
                    continue;
                listing.style = StringOf(font, FC_STYLE);
                listing.fullName = StringOf(font, FC_FULLNAME);
                listing.file = StringOf(font, FC_FILE);
                listing.index = IntegerOf(font, FC_INDEX, 0);
                listing.weight = IntegerOf(font, FC_WEIGHT, FC_WEIGHT_REGULAR);
                listing.slant = IntegerOf(font, FC_SLANT, FC_SLANT_ROMAN);
                listing.rank = FormatRank(StringOf(font, FC_FONTFORMAT));
                if (listing.file.empty())
                    continue;
                // Only ASCII letters are folded, and only in the key; the listing keeps the family
                // as the font spells it.
                std::string key = listing.family;
                for (char& c : key)
                    c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
                // A second file for the same key replaces the first if its rank is lower, or if
                // the ranks are equal and its path sorts earlier. The choice thus does not depend
                // on the order in which fontconfig returns the fonts.
                auto [at, added] = chosen.try_emplace({key, listing.weight, listing.slant}, listing);
                if (!added && (listing.rank < at->second.rank ||
                               (listing.rank == at->second.rank && listing.file < at->second.file)))
                    at->second = listing;
            }
            for (auto& [key, listing] : chosen)
                faces.push_back(std::move(listing));
            FcFontSetDestroy(set);
        }
    }
    if (objects)
        FcObjectSetDestroy(objects);
    if (pattern)
        FcPatternDestroy(pattern);
    return faces;
}

// With every family asked for, a family is listed once, by the style
// nearest to regular upright.
void KeepOneStylePerFamily(std::vector<Listing>& faces)
{
    std::vector<Listing> kept;
    for (Listing& face : faces) {
        auto distance = [](const Listing& listing) {
            // Weight counts four times as much as slant. With regular at 80, a medium upright
            // (100) scores 20 * 4 = 80, a regular italic (slant 100) scores 100 and a bold upright
            // (200) scores 480.
            return std::abs(listing.weight - FC_WEIGHT_REGULAR) * 4 + listing.slant;
        };
        // Only the last kept face is compared, so the input must have the styles of a family next
        // to each other. On equal distance the earlier one stays.
        if (!kept.empty() && kept.back().family == face.family) {
            if (distance(face) < distance(kept.back()))
                kept.back() = std::move(face);
            continue;
        }
        kept.push_back(std::move(face));
    }
    faces = std::move(kept);
}

// What one callback call receives. Everything is held by value, so an entry stays valid after its
// face is unloaded.
struct Entry {
    ENUMLOGFONTEXA log;
    NEWTEXTMETRICEXA metrics;
    DWORD type;
};

void Describe(const Listing& listing, FaceEntry& face, BYTE charSet, std::vector<Entry>& out)
{
    // Sized at the face's own units per em, negative as LOGFONT writes an em height, so the
    // metrics match the ntmSizeEM given below. A face that cannot be sized adds no entry.
    RealizedFont* sized = SizedFace(&face, -face.unitsPerEm);
    if (!sized)
        return;
    FontObject object;
    object.logW.lfWeight = face.weight;
    object.logW.lfItalic = face.italic ? 1 : 0;
    object.logW.lfCharSet = charSet;
    TEXTMETRICW wide{};
    FillTextMetrics(object, *sized, wide);
    Entry entry{};
    NEWTEXTMETRICA& metrics = entry.metrics.ntmTm;
    TEXTMETRICA narrow{};
    NarrowTextMetrics(wide, narrow);
    // NEWTEXTMETRICA begins with the same fields as TEXTMETRICA; the copy below relies on that
    // shared part ending exactly where ntmFlags starts.
    static_assert(offsetof(NEWTEXTMETRICA, ntmFlags) == sizeof(TEXTMETRICA));
    std::memcpy(&metrics, &narrow, sizeof(narrow));
    const bool sfnt = face.format == FaceFormat::TrueType || face.format == FaceFormat::OpenTypeCff;
    metrics.ntmFlags = (face.italic ? NTM_ITALIC : 0) | (face.weight >= FW_SEMIBOLD ? NTM_BOLD : 0);
    // Must come before the format flags are added, since regular means that neither the italic nor
    // the bold bit was set.
    if (metrics.ntmFlags == 0)
        metrics.ntmFlags = NTM_REGULAR;
    if (face.format == FaceFormat::TrueType)
        metrics.ntmFlags |= NTM_TT_OPENTYPE;
    else if (face.format == FaceFormat::OpenTypeCff)
        metrics.ntmFlags |= NTM_PS_OPENTYPE;
    else if (face.format == FaceFormat::Type1)
        metrics.ntmFlags |= NTM_TYPE1;
    metrics.ntmSizeEM = static_cast<UINT>(face.unitsPerEm);
    metrics.ntmCellHeight = static_cast<UINT>(face.winAscent + face.winDescent);
    // A negative average would turn into a huge number in the unsigned field, so it is raised to
    // zero.
    metrics.ntmAvgWidth = static_cast<UINT>(std::max(0, face.averageWidth));
    std::copy(std::begin(face.unicodeRanges), std::end(face.unicodeRanges), entry.metrics.ntmFontSig.fsUsb);
    std::copy(std::begin(face.codePageRanges), std::end(face.codePageRanges), entry.metrics.ntmFontSig.fsCsb);

    LOGFONTA& log = entry.log.elfLogFont;
    log.lfHeight = metrics.tmHeight;
    log.lfWidth = metrics.tmAveCharWidth;
    log.lfWeight = metrics.tmWeight;
    log.lfItalic = metrics.tmItalic;
    log.lfCharSet = metrics.tmCharSet;
    log.lfOutPrecision = OUT_STROKE_PRECIS;
    log.lfClipPrecision = CLIP_STROKE_PRECIS;
    log.lfQuality = DRAFT_QUALITY;
    // In text metrics a set TMPF_FIXED_PITCH bit means variable pitch, the reverse of its name,
    // while LOGFONT has its own pitch values. A metrics byte of 0x27 becomes 0x20 | VARIABLE_PITCH
    // = 0x22.
    log.lfPitchAndFamily =
        static_cast<BYTE>((face.pitchAndFamily & 0xF0) | ((face.pitchAndFamily & TMPF_FIXED_PITCH) ? VARIABLE_PITCH
                                                                                                  : FIXED_PITCH));
    // Names are cut to what the fields hold: 31 characters for a face.
    const std::string family = StvUtf16ToAnsi(StvUtf8ToUtf16(CutFaceName(listing.family)));
    // The entry was zeroed at creation and at most 31 bytes are copied, so the terminator is
    // already in place.
    std::memcpy(log.lfFaceName, family.data(), std::min<size_t>(family.size(), LF_FACESIZE - 1));
    CopyCut(StvUtf16ToAnsi(StvUtf8ToUtf16(listing.fullName.empty() ? listing.family : listing.fullName)),
            entry.log.elfFullName);
    CopyCut(StvUtf16ToAnsi(StvUtf8ToUtf16(listing.style)), entry.log.elfStyle);
    CopyCut(std::string(ScriptNameOfCharSet(log.lfCharSet)), entry.log.elfScript);
    // Both TrueType and CFF-flavoured OpenType report TRUETYPE_FONTTYPE; Type 1 and other formats
    // report 0.
    entry.type = sfnt ? TRUETYPE_FONTTYPE : 0;
    out.push_back(entry);
}

std::vector<Entry> Collect(const std::string& asked, BYTE charSet)
{
    std::vector<Entry> entries;
    std::lock_guard lock(FontLock());
    if (!ReadyFontconfig())
        return entries;
    std::vector<Listing> faces = ListFaces(asked);
    if (asked.empty())
        KeepOneStylePerFamily(faces);
    for (const Listing& listing : faces) {
        // A face loaded only to be described is unloaded at once: a font
        // match lists every style of a family and keeps one, and each face
        // kept loaded holds its file mapped for the rest of the process.
        const bool loaded = FaceFileLoaded(listing.file, listing.index);
        FaceEntry* face = LoadFaceFile(listing.file, listing.index);
        if (!face)
            continue;
        // DEFAULT_CHARSET gives one entry per served set, so a face serving three sets appears
        // three times; any other value gives at most one.
        for (BYTE served : CharSetsOfFace(*face))
            if (charSet == DEFAULT_CHARSET || charSet == served)
                Describe(listing, *face, served, entries);
        // A face that was loaded before this call may be in use elsewhere and is left alone.
        if (!loaded)
            UnloadFaceFile(face);
    }
    return entries;
}

}  // namespace

std::string CutFaceName(const std::string& family)
{
    std::u16string units = StvUtf8ToUtf16(family);
    if (units.size() <= LF_FACESIZE - 1)
        return family;
    // The cut can fall inside a surrogate pair. The orphaned high half is dropped, which leaves 30
    // units, so that the conversion back to UTF-8 never sees half a character.
    units.resize(LF_FACESIZE - 1);
    if (StvIsHighSurrogate(units.back()))
        units.pop_back();
    return StvUtf16ToUtf8(units);
}

// Returns an empty string when the name does not fill the field or no installed family matches. If
// several families share the same first 31 units, the first in ListFaces order is taken. ListFaces
// takes no lock itself; Collect calls it with the font lock held.
std::string FamilyOfCutName(const std::string& cut)
{
    if (!FillsFaceField(cut))
        return {};
    for (const Listing& listing : ListFaces(cut))
        return listing.family;
    return {};
}

std::vector<BYTE> CharSetsOfFace(const FaceEntry& face)
{
    std::vector<BYTE> sets;
    // A symbol face serves the symbol set alone, whatever its code-page bits say.
    if (face.symbol) {
        sets.push_back(SYMBOL_CHARSET);
        return sets;
    }
    // Sets come out in table order: a first word of 0x5 has bits 0 and 2 and gives ANSI_CHARSET,
    // then RUSSIAN_CHARSET.
    for (const CharSetRow& row : kCharSets)
        if (Listed(row) && (face.codePageRanges[0] >> row.bit) & 1u)
            sets.push_back(row.charSet);
    // The result is never empty, so a face without usable code-page bits can still be enumerated,
    // as ANSI.
    if (sets.empty())
        sets.push_back(ANSI_CHARSET);
    return sets;
}

// Gives an empty string, not null, for a set outside the table; Describe builds a std::string
// straight from the result.
const char* ScriptNameOfCharSet(BYTE charSet)
{
    const CharSetRow* row = RowOfCharSet(charSet);
    return row ? row->script : "";
}

}  // namespace stvgdi

using namespace stvgdi;

extern "C" {

// Returns the callback's last answer, 1 when no face matched, and 0 for a missing argument or an
// unknown DC. An answer of 0 from the callback ends the enumeration.
int WINAPI EnumFontFamiliesExA(HDC dc, LPLOGFONTA font, FONTENUMPROCA proc, LPARAM data, DWORD)
{
    if (!font || !proc)
        return 0;
    {
        // The DC is only checked for existence, and the inner scope releases this lock before
        // Collect takes the font lock.
        std::lock_guard lock(Lock());
        if (!FindDc(dc))
            return 0;
    }
    size_t length = 0;
    // The name may fill its array without a terminator, so the scan stops after 31 characters.
    while (length < LF_FACESIZE - 1 && font->lfFaceName[length])
        ++length;
    const std::string asked = StvUtf16ToUtf8(StvAnsiToUtf16(std::string_view(font->lfFaceName, length)));
    // The callback may draw or measure: no lock is held while it runs.
    const std::vector<Entry> entries = Collect(asked, font->lfCharSet);
    int answer = 1;
    for (const Entry& entry : entries) {
        answer = proc(&entry.log.elfLogFont, reinterpret_cast<const TEXTMETRICA*>(&entry.metrics), entry.type, data);
        if (answer == 0)
            break;
    }
    return answer;
}

int WINAPI GetTextCharsetInfo(HDC handle, LPFONTSIGNATURE signature, DWORD)
{
    std::lock_guard lock(Lock());
    // Cleared before anything can fail, so the caller reads zeros when there is no font or the
    // font has no face.
    if (signature)
        *signature = FONTSIGNATURE{};
    DcObject* dc = FindDc(handle);
    FontObject* object = nullptr;
    RealizedFont* font = dc ? DcFont(*dc, &object) : nullptr;
    if (!font || !object)
        return DEFAULT_CHARSET;
    if (signature && font->face) {
        std::copy(std::begin(font->face->unicodeRanges), std::end(font->face->unicodeRanges), signature->fsUsb);
        std::copy(std::begin(font->face->codePageRanges), std::end(font->face->codePageRanges), signature->fsCsb);
    }
    return RealizedCharSet(*object, *font);
}

BOOL WINAPI TranslateCharsetInfo(DWORD* source, LPCHARSETINFO info, DWORD flags)
{
    if (!info)
        return FALSE;
    // The flags decide what source is: for a charset or code page the pointer itself carries the
    // number, and only TCI_SRCFONTSIG makes it an address to read. A null source with
    // TCI_SRCCHARSET is thus the value 0, ANSI_CHARSET.
    const UINT_PTR value = reinterpret_cast<UINT_PTR>(source);
    const CharSetRow* found = nullptr;
    for (const CharSetRow& row : kCharSets) {
        if (flags == TCI_SRCCHARSET && value == row.charSet)
            found = &row;
        else if (flags == TCI_SRCCODEPAGE && value == row.codePage)
            found = &row;
        else if (flags == TCI_SRCFONTSIG && source && (source[0] >> row.bit) & 1u)
            found = &row;
        // The first matching row wins, so a signature with several bits yields its lowest known
        // one: 0x6 gives bit 1, EASTEUROPE_CHARSET with code page 1250.
        if (found)
            break;
    }
    if (!found)
        return FALSE;
    *info = CHARSETINFO{};
    info->ciCharset = found->charSet;
    info->ciACP = found->codePage;
    // Just the bit of the row found, not the caller's whole signature. The constant is unsigned
    // because the symbol row shifts it by 31.
    info->fs.fsCsb[0] = 1u << found->bit;
    return TRUE;
}

}  // extern "C"
