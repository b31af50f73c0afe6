// Character widths and kerning pairs of the selected font, by character
// code: the advances the text calls use, the ABC parts of TrueType glyphs
// and the pairs of the face's 'kern' table.
#include "win32/gdi_font_internal.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace {

using namespace stvgdi;

constexpr UINT kMaxCodes = 0x10000;

// The UTF-16 unit a character code of an A call stands for: a byte through
// the font's character set, a larger code as it is.
char16_t UnitOfCode(const FontObject* object, const RealizedFont* font, UINT code)
{
    if (code >= 0x100)
        return static_cast<char16_t>(code);
    const char byte = static_cast<char>(code);
    const std::u16string units = UnitsOfBytes(object, font, std::string_view(&byte, 1));
    return units.empty() ? u'\0' : units[0];
}

struct Selected {
    FontObject* object = nullptr;
    RealizedFont* font = nullptr;
};

// The selected font of a device context; the caller holds the object lock.
Selected SelectedFont(HDC handle)
{
    Selected selected;
    DcObject* dc = FindDc(handle);
    if (dc)
        selected.font = DcFont(*dc, &selected.object);
    if (!selected.object || !selected.font || !selected.font->face)
        selected.font = nullptr;
    return selected;
}

// One character code laid out in the selected font.
GlyphRun RunOfCode(const Selected& selected, UINT code)
{
    const char16_t unit = UnitOfCode(selected.object, selected.font, code);
    GlyphRun run;
    Shape(*selected.font, &unit, 1, false, run);
    return run;
}

bool ValidRange(UINT first, UINT last, const void* buffer)
{
    return buffer && first <= last && last < kMaxCodes;
}

// Fills one item per code from `first` to `last` with what `measure` gives
// for the code in the selected font; outline-only measures (ABC widths) are
// refused for faces that are not TrueType or OpenType.
template <class Item, class Measure>
BOOL MeasureCodes(HDC handle, UINT first, UINT last, Item* items, bool sfntOnly, Measure measure)
{
    if (!ValidRange(first, last, items))
        return FALSE;
    std::lock_guard lock(Lock());
    Selected selected = SelectedFont(handle);
    if (!selected.font)
        return FALSE;
    const FaceFormat format = selected.font->face->format;
    if (sfntOnly && format != FaceFormat::TrueType && format != FaceFormat::OpenTypeCff)
        return FALSE;
    for (UINT code = first; code <= last; ++code)
        items[code - first] = measure(selected, code);
    return TRUE;
}

int WidthOfCode(const Selected& selected, UINT code)
{
    return RunOfCode(selected, code).width;
}

ABC AbcOfCode(const Selected& selected, UINT code)
{
    const GlyphRun run = RunOfCode(selected, code);
    int left = 0;
    int right = 0;
    if (run.glyphs.empty() || !GlyphInk(*selected.font, run.glyphs.front().index, left, right))
        left = right = 0;
    ABC abc;
    abc.abcA = left;
    abc.abcB = static_cast<UINT>(std::max(0, right - left));
    abc.abcC = run.width - abc.abcA - static_cast<int>(abc.abcB);
    return abc;
}

uint16_t Read16(const std::vector<unsigned char>& data, size_t at)
{
    return static_cast<uint16_t>((data[at] << 8) | data[at + 1]);
}

struct GlyphPair {
    uint32_t left;
    uint32_t right;
    int value;  // font units
};

// The horizontal pairs of the format-0 subtables of a version-0 'kern'
// table, in table order; every count is checked against the data.
std::vector<GlyphPair> ReadKernTable(const std::vector<unsigned char>& data)
{
    std::vector<GlyphPair> pairs;
    if (data.size() < 4 || Read16(data, 0) != 0)
        return pairs;
    const unsigned tables = Read16(data, 2);
    size_t at = 4;
    for (unsigned t = 0; t < tables && at + 6 <= data.size(); ++t) {
        const unsigned length = Read16(data, at + 2);
        const unsigned coverage = Read16(data, at + 4);
        const bool horizontal = (coverage & 0x1) != 0;
        const bool minimum = (coverage & 0x2) != 0;
        const bool crossStream = (coverage & 0x4) != 0;
        const unsigned format = coverage >> 8;
        if (format == 0 && horizontal && !minimum && !crossStream && at + 14 <= data.size()) {
            const size_t count = Read16(data, at + 6);
            const size_t start = at + 14;
            const size_t available = (data.size() - start) / 6;
            for (size_t i = 0; i < std::min(count, available); ++i) {
                const size_t pair = start + i * 6;
                pairs.push_back({Read16(data, pair), Read16(data, pair + 2),
                                 static_cast<int16_t>(Read16(data, pair + 4))});
            }
            // The stored length is 16 bits and overflows for large tables:
            // the pairs decide where a format-0 subtable ends.
            at = start + std::min(count, available) * 6;
            continue;
        }
        if (length < 6)
            break;
        at += length;
    }
    return pairs;
}

// One 8-bit code of a font and the glyph it draws.
struct GlyphCode {
    uint32_t glyph;
    WORD code;
};

// A list made before and what it was made of: the face (its tables never
// change while it is loaded; its address and load number name that one
// load), its size, and the glyph of each code. The same again makes the same
// list. Kept under Lock().
struct KeptKerning {
    const FaceEntry* face;
    unsigned long long faceLoad;
    double em;
    std::vector<GlyphCode> codes;
    std::vector<KERNINGPAIR> pairs;
};

// A document measures a handful of faces, in a handful of sizes, again and
// again.
constexpr size_t kMostKeptKernings = 16;

std::vector<KeptKerning>& KeptKernings()
{
    static std::vector<KeptKerning> kept;
    return kept;
}

const KeptKerning* FindKeptKerning(const RealizedFont& font, const std::vector<GlyphCode>& codes)
{
    for (const KeptKerning& kept : KeptKernings()) {
        if (kept.face == font.face && kept.faceLoad == font.face->loadNumber && kept.em == font.em &&
            kept.codes.size() == codes.size() &&
            std::equal(codes.begin(), codes.end(), kept.codes.begin(), [](const GlyphCode& a, const GlyphCode& b) {
                return a.glyph == b.glyph && a.code == b.code;
            }))
            return &kept;
    }
    return nullptr;
}

std::vector<KERNINGPAIR> KerningPairs(const Selected& selected)
{
    std::vector<KERNINGPAIR> result;
    RealizedFont& font = *selected.font;
    // The codes of each glyph, ordered by glyph and, within a glyph, by code.
    std::vector<GlyphCode> codesOfGlyph;
    std::vector<GlyphCode> codesInOrder;
    std::vector<unsigned char> table;
    {
        std::lock_guard fontLock(FontLock());
        FT_Face face = FaceOf(font);
        FT_ULong length = 0;
        if (!face || !FT_IS_SFNT(face) || FT_Load_Sfnt_Table(face, TTAG_kern, 0, nullptr, &length) != 0 ||
            length == 0)
            return result;
        for (UINT code = 0; code < 0x100; ++code) {
            const uint32_t glyph = GlyphOfCharacter(*font.face, UnitOfCode(selected.object, &font, code));
            if (glyph != 0)
                codesOfGlyph.push_back({glyph, static_cast<WORD>(code)});
        }
        if (const KeptKerning* kept = FindKeptKerning(font, codesOfGlyph))
            return kept->pairs;
        codesInOrder = codesOfGlyph;
        table.resize(length);
        if (FT_Load_Sfnt_Table(face, TTAG_kern, 0, table.data(), &length) != 0)
            return result;
    }
    // Codes were added in rising order; a stable sort keeps that order among
    // the codes of one glyph, so each glyph's codes form one rising run.
    std::stable_sort(codesOfGlyph.begin(), codesOfGlyph.end(),
                     [](const GlyphCode& a, const GlyphCode& b) { return a.glyph < b.glyph; });
    // The run of each glyph number the table can name (it stores 16-bit
    // ones), found by one look: the 1-based number of the glyph's run, 0
    // for a glyph no 8-bit code reaches.
    struct Run {
        size_t begin;
        size_t end;
    };
    std::vector<Run> runs;
    constexpr size_t kGlyphNumbers = 0x10000;
    // Only glyphs up to the highest one a code reaches have a run, so the
    // table covers those; a pair naming a higher glyph has no run.
    size_t glyphsCovered = 0;
    for (const GlyphCode& entry : codesOfGlyph) {
        if (entry.glyph < kGlyphNumbers)
            glyphsCovered = std::max<size_t>(glyphsCovered, size_t(entry.glyph) + 1);
    }
    // Zeroed in one go rather than element by element.
    const std::unique_ptr<uint16_t[]> runOfGlyph = std::make_unique<uint16_t[]>(std::max<size_t>(glyphsCovered, 1));
    for (size_t i = 0; i < codesOfGlyph.size();) {
        size_t end = i + 1;
        while (end < codesOfGlyph.size() && codesOfGlyph[end].glyph == codesOfGlyph[i].glyph)
            ++end;
        if (codesOfGlyph[i].glyph < kGlyphNumbers) {
            runs.push_back({i, end});
            runOfGlyph[codesOfGlyph[i].glyph] = static_cast<uint16_t>(runs.size());
        }
        i = end;
    }
    const auto runOf = [&](uint32_t glyph) -> uint16_t { return glyph < glyphsCovered ? runOfGlyph[glyph] : 0; };
    const double scale = font.em / font.face->unitsPerEm;
    for (const GlyphPair& pair : ReadKernTable(table)) {
        const uint16_t leftRun = runOf(pair.left);
        const uint16_t rightRun = runOf(pair.right);
        if (leftRun == 0 || rightRun == 0)
            continue;
        const Run lefts = runs[leftRun - 1];
        const Run rights = runs[rightRun - 1];
        const int amount = static_cast<int>(std::lround(pair.value * scale));
        for (size_t left = lefts.begin; left != lefts.end; ++left)
            for (size_t right = rights.begin; right != rights.end; ++right)
                result.push_back({codesOfGlyph[left].code, codesOfGlyph[right].code, amount});
    }
    std::vector<KeptKerning>& kept = KeptKernings();
    if (kept.size() >= kMostKeptKernings)
        kept.erase(kept.begin());
    kept.push_back({font.face, font.face->loadNumber, font.em, std::move(codesInOrder), result});
    return result;
}

}  // namespace

extern "C" {

BOOL WINAPI GetCharWidth32A(HDC dc, UINT first, UINT last, INT* widths)
{
    return MeasureCodes(dc, first, last, widths, false, WidthOfCode);
}

BOOL WINAPI GetCharWidthA(HDC dc, UINT first, UINT last, INT* widths)
{
    return MeasureCodes(dc, first, last, widths, false, WidthOfCode);
}

BOOL WINAPI GetCharABCWidthsA(HDC dc, UINT first, UINT last, LPABC widths)
{
    return MeasureCodes(dc, first, last, widths, true, AbcOfCode);
}

DWORD WINAPI GetKerningPairsA(HDC handle, DWORD count, LPKERNINGPAIR pairs)
{
    std::lock_guard lock(Lock());
    Selected selected = SelectedFont(handle);
    if (!selected.font)
        return 0;
    const std::vector<KERNINGPAIR> all = KerningPairs(selected);
    if (!pairs || count == 0)
        return static_cast<DWORD>(all.size());
    // A buffer shorter than the list gets only what it holds.
    const size_t copied = std::min<size_t>(count, all.size());
    std::copy_n(all.begin(), copied, pairs);
    return static_cast<DWORD>(copied);
}

}  // extern "C"
