// Font services of the graphics stand-in that the font cache builds on:
// enumeration of installed faces, widths, kerning pairs, character sets,
// substitution, turned text, Type 1 faces and the shipped music font.
#include "support/logical_font.h"
#include "win32/wingdi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace gdi_font_services_test {

namespace {

// A memory device context with a bitmap and a font; all go when it does.
class FontDc {
public:
    // The members are initialized in the order they are declared, not in the order written here.
    // The bitmap is created from dc_, so dc_ has to stay declared before bitmap_.
    explicit FontDc(HFONT font, int width = 200, int height = 200)
        : dc_(CreateCompatibleDC(nullptr)), font_(font), bitmap_(CreateCompatibleBitmap(dc_, width, height))
    {
        // The displaced objects are kept because the destructor has to put them back before it can
        // delete the font and the bitmap.
        oldBitmap_ = SelectObject(dc_, bitmap_);
        oldFont_ = SelectObject(dc_, font_);
    }
    ~FontDc()
    {
        // Selected objects must leave the context before they are deleted. The class owns the font
        // it was given, so a caller must not delete that handle or hand it to a second FontDc.
        SelectObject(dc_, oldFont_);
        SelectObject(dc_, oldBitmap_);
        DeleteObject(font_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    // A copy would delete the same three handles a second time.
    FontDc(const FontDc&) = delete;
    FontDc& operator=(const FontDc&) = delete;

    HDC dc() const { return dc_; }
    std::string Face() const
    {
        // The zeroed buffer makes the answer an empty string if the call writes nothing.
        char face[LF_FACESIZE] = {};
        GetTextFaceA(dc_, LF_FACESIZE, face);
        return face;
    }
    TEXTMETRICA Metrics() const
    {
        TEXTMETRICA metrics{};
        EXPECT_TRUE(GetTextMetricsA(dc_, &metrics));
        return metrics;
    }
    // Reads in two calls, first the length and then the bytes. A null tag leaves the code at 0,
    // which asks for the whole font file. A table the font lacks comes back as an empty vector, so
    // callers test empty() rather than an error code.
    std::vector<unsigned char> Table(const char* tag) const
    {
        DWORD code = 0;
        // The tag goes in by memory order, so its first character becomes the lowest byte on a
        // little-endian machine.
        if (tag)
            std::memcpy(&code, tag, 4);
        const DWORD size = GetFontData(dc_, code, 0, nullptr, 0);
        if (size == GDI_ERROR)
            return {};
        std::vector<unsigned char> data(size);
        EXPECT_EQ(GetFontData(dc_, code, 0, data.data(), size), size);
        return data;
    }
    // The bounds of the pixels that are not white (with `dark`, of those
    // darker than mid-grey, the edges of antialiasing left out); empty when
    // there are none.
    RECT Ink(bool dark = false) const
    {
        int width = 0;
        int height = 0;
        int stride = 0;
        const BYTE* pixels = StvGdiGetSurfacePixels(dc_, &width, &height, &stride);
        // The rectangle starts inside out, so the first inked pixel sets all four sides. With no
        // ink on a 200 by 200 bitmap it stays {200, 200, -1, -1}, and callers recognize that by
        // left not being below right.
        RECT ink{width, height, -1, -1};
        // A null pixel pointer ends the loop at once and gives the same result as a blank bitmap.
        for (int y = 0; pixels && y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint32_t pixel = 0;
                std::memcpy(&pixel, pixels + y * stride + x * 4, 4);
                // The dark test looks at the lowest colour byte alone, which is enough for black
                // text on white, where the channels are equal. The other test masks off the top
                // byte, which is not part of the colour.
                if (dark ? (pixel & 0xFF) < 0x80 : (pixel & 0xFFFFFF) != 0xFFFFFF) {
                    ink.left = std::min<LONG>(ink.left, x);
                    ink.top = std::min<LONG>(ink.top, y);
                    // Right and bottom are exclusive: a single pixel at x = 5 gives left 5 and
                    // right 6, a width of 1.
                    ink.right = std::max<LONG>(ink.right, x + 1);
                    ink.bottom = std::max<LONG>(ink.bottom, y + 1);
                }
            }
        return ink;
    }
    // The size only has to exceed the bitmap, as drawing is clipped to it. Ink() counts whatever
    // is not white, so a test clears before it draws and measures.
    void Clear() const { PatBlt(dc_, 0, 0, 4000, 4000, WHITENESS); }

private:
    HDC dc_;
    HFONT font_;
    HBITMAP bitmap_;
    HGDIOBJ oldBitmap_;
    HGDIOBJ oldFont_;
};

// Font files store numbers high byte first: 0x01 0x02 reads as 258. A read past the end answers 0
// instead of touching memory outside the vector, so the table walkers below need no range checks
// of their own.
unsigned U16(const std::vector<unsigned char>& data, size_t at)
{
    return at + 2 <= data.size() ? unsigned(data[at] << 8 | data[at + 1]) : 0;
}

int S16(const std::vector<unsigned char>& data, size_t at)
{
    // The cast gives back the sign of a 16-bit value: 0xFF9C reads as -100.
    return static_cast<int16_t>(U16(data, at));
}

uint32_t U32(const std::vector<unsigned char>& data, size_t at)
{
    // The high half comes first. Each half is range-checked by itself, so a cut-off value may keep
    // its upper half and have 0 for the lower.
    return uint32_t(U16(data, at)) << 16 | U16(data, at + 2);
}

// The subtable of a 'cmap' for a platform and encoding; 0 when missing.
size_t Subtable(const std::vector<unsigned char>& cmap, unsigned platform, unsigned encoding)
{
    // The count of encoding records stands at offset 2. An empty vector reads as a count of 0, so
    // the loop is skipped and the table counts as missing.
    for (unsigned i = 0; i < U16(cmap, 2); ++i) {
        // Records follow the 4-byte header and take 8 bytes each: platform, encoding, then a
        // 32-bit offset counted from the start of 'cmap'. Offset 0 would be the header itself, so
        // 0 can stand for a missing subtable.
        const size_t record = 4 + i * 8;
        if (U16(cmap, record) == platform && U16(cmap, record + 2) == encoding)
            return U32(cmap, record + 4);
    }
    return 0;
}

// The glyph of a character through a format-4 subtable.
unsigned GlyphOf(const std::vector<unsigned char>& cmap, size_t table, unsigned character)
{
    // Other subtable formats are laid out differently, so they answer glyph 0, the missing glyph.
    if (U16(cmap, table) != 4)
        return 0;
    // The field holds twice the number of segments, as do the byte lengths of the four parallel
    // arrays that follow.
    const unsigned segments = U16(cmap, table + 6) / 2;
    const size_t ends = table + 14;
    // Two reserved bytes separate the end codes from the start codes; without the + 2 each later
    // array would be read one entry off.
    const size_t starts = ends + segments * 2 + 2;
    const size_t deltas = starts + segments * 2;
    const size_t offsets = deltas + segments * 2;
    for (unsigned i = 0; i < segments; ++i) {
        // Segments are sorted by end code, so the first one that ends at or after the character is
        // the only one that can hold it. If it starts later, the character falls in a gap and has
        // no glyph.
        if (character > U16(cmap, ends + i * 2))
            continue;
        const unsigned start = U16(cmap, starts + i * 2);
        if (character < start)
            return 0;
        const unsigned offset = U16(cmap, offsets + i * 2);
        // With no offset the glyph is character plus delta, modulo 65536. Character 65 with delta
        // 65507 gives 65572, which wraps to glyph 36.
        if (offset == 0)
            return (character + U16(cmap, deltas + i * 2)) & 0xFFFF;
        // The offset counts bytes from the position of the offset word itself, not from the start
        // of the table, which is why that position is added back in.
        const unsigned glyph = U16(cmap, offsets + i * 2 + offset + (character - start) * 2);
        // A 0 in the glyph array means missing and must not have the delta added, or it would turn
        // into some other glyph.
        return glyph == 0 ? 0 : (glyph + U16(cmap, deltas + i * 2)) & 0xFFFF;
    }
    return 0;
}

// What one callback of the enumeration reported. The names are owned copies, so the list does not
// depend on the structures passed to the callback.
struct Enumerated {
    std::string face;
    std::string script;
    std::string style;
    BYTE charSet;
    DWORD type;
    // The NTM_ bits, which tell regular, bold, italic and Type 1 faces apart.
    DWORD flags;
    // Design units per em, whatever height was asked for.
    UINT sizeEm;
};

// The callback is handed pointers to the first part of larger structures. The casts reach the
// style and script names and the extended metrics behind them, and the data argument carries the
// vector to append to.
int CALLBACK Collect(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD type, LPARAM data)
{
    const auto* full = reinterpret_cast<const ENUMLOGFONTEXA*>(font);
    const auto* extended = reinterpret_cast<const NEWTEXTMETRICEXA*>(metrics);
    reinterpret_cast<std::vector<Enumerated>*>(data)->push_back(
        {font->lfFaceName, reinterpret_cast<const char*>(full->elfScript),
         reinterpret_cast<const char*>(full->elfStyle), font->lfCharSet, type, extended->ntmTm.ntmFlags,
         extended->ntmTm.ntmSizeEM});
    // A value other than 0 asks for the next face.
    return 1;
}

// An empty face name lists the families, a given one its styles, and DEFAULT_CHARSET lists a face
// under each set it serves. The enumeration's own result is passed on only if the caller supplies
// a place for it.
std::vector<Enumerated> Enumerate(const char* face, BYTE charSet = DEFAULT_CHARSET, int* answer = nullptr)
{
    std::vector<Enumerated> found;
    LOGFONTA request{};
    request.lfCharSet = charSet;
    // At most 31 characters are copied into the zeroed array, so the last byte stays 0 and the
    // name is terminated even when it was cut.
    std::strncpy(request.lfFaceName, face, LF_FACESIZE - 1);
    HDC dc = CreateCompatibleDC(nullptr);
    const int result = EnumFontFamiliesExA(dc, &request, Collect, reinterpret_cast<LPARAM>(&found), 0);
    if (answer)
        *answer = result;
    DeleteDC(dc);
    return found;
}

// ---- Enumeration --------------------------------------------------------

TEST(FontEnumeration, DejaVuSansIsATrueTypeFaceOfTwoThousandFortyEightUnits)
{
    // Asking for a single character set keeps each style from being listed again for the other
    // sets.
    const std::vector<Enumerated> found = Enumerate("DejaVu Sans", ANSI_CHARSET);
    ASSERT_FALSE(found.empty());
    bool regular = false;
    bool bold = false;
    for (const Enumerated& face : found) {
        EXPECT_EQ(face.face, "DejaVu Sans");
        EXPECT_EQ(face.type, DWORD(TRUETYPE_FONTTYPE));
        EXPECT_EQ(face.sizeEm, 2048u);
        EXPECT_EQ(face.charSet, ANSI_CHARSET);
        EXPECT_EQ(face.script, "Western");
        regular = regular || (face.flags & NTM_REGULAR);
        // Bold italic also carries the bold bit, so it is shut out here; otherwise it could stand
        // in for a missing upright bold.
        bold = bold || ((face.flags & NTM_BOLD) && !(face.flags & NTM_ITALIC));
    }
    // A named family lists its styles, which the font cache scores.
    EXPECT_TRUE(regular);
    EXPECT_TRUE(bold);
}

TEST(FontEnumeration, TheDefaultSetListsEverySetTheFaceServes)
{
    std::set<int> sets;
    for (const Enumerated& face : Enumerate("DejaVu Sans"))
        sets.insert(face.charSet);
    EXPECT_TRUE(sets.count(ANSI_CHARSET));
    EXPECT_TRUE(sets.count(RUSSIAN_CHARSET));
    EXPECT_TRUE(sets.count(GREEK_CHARSET));
    // DEFAULT_CHARSET is a wildcard in the request; faces are reported under the concrete sets
    // they serve.
    EXPECT_FALSE(sets.count(DEFAULT_CHARSET));
}

TEST(FontEnumeration, AFaceThatIsNotInstalledListsNothing)
{
    int answer = 0;
    EXPECT_TRUE(Enumerate("Arial", DEFAULT_CHARSET, &answer).empty() || !StvFontFamilyInstalled("Arial"));
    EXPECT_TRUE(Enumerate("No Such Face Anywhere", DEFAULT_CHARSET, &answer).empty());
    // Nothing found still answers 1, as no callback returned 0. That tells an empty listing apart
    // from a refused call, which answers 0.
    EXPECT_EQ(answer, 1);
    // An installed face is left out as well if it does not serve the set asked for.
    EXPECT_TRUE(Enumerate("DejaVu Sans", SHIFTJIS_CHARSET).empty());
}

TEST(FontEnumeration, EveryFamilyOnceAndAZeroAnswerStops)
{
    const std::vector<Enumerated> all = Enumerate("", ANSI_CHARSET);
    std::set<std::string> families;
    // insert() reports false in second for a name already seen, so a repeated family fails here
    // and is named in the message.
    for (const Enumerated& face : all)
        EXPECT_TRUE(families.insert(face.face).second) << face.face;
    EXPECT_TRUE(families.count("DejaVu Sans"));

    int calls = 0;
    LOGFONTA request{};
    request.lfCharSet = DEFAULT_CHARSET;
    HDC dc = CreateCompatibleDC(nullptr);
    // A lambda that captures nothing converts to the plain function pointer the call takes, so the
    // counter has to travel through the data argument.
    auto stop = [](const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM data) -> int {
        ++*reinterpret_cast<int*>(data);
        return 0;
    };
    // The result is the last answer of the callback. One call in total shows that the 0 ended the
    // listing at the first face.
    EXPECT_EQ(EnumFontFamiliesExA(dc, &request, stop, reinterpret_cast<LPARAM>(&calls), 0), 0);
    EXPECT_EQ(calls, 1);
    // The refused calls pass 0 as data, so a callback made in spite of the refusal would write
    // through a null pointer and crash the test.
    EXPECT_EQ(EnumFontFamiliesExA(dc, nullptr, stop, 0, 0), 0);
    EXPECT_EQ(EnumFontFamiliesExA(dc, &request, nullptr, 0, 0), 0);
    EXPECT_EQ(EnumFontFamiliesExA(reinterpret_cast<HDC>(0x1234), &request, stop, 0, 0), 0);
    DeleteDC(dc);
}

// Whether the process maps a file whose path holds `fragment`.
bool FileMapped(const std::string& fragment)
{
    // Linux lists the process's mappings here, one per line with the path of the mapped file at
    // the end. If the file can't be opened, the loop ends at once and the answer is false.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(fragment) != std::string::npos)
            return true;
    return false;
}

// A font match lists every style of a family to keep one: the faces it
// loaded only to list them are not left loaded, holding their files mapped.
TEST(FontEnumeration, ListingAFamilyKeepsOnlyTheFacesInUseLoaded)
{
    // The test is meaningful only if the family is not yet mapped, so it stops here if something
    // else in the process holds one of its files.
    ASSERT_FALSE(FileMapped("LiberationMono")) << "no other test of this run may use the family";
    const std::vector<Enumerated> first = Enumerate("Liberation Mono", ANSI_CHARSET);
    ASSERT_EQ(first.size(), 4u);  // regular, bold, italic, bold italic
    // The fragment has no style suffix, so it matches the file of each of the four styles.
    EXPECT_FALSE(FileMapped("LiberationMono"));

    // A face in use stays loaded through a listing, which answers as before.
    FontDc font(MakeLogicalFont("Liberation Mono", -2048));
    const TEXTMETRICA before = font.Metrics();
    // Without this check, finding the file mapped after the second listing would not show that it
    // had stayed so.
    ASSERT_TRUE(FileMapped("LiberationMono-Regular"));
    const std::vector<Enumerated> second = Enumerate("Liberation Mono", ANSI_CHARSET);
    ASSERT_EQ(second.size(), first.size());
    // Comparing by index also requires the second listing to keep the order of the first.
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(second[i].face, first[i].face);
        EXPECT_EQ(second[i].style, first[i].style);
        EXPECT_EQ(second[i].flags, first[i].flags);
        EXPECT_EQ(second[i].sizeEm, first[i].sizeEm);
    }
    EXPECT_TRUE(FileMapped("LiberationMono-Regular"));
    // The fragment matches the bold italic file too, so this covers both bold styles.
    EXPECT_FALSE(FileMapped("LiberationMono-Bold"));
    // The metrics are read again through the same context, to show that the listing did not
    // disturb the selected font.
    const TEXTMETRICA after = font.Metrics();
    EXPECT_EQ(after.tmAscent, before.tmAscent);
    EXPECT_EQ(after.tmAveCharWidth, before.tmAveCharWidth);
    SIZE extent{};
    EXPECT_TRUE(GetTextExtentPoint32A(font.dc(), "Cambrel", 7, &extent));
    EXPECT_EQ(extent.cx, 7 * before.tmAveCharWidth);  // a fixed-pitch face
}

// ---- Metrics, widths and kerning at the design size ---------------------

TEST(FontWidths, DesignSizeMetricsAreTheFontUnits)
{
    // A negative height asks for an em of that many pixels. This face has 2048 units to the em, so
    // one pixel is one font unit and the values come out without scaling or rounding.
    FontDc font(MakeLogicalFont("DejaVu Sans", -2048));
    const TEXTMETRICA metrics = font.Metrics();
    EXPECT_EQ(metrics.tmAscent, 1901);
    EXPECT_EQ(metrics.tmDescent, 483);
    EXPECT_EQ(metrics.tmInternalLeading, 336);
    // Height is ascent plus descent, 1901 + 483 = 2384; less the internal leading of 336 that
    // leaves the em of 2048.
    EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, 2048);
    EXPECT_TRUE(metrics.tmPitchAndFamily & TMPF_TRUETYPE);
}

TEST(FontWidths, AbcWidthsAreTheHorizontalMetricsTable)
{
    FontDc font(MakeLogicalFont("DejaVu Sans", -2048, FW_NORMAL, 0, ANSI_CHARSET));
    // The expected widths are worked out from the raw tables, independently of the width calls
    // under test.
    const std::vector<unsigned char> cmap = font.Table("cmap");
    const std::vector<unsigned char> hhea = font.Table("hhea");
    const std::vector<unsigned char> hmtx = font.Table("hmtx");
    // Platform 3 with encoding 1 is the Windows Unicode subtable. Its codes equal the byte codes
    // for printable ASCII.
    const size_t unicode = Subtable(cmap, 3, 1);
    ASSERT_NE(unicode, 0u);
    // Offset 34 of 'hhea' tells how many glyphs have a full entry in 'hmtx'; it is needed to find
    // the entries below.
    const unsigned metricsCount = U16(hhea, 34);
    ABC abc[128] = {};
    INT widths[128] = {};
    // Both ends of the range are included, so codes 0 to 127 fill exactly 128 entries.
    ASSERT_TRUE(GetCharABCWidthsA(font.dc(), 0, 127, abc));
    ASSERT_TRUE(GetCharWidth32A(font.dc(), 0, 127, widths));
    for (unsigned code = 33; code < 127; ++code) {
        const unsigned glyph = GlyphOf(cmap, unicode, code);
        ASSERT_NE(glyph, 0u) << code;
        // A full entry is 4 bytes, advance then left bearing. Glyphs past the last full entry
        // share its advance, hence the min.
        const size_t entry = std::min(glyph, metricsCount - 1) * 4;
        const int advance = int(U16(hmtx, entry));
        // Glyphs past the full entries have only a 2-byte bearing in a list that follows them.
        // With 100 full entries, glyph 105 takes its advance at 99 * 4 = 396 and its bearing at
        // 400 + 5 * 2 = 410.
        const int leftBearing = S16(hmtx, glyph < metricsCount ? entry + 2 : metricsCount * 4 + (glyph - metricsCount) * 2);
        EXPECT_EQ(abc[code].abcA, leftBearing) << char(code);
        // abcB is unsigned while the bearings on either side may be negative, so it is cast to
        // keep the sum signed.
        EXPECT_EQ(abc[code].abcA + int(abc[code].abcB) + abc[code].abcC, advance) << char(code);
        EXPECT_EQ(widths[code], advance) << char(code);
    }
}

TEST(FontWidths, WidthQueriesRefuseBadInput)
{
    FontDc font(MakeLogicalFont("DejaVu Sans", -12));
    ABC abc[2] = {};
    INT widths[2] = {};
    // The first code lies after the last, so the range is empty and refused.
    EXPECT_FALSE(GetCharABCWidthsA(font.dc(), 66, 65, abc));
    EXPECT_FALSE(GetCharABCWidthsA(font.dc(), 65, 66, nullptr));
    EXPECT_FALSE(GetCharWidth32A(reinterpret_cast<HDC>(0x1234), 65, 66, widths));
    // The last code is beyond 16 bits. The array has room for two widths, so the refusal has to
    // come before anything is written.
    EXPECT_FALSE(GetCharWidth32A(font.dc(), 0, 0x10000, widths));
    EXPECT_EQ(GetKerningPairsA(reinterpret_cast<HDC>(0x1234), 0, nullptr), 0u);
}

TEST(FontKerning, PairsAreTheKernTableByByteCode)
{
    // The ANSI set makes the codes of the pairs bytes of the Western code page, which agree with
    // Unicode over printable ASCII. That lets the test turn them into glyphs through the Unicode
    // subtable.
    FontDc font(MakeLogicalFont("DejaVu Sans", -2048, FW_NORMAL, 0, ANSI_CHARSET));
    const std::vector<unsigned char> cmap = font.Table("cmap");
    const std::vector<unsigned char> kern = font.Table("kern");
    const size_t unicode = Subtable(cmap, 3, 1);
    ASSERT_FALSE(kern.empty());
    // Version 0 has 16-bit header fields; the offsets used below hold for that layout alone.
    ASSERT_EQ(U16(kern, 0), 0u);
    std::map<std::pair<unsigned, unsigned>, int> table;
    // The table header takes 4 bytes and the subtable's common header 6, so the number of pairs
    // stands at offset 10.
    const size_t pairs = U16(kern, 4 + 6);
    for (size_t i = 0; i < pairs; ++i) {
        // Pairs start after the 4-byte header and 14 bytes of subtable header, and take 6 bytes
        // each: left glyph, right glyph, amount. Pair 2 is at 18 + 12 = 30.
        const size_t at = 4 + 14 + i * 6;
        table[{U16(kern, at), U16(kern, at + 2)}] = S16(kern, at + 4);
    }
    std::map<unsigned, unsigned> glyphOfCode;
    for (unsigned code = 32; code < 127; ++code)
        glyphOfCode[code] = GlyphOf(cmap, unicode, code);

    // A count of 0 with no buffer asks how many pairs there are; the second call fills a buffer of
    // that size.
    const DWORD count = GetKerningPairsA(font.dc(), 0, nullptr);
    ASSERT_GT(count, 0u);
    std::vector<KERNINGPAIR> read(count);
    ASSERT_EQ(GetKerningPairsA(font.dc(), count, read.data()), count);
    std::set<std::pair<unsigned, unsigned>> asciiPairs;
    for (const KERNINGPAIR& pair : read) {
        // The glyph map covers codes 32 to 126 only. For other codes operator[] would insert glyph
        // 0 and compare the wrong pair.
        if (pair.wFirst >= 127 || pair.wSecond >= 127 || pair.wFirst < 32 || pair.wSecond < 32)
            continue;
        auto found = table.find({glyphOfCode[pair.wFirst], glyphOfCode[pair.wSecond]});
        ASSERT_NE(found, table.end()) << pair.wFirst << " " << pair.wSecond;
        EXPECT_EQ(pair.iKernAmount, found->second);
        asciiPairs.insert({pair.wFirst, pair.wSecond});
    }
    // And every pair of the table between printable ASCII codes is there.
    for (unsigned first = 32; first < 127; ++first) {
        for (unsigned second = 32; second < 127; ++second) {
            // The loop above shows that no pair was invented; this one shows that none was left
            // out.
            if (table.count({glyphOfCode[first], glyphOfCode[second]})) {
                EXPECT_TRUE(asciiPairs.count({first, second})) << first << " " << second;
            }
        }
    }
    // A known pair makes sure that the comparisons did not pass on an empty set.
    EXPECT_TRUE(asciiPairs.count({'A', 'V'}));
}

// Lists read before are answered again for the same face, size and codes;
// reads of other faces, sizes and sets in between, or faces listed and let
// go, leave every read answering what it answered first.
TEST(FontKerning, EveryReadAnswersTheListOfItsOwnFaceSizeAndSet)
{
    struct Setup {
        const char* face;
        int height;
        BYTE charSet;
    };
    // The nested loops give 27 setups, with the set changing fastest and the face slowest. The
    // index is face * 9 + height * 3 + set, so 0 and 3 differ only in height, and 0 and 9 only in
    // face.
    std::vector<Setup> setups;
    for (const char* face : {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Condensed"})
        for (int height : {-12, -40, -2048})
            for (BYTE charSet : {BYTE(ANSI_CHARSET), BYTE(EASTEUROPE_CHARSET), BYTE(RUSSIAN_CHARSET)})
                setups.push_back({face, height, charSet});
    // Reads the list with an exact, a longer and a shorter buffer, which must agree over what they
    // share. The result is the raw bytes of the list, so two reads can be compared with a single
    // ==.
    const auto read = [](const Setup& setup) {
        FontDc font(MakeLogicalFont(setup.face, setup.height, FW_NORMAL, 0, setup.charSet));
        std::vector<KERNINGPAIR> pairs(GetKerningPairsA(font.dc(), 0, nullptr));
        EXPECT_EQ(GetKerningPairsA(font.dc(), DWORD(pairs.size()), pairs.data()), pairs.size());
        std::vector<KERNINGPAIR> longer(pairs.size() + 3);
        // Room for three more entries doesn't change the answer, which is the number of pairs
        // copied.
        EXPECT_EQ(GetKerningPairsA(font.dc(), DWORD(longer.size()), longer.data()), pairs.size());
        EXPECT_EQ(std::memcmp(longer.data(), pairs.data(), pairs.size() * sizeof(KERNINGPAIR)), 0);
        // With a single pair the shorter buffer would be empty, and a size of 0 asks for the count
        // instead of copying.
        if (pairs.size() > 1) {
            std::vector<KERNINGPAIR> shorter(pairs.size() - 1);
            EXPECT_EQ(GetKerningPairsA(font.dc(), DWORD(shorter.size()), shorter.data()), shorter.size());
            EXPECT_EQ(std::memcmp(shorter.data(), pairs.data(), shorter.size() * sizeof(KERNINGPAIR)), 0);
        }
        std::string bytes(reinterpret_cast<const char*>(pairs.data()), pairs.size() * sizeof(KERNINGPAIR));
        return bytes;
    };
    std::vector<std::string> first;
    for (const Setup& setup : setups)
        first.push_back(read(setup));
    // The comparisons with first[3] and first[9] would prove little if the list at index 0 were
    // empty.
    EXPECT_FALSE(first[0].empty());
    EXPECT_TRUE(first[0] != first[3]) << "sizes differ in their amounts";
    EXPECT_TRUE(first[0] != first[9]) << "faces differ in their pairs";
    // The second round reads again after each setup has already been repeated once.
    for (int round = 0; round < 2; ++round) {
        // Listing a family loads faces and lets them go again.
        EXPECT_FALSE(Enumerate("DejaVu Sans Mono").empty());
        // Going backwards gives each setup different neighbours than the first pass did. The test
        // i-- > 0 also handles index 0 without the unsigned counter wrapping inside the loop.
        for (size_t i = setups.size(); i-- > 0;) {
            SCOPED_TRACE(std::string(setups[i].face) + " " + std::to_string(setups[i].height) + " " +
                         std::to_string(setups[i].charSet) + " round " + std::to_string(round));
            EXPECT_EQ(read(setups[i]), first[i]);
        }
    }
}

TEST(FontKerning, PairsComeInTableOrderAndByRisingCodeWithinAPair)
{
    FontDc font(MakeLogicalFont("DejaVu Sans", -2048, FW_NORMAL, 0, ANSI_CHARSET));
    const std::vector<unsigned char> cmap = font.Table("cmap");
    const std::vector<unsigned char> kern = font.Table("kern");
    const size_t unicode = Subtable(cmap, 3, 1);
    ASSERT_FALSE(kern.empty());
    ASSERT_EQ(U16(kern, 2), 1u);  // one subtable: its pairs are the whole list
    // The printable ASCII codes of each glyph, rising.
    std::map<unsigned, std::vector<WORD>> codesOfGlyph;
    // Codes are added in rising order, so each glyph's list is already sorted. One glyph may serve
    // several codes, which is why it has a list and not a single code.
    for (unsigned code = 32; code < 127; ++code)
        codesOfGlyph[GlyphOf(cmap, unicode, code)].push_back(WORD(code));
    std::vector<std::pair<WORD, WORD>> expected;
    const size_t pairs = U16(kern, 4 + 6);
    for (size_t i = 0; i < pairs; ++i) {
        const size_t at = 4 + 14 + i * 6;
        // The table speaks of glyphs, the call of codes. A pair with a glyph that no printable
        // ASCII code reaches has no counterpart in the filtered list and is skipped.
        const auto lefts = codesOfGlyph.find(U16(kern, at));
        const auto rights = codesOfGlyph.find(U16(kern, at + 2));
        if (lefts == codesOfGlyph.end() || rights == codesOfGlyph.end())
            continue;
        // A glyph pair stands for each combination of its codes. If the left glyph has codes a < b
        // and the right one has c, the list gets (a, c) and then (b, c).
        for (WORD left : lefts->second)
            for (WORD right : rights->second)
                expected.push_back({left, right});
    }
    ASSERT_FALSE(expected.empty());

    std::vector<KERNINGPAIR> read(GetKerningPairsA(font.dc(), 0, nullptr));
    ASSERT_EQ(GetKerningPairsA(font.dc(), DWORD(read.size()), read.data()), read.size());
    std::vector<std::pair<WORD, WORD>> printable;
    // Filtering drops entries but keeps the order of the rest, so the order can still be checked.
    for (const KERNINGPAIR& pair : read)
        if (pair.wFirst >= 32 && pair.wFirst < 127 && pair.wSecond >= 32 && pair.wSecond < 127)
            printable.push_back({pair.wFirst, pair.wSecond});
    // Comparing the vectors as a whole checks order and repeats along with the contents.
    EXPECT_EQ(printable, expected);
}

TEST(FontKerning, AShortBufferGetsAtMostItsSize)
{
    FontDc font(MakeLogicalFont("DejaVu Sans", -2048));
    const DWORD count = GetKerningPairsA(font.dc(), 0, nullptr);
    ASSERT_GT(count, 4u);
    // Five marked entries are offered as three; the last two show whether the call writes past the
    // size it was told.
    std::vector<KERNINGPAIR> read(5, KERNINGPAIR{0xEEEE, 0xEEEE, 77});
    // Here the answer is the number copied, not the number available.
    EXPECT_EQ(GetKerningPairsA(font.dc(), 3, read.data()), 3u);
    EXPECT_NE(read[2].wFirst, 0xEEEE);
    EXPECT_EQ(read[3].wFirst, 0xEEEE);
    EXPECT_EQ(read[4].iKernAmount, 77);
}

TEST(FontKerning, AmountsFollowTheSize)
{
    FontDc design(MakeLogicalFont("DejaVu Sans", -2048));
    FontDc small(MakeLogicalFont("DejaVu Sans", -1024));
    std::vector<KERNINGPAIR> large(GetKerningPairsA(design.dc(), 0, nullptr));
    std::vector<KERNINGPAIR> half(GetKerningPairsA(small.dc(), 0, nullptr));
    // The lists are compared by index below, so both sizes must give the same number of pairs.
    ASSERT_EQ(large.size(), half.size());
    GetKerningPairsA(design.dc(), DWORD(large.size()), large.data());
    GetKerningPairsA(small.dc(), DWORD(half.size()), half.data());
    // Rounding puts an amount at half size off by at most 0.5, which doubles to 1. An amount of
    // -131 becomes -65 or -66, and twice that is -130 or -132.
    for (size_t i = 0; i < large.size(); ++i)
        EXPECT_LE(std::abs(half[i].iKernAmount * 2 - large[i].iKernAmount), 1);
}

// ---- Character sets -----------------------------------------------------

TEST(FontCharSets, TextCharsetInfoAndItsTranslation)
{
    FontDc font(MakeLogicalFont("DejaVu Sans", -12, FW_NORMAL, 0, DEFAULT_CHARSET));
    FONTSIGNATURE signature{};
    // The font was asked for with DEFAULT_CHARSET, but the answer is the concrete set it was
    // realized with.
    EXPECT_EQ(GetTextCharsetInfo(font.dc(), &signature, 0), ANSI_CHARSET);
    // Bit 0 of the code page bits stands for Latin 1, code page 1252.
    EXPECT_TRUE(signature.fsCsb[0] & 1u);
    // An invalid context answers DEFAULT_CHARSET, and the signature pointer may be null.
    EXPECT_EQ(GetTextCharsetInfo(reinterpret_cast<HDC>(0x1234), nullptr, 0), DEFAULT_CHARSET);

    struct Case {
        UINT charSet;
        UINT codePage;
    };
    // Each set is translated to its code page, back from the code page, and back from its
    // signature bits, so the three directions must agree with one another.
    for (const Case& c : {Case{ANSI_CHARSET, 1252}, Case{RUSSIAN_CHARSET, 1251}, Case{SHIFTJIS_CHARSET, 932},
                          Case{SYMBOL_CHARSET, CP_SYMBOL}, Case{EASTEUROPE_CHARSET, 1250}}) {
        CHARSETINFO info{};
        // For a set or a code page the pointer argument carries the number itself and points at
        // nothing, hence the cast through UINT_PTR.
        ASSERT_TRUE(TranslateCharsetInfo(reinterpret_cast<DWORD*>(UINT_PTR(c.charSet)), &info, TCI_SRCCHARSET));
        EXPECT_EQ(info.ciACP, c.codePage);
        CHARSETINFO back{};
        ASSERT_TRUE(TranslateCharsetInfo(reinterpret_cast<DWORD*>(UINT_PTR(c.codePage)), &back, TCI_SRCCODEPAGE));
        EXPECT_EQ(back.ciCharset, c.charSet);
        CHARSETINFO bySignature{};
        // For a signature, by contrast, the argument is a real pointer to the code page bits.
        ASSERT_TRUE(TranslateCharsetInfo(info.fs.fsCsb, &bySignature, TCI_SRCFONTSIG));
        EXPECT_EQ(bySignature.ciCharset, c.charSet);
    }
    CHARSETINFO info{};
    EXPECT_FALSE(TranslateCharsetInfo(reinterpret_cast<DWORD*>(UINT_PTR(99)), &info, TCI_SRCCHARSET));
    // 0 is the valid ANSI_CHARSET, so this call fails on the null result pointer and not on the
    // set.
    EXPECT_FALSE(TranslateCharsetInfo(reinterpret_cast<DWORD*>(UINT_PTR(0)), nullptr, TCI_SRCCHARSET));
}

// ---- Substitution and turned text ---------------------------------------

TEST(FontSubstitution, AFaceNotInstalledAnswersTheSubstitutedFace)
{
    // The outcome depends on the fonts of the machine, so the test is skipped where the expected
    // substitutes are not installed.
    if (!StvFontFamilyInstalled("Liberation Sans") || !StvFontFamilyInstalled("Liberation Serif"))
        GTEST_SKIP() << "the metric-compatible faces are not installed";
    struct Case {
        const char* asked;
        const char* answered;
    };
    for (const Case& c : {Case{"Arial", "Liberation Sans"}, Case{"Times New Roman", "Liberation Serif"}}) {
        FontDc font(MakeLogicalFont(c.asked, -12));
        // The context reports the face really in use, not the name that was asked for.
        EXPECT_EQ(font.Face(), c.answered) << c.asked;
        // Having a substitute must not make the asked name count as installed.
        EXPECT_FALSE(StvFontFamilyInstalled(c.asked)) << c.asked;
    }
}

TEST(FontRotation, EscapementNineHundredDrawsUpwards)
{
    FontDc flat(MakeLogicalFont("DejaVu Sans", -20));
    // Angles are given in tenths of a degree, so 900 is a quarter turn counterclockwise.
    FontDc turned(MakeLogicalFont("DejaVu Sans", -20, FW_NORMAL, 0, DEFAULT_CHARSET, 900));
    for (const FontDc* font : {&flat, &turned}) {
        font->Clear();
        // With a transparent background only the glyphs themselves mark the bitmap, which is what
        // Ink() is to measure.
        SetBkMode(font->dc(), TRANSPARENT);
        SetTextAlign(font->dc(), TA_BASELINE | TA_LEFT);
        ASSERT_TRUE(TextOutA(font->dc(), 100, 150, "HHHHHH", 6));
    }
    const RECT across = flat.Ink();
    const RECT up = turned.Ink();
    // A blank bitmap gives left 200 and right -1, so this fails when nothing was drawn.
    ASSERT_LT(across.left, across.right);
    ASSERT_LT(up.left, up.right);
    // The run leaves the reference point upwards, its glyphs left of it.
    EXPECT_GT(up.bottom - up.top, up.right - up.left);
    // The text starts at (100, 150). The bounds are exclusive, so 151 and 101 still allow ink on
    // row 150 and in column 100.
    EXPECT_LE(up.bottom, 151);
    EXPECT_LE(up.right, 101);
    // A quarter turn swaps width and height; two pixels are allowed for the different antialiasing
    // of the edges.
    EXPECT_NEAR(up.bottom - up.top, across.right - across.left, 2);
    EXPECT_NEAR(up.right - up.left, across.bottom - across.top, 2);
    SIZE extent{};
    ASSERT_TRUE(GetTextExtentPoint32A(turned.dc(), "HHHHHH", 6, &extent));
    EXPECT_GT(extent.cx, extent.cy);  // extents stay along the unturned baseline
}

// ---- Type 1 faces --------------------------------------------------------

TEST(FontType1, AType1FaceGivesItsProgramAsPrinterFontBinary)
{
    if (!StvFontFamilyInstalled("Nimbus Sans"))
        GTEST_SKIP() << "the standard PostScript faces are not installed";
    // Type 1 faces are commonly designed on 1000 units to the em, so this height gives widths in
    // font units.
    FontDc font(MakeLogicalFont("Nimbus Sans", -1000));
    EXPECT_EQ(font.Face(), "Nimbus Sans");
    EXPECT_FALSE(font.Metrics().tmPitchAndFamily & TMPF_TRUETYPE);
    const std::vector<unsigned char> program = font.Table(nullptr);
    ASSERT_GT(program.size(), 6u);
    // Each segment starts with 0x80 and a type byte; text and binary segments then give their
    // length in four bytes, while type 3 ends the file and has no length.
    EXPECT_EQ(program[0], 0x80);
    // The segments chain to an end marker within the data.
    size_t at = 0;
    bool ended = false;
    while (at + 2 <= program.size() && program[at] == 0x80) {
        if (program[at + 1] == 3) {
            ended = true;
            break;
        }
        ASSERT_LE(at + 6, program.size());
        // The length is stored low byte first: 0x10 0x27 0x00 0x00 is 10000. The top byte is
        // widened before the shift so that it can't run into the sign bit of an int.
        const size_t length = program[at + 2] | program[at + 3] << 8 | program[at + 4] << 16 |
                              size_t(program[at + 5]) << 24;
        at += 6 + length;
    }
    // This stays false if the walk lands on a byte other than 0x80 or runs out of data, so a wrong
    // length shows up here.
    EXPECT_TRUE(ended);
    // A Type 1 program has no tagged tables, so asking for one fails although the whole file can
    // be read.
    EXPECT_EQ(GetFontData(font.dc(), 0x64616568 /* head */, 0, nullptr, 0), GDI_ERROR);

    char name[64] = {};
    const int answer = ExtEscape(font.dc(), GETFACENAME, 0, nullptr, sizeof(name), name);
    EXPECT_STREQ(name, "NimbusSans-Regular");
    // The answer counts the terminator: 18 characters give 19.
    EXPECT_EQ(answer, int(std::strlen(name)) + 1);
    ABC abc{};
    INT width = 0;
    // ABC widths are for TrueType faces only; the plain advance on the next line works for both
    // kinds.
    EXPECT_FALSE(GetCharABCWidthsA(font.dc(), 'A', 'A', &abc));
    EXPECT_TRUE(GetCharWidth32A(font.dc(), 'A', 'A', &width));
    EXPECT_GT(width, 500);

    const std::vector<Enumerated> listed = Enumerate("Nimbus Sans", ANSI_CHARSET);
    ASSERT_FALSE(listed.empty());
    // The type is 0 because the face is neither TrueType nor a raster or device font; the Type 1
    // bit is in the flags instead.
    EXPECT_EQ(listed.front().type, 0u);
    EXPECT_TRUE(listed.front().flags & NTM_TYPE1);
    EXPECT_EQ(listed.front().sizeEm, 1000u);
}

TEST(FontEscape, FaceNameEscapeAndItsSupport)
{
    FontDc font(MakeLogicalFont("DejaVu Sans", -12));
    char name[8] = {};
    // Eight bytes hold seven characters and the terminator, and the answer is the length after
    // cutting.
    EXPECT_EQ(ExtEscape(font.dc(), GETFACENAME, 0, nullptr, sizeof(name), name), 8);
    EXPECT_STREQ(name, "DejaVuS");  // cut to the buffer
    DWORD asked = GETFACENAME;
    // The number of the escape asked about is passed through the input buffer; the answer is 1 for
    // supported and 0 for not.
    EXPECT_EQ(ExtEscape(font.dc(), QUERYESCSUPPORT, sizeof(asked), reinterpret_cast<LPCSTR>(&asked), 0, nullptr),
              1);
    asked = 37;
    EXPECT_EQ(ExtEscape(font.dc(), QUERYESCSUPPORT, sizeof(asked), reinterpret_cast<LPCSTR>(&asked), 0, nullptr),
              0);
    // With no room even for a terminator the call answers -1 instead of a length.
    EXPECT_EQ(ExtEscape(font.dc(), GETFACENAME, 0, nullptr, 0, nullptr), -1);
    EXPECT_EQ(ExtEscape(reinterpret_cast<HDC>(0x1234), GETFACENAME, 0, nullptr, sizeof(name), name), -1);
}

// ---- Fixture faces added for the process ----------------------------------

std::string Fixture(const char* name)
{
    return std::string(STV_TESTDATA_DIR) + "/fonts/" + name;
}

std::vector<unsigned char> FileBytes(const std::string& path)
{
    // A file that can't be opened yields an empty vector and no error, so callers notice it only
    // through their own checks.
    std::ifstream file(path, std::ios::binary);
    // Stream buffer iterators hand over raw bytes; formatted reading would skip those that look
    // like white space.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The data of each PFB segment, in order, up to the end marker.
std::vector<std::vector<unsigned char>> Segments(const std::vector<unsigned char>& pfb, bool& ended)
{
    std::vector<std::vector<unsigned char>> segments;
    ended = false;
    size_t at = 0;
    while (at + 2 <= pfb.size() && pfb[at] == 0x80) {
        if (pfb[at + 1] == 3) {
            // The end marker counts only if it is the last two bytes, so data trailing behind it
            // leaves ended false.
            ended = at + 2 == pfb.size();
            break;
        }
        // A header or a body that is cut off stops the walk with ended still false. The segments
        // read up to then are returned, so the caller must check both.
        if (at + 6 > pfb.size())
            break;
        const size_t length = pfb[at + 2] | pfb[at + 3] << 8 | pfb[at + 4] << 16 | size_t(pfb[at + 5]) << 24;
        if (at + 6 + length > pfb.size())
            break;
        segments.emplace_back(pfb.begin() + long(at + 6), pfb.begin() + long(at + 6 + length));
        at += 6 + length;
    }
    return segments;
}

TEST(FontResources, AFamilyAddedAfterItWasAskedForIsInstalledFromThen)
{
    // Answers are kept between questions; adding a font file must renew them.
    const char* family = "Cambrel Fixture Face With A Family Name Of Fifty";
    // The first question makes the negative answer a remembered one and the second reads it back.
    // Both need a process in which no earlier test has added LongNameFace.ttf, as the added font
    // stays with the process.
    for (int ask = 0; ask < 2; ++ask)
        EXPECT_FALSE(StvFontFamilyInstalled(family));
    // The answer is the number of fonts added, and 0 means failure.
    ASSERT_EQ(AddFontResourceExA(Fixture("LongNameFace.ttf").c_str(), FR_PRIVATE, nullptr), 1);
    EXPECT_TRUE(StvFontFamilyInstalled(family));
    EXPECT_TRUE(StvFontFamilyInstalled("cambrel fixture face with a family name of fifty"));
    // The beginning of a family name is not a match.
    EXPECT_FALSE(StvFontFamilyInstalled("Cambrel Fixture Face"));
}

TEST(FontResources, OnlyPrivateFontFilesThatExistAreAdded)
{
    // What was learnt of the fonts at hand holds until a font file is added.
    const DWORD before = StvFontSetGeneration();
    // Refused in turn are a file added without FR_PRIVATE, a file that does not exist and a null
    // path.
    EXPECT_EQ(AddFontResourceExA(Fixture("LongNameFace.ttf").c_str(), 0, nullptr), 0);
    EXPECT_EQ(AddFontResourceExA(Fixture("NoSuchFace.ttf").c_str(), FR_PRIVATE, nullptr), 0);
    EXPECT_EQ(AddFontResourceExA(nullptr, FR_PRIVATE, nullptr), 0);
    // A refused call must not move the generation, or whatever was remembered would be dropped for
    // no reason.
    EXPECT_EQ(StvFontSetGeneration(), before);
    // The file may already have been added by an earlier test; adding it again still answers 1 and
    // moves the generation.
    EXPECT_EQ(AddFontResourceExA(Fixture("LongNameFace.ttf").c_str(), FR_PRIVATE, nullptr), 1);
    EXPECT_NE(StvFontSetGeneration(), before);
}

TEST(FontNames, ALongFamilyNameIsCutToThirtyOneCharacters)
{
    // The font is added here too, so that the test can also run by itself.
    ASSERT_EQ(AddFontResourceExA(Fixture("LongNameFace.ttf").c_str(), FR_PRIVATE, nullptr), 1);
    // LF_FACESIZE is 32 with the terminator, which leaves 31 characters: "Cambrel Fixture Face
    // With A Fam".
    const std::string cut = std::string("Cambrel Fixture Face With A Family Name Of Fifty").substr(0, LF_FACESIZE - 1);
    std::vector<Enumerated> listed;
    for (const Enumerated& face : Enumerate(""))
        if (face.face.rfind("Cambrel Fixture Face", 0) == 0)
            listed.push_back(face);
    // Exactly one entry is expected, even if other tests of the process added the same file
    // before.
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].face, cut);
    // The cut name, which is all a logical font can hold, finds the face again.
    EXPECT_EQ(Enumerate(cut.c_str()).size(), 1u);
    FontDc font(MakeLogicalFont(cut.c_str(), -1000));
    // Without a buffer the call answers the size needed, here 31 characters and the terminator,
    // which equals LF_FACESIZE.
    EXPECT_EQ(GetTextFaceA(font.dc(), 0, nullptr), LF_FACESIZE);
    EXPECT_EQ(font.Face(), cut);
    INT width = 0;
    ASSERT_TRUE(GetCharWidth32A(font.dc(), 'A', 'A', &width));
    EXPECT_EQ(width, 600);
}

TEST(FontType1, ProgramsInOnePieceAreCutIntoPrinterFontBinarySegments)
{
    struct Case {
        const char* file;
        const char* family;
        const char* postScriptName;
        // Whether the file stores its encrypted part as hexadecimal digits instead of raw bytes.
        bool hex;
    };
    for (const Case& c : {Case{"FixtureOne.pfa", "Cambrel Fixture One", "CambrelFixtureOne", true},
                          Case{"FixtureTwo.t1", "Cambrel Fixture Two", "CambrelFixtureTwo", false}}) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(AddFontResourceExA(Fixture(c.file).c_str(), FR_PRIVATE, nullptr), 1);
        FontDc font(MakeLogicalFont(c.family, -1000));
        // A font that wasn't found would be replaced by a substitute, and the checks below would
        // then look at the wrong program.
        ASSERT_EQ(font.Face(), c.family);
        EXPECT_FALSE(font.Metrics().tmPitchAndFamily & TMPF_TRUETYPE);
        char name[64] = {};
        ExtEscape(font.dc(), GETFACENAME, 0, nullptr, sizeof(name), name);
        EXPECT_STREQ(name, c.postScriptName);

        const std::vector<unsigned char> file = FileBytes(Fixture(c.file));
        const std::vector<unsigned char> pfb = font.Table(nullptr);
        bool ended = false;
        const auto segments = Segments(pfb, ended);
        EXPECT_TRUE(ended);
        // The three are the clear text, the encrypted part and the trailer of zeros.
        ASSERT_EQ(segments.size(), 3u);
        const std::string clear(segments[0].begin(), segments[0].end());
        EXPECT_EQ(clear.rfind("%!PS-AdobeFont-1.0", 0), 0u);
        // The clear text must end right after the eexec line, because the encrypted part starts
        // with the next byte.
        EXPECT_EQ(clear.substr(clear.size() - 6), "eexec\n");
        const std::string trailer(segments[2].begin(), segments[2].end());
        EXPECT_EQ(trailer.rfind(std::string(64, '0'), 0), 0u);
        EXPECT_NE(trailer.find("cleartomark"), std::string::npos);
        // The encrypted part of the file is what remains between the clear text and the trailer.
        // This relies on both having the same length in the file as in their segments.
        std::vector<unsigned char> middle(file.begin() + long(segments[0].size()),
                                          file.end() - long(segments[2].size()));
        if (c.hex) {
            std::vector<unsigned char> decoded;
            std::string digits;
            // Line breaks between the digits are dropped, since they carry no data and would shift
            // the pairing.
            for (unsigned char byte : middle)
                if (std::isxdigit(byte))
                    digits.push_back(char(byte));
            // Two digits make a byte: "4F" becomes 79. A single digit left at the end is ignored.
            for (size_t i = 0; i + 1 < digits.size(); i += 2)
                decoded.push_back(static_cast<unsigned char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
            EXPECT_EQ(segments[1], decoded);
        } else {
            EXPECT_EQ(segments[1], middle);
        }
    }
}

// ---- The shipped music font ---------------------------------------------

TEST(MusicFont, CambrelIsFoundBesideTheProgram)
{
    ASSERT_TRUE(StvFontFamilyInstalled("Cambrel"));
    const std::vector<Enumerated> listed = Enumerate("Cambrel");
    ASSERT_EQ(listed.size(), 1u);
    // The listing was asked for with the wildcard set and gives one entry, so the face serves the
    // symbol set alone.
    EXPECT_EQ(listed[0].charSet, SYMBOL_CHARSET);
    EXPECT_EQ(listed[0].type, DWORD(TRUETYPE_FONTTYPE));
    EXPECT_EQ(listed[0].sizeEm, 1000u);
}

TEST(MusicFont, CambrelRealizesAsASymbolFontWithItsByteCodes)
{
    FontDc font(MakeLogicalFont("Cambrel", -32, FW_NORMAL, 0, ANSI_CHARSET));  // 24 points at 96 dpi
    EXPECT_EQ(font.Face(), "Cambrel");
    const TEXTMETRICA metrics = font.Metrics();
    // The font was asked for with ANSI_CHARSET, yet the metrics report the set the face really
    // has.
    EXPECT_EQ(metrics.tmCharSet, SYMBOL_CHARSET);
    // The upper four bits hold the family and the lower four the pitch flags, so they are masked
    // apart.
    EXPECT_EQ(metrics.tmPitchAndFamily & 0xF0, FF_DECORATIVE);
    EXPECT_TRUE(metrics.tmPitchAndFamily & TMPF_TRUETYPE);

    const std::vector<unsigned char> cmap = font.Table("cmap");
    // Platform 1 with encoding 0 is the byte-coded Macintosh subtable, which maps the codes 0 to
    // 255 directly.
    const size_t bytes = Subtable(cmap, 1, 0);
    ASSERT_NE(bytes, 0u);
    ASSERT_EQ(U16(cmap, bytes), 0u);  // format 0
    // Format 0 has a 6-byte header and then one glyph byte per code. at() throws if the table is
    // too short, where [] would read past its end.
    EXPECT_NE(cmap.at(bytes + 6 + 207), 0);
    // Platform 3 with encoding 0 is the subtable Windows uses for symbol fonts.
    EXPECT_NE(Subtable(cmap, 3, 0), 0u);
    EXPECT_EQ(U32(font.Table("post"), 0), 0x00020000u);
    // Quadratic outlines, the symbol code page and a decorative class.
    EXPECT_FALSE(font.Table("glyf").empty());
    EXPECT_TRUE(font.Table("CFF ").empty());
    const std::vector<unsigned char> os2 = font.Table("OS/2");
    // The code page bits at offset 78 must lie inside the table, as a read past the end would
    // quietly answer 0.
    ASSERT_GE(os2.size(), 86u);
    EXPECT_EQ(os2[32], 4);  // the PANOSE family kind
    // Bit 31 alone is set: the symbol code page and no other.
    EXPECT_EQ(U32(os2, 78), 0x80000000u);

    char name[32] = {};
    ExtEscape(font.dc(), GETFACENAME, 0, nullptr, sizeof(name), name);
    EXPECT_STREQ(name, "Cambrel");
    // No reserved name of the fonts it was drawn from, in either encoding.
    const std::vector<unsigned char> names = font.Table("name");
    // Names in two-byte Unicode have a zero byte before each ASCII letter. Dropping the zeros
    // turns them into plain text, so one search covers both encodings.
    std::string narrow;
    for (unsigned char c : names)
        if (c)
            narrow.push_back(char(c));
    EXPECT_EQ(narrow.find("Leland"), std::string::npos);
    EXPECT_EQ(narrow.find("Bravura"), std::string::npos);
}

TEST(MusicFont, TheQuarterNoteheadIsAStaffSpaceHigh)
{
    FontDc font(MakeLogicalFont("Cambrel", -32));
    font.Clear();
    SetBkMode(font.dc(), TRANSPARENT);
    SetTextAlign(font.dc(), TA_BASELINE);
    // Where char is signed this is a negative number, but the byte passed on is still 207.
    const char notehead = char(207);
    ASSERT_TRUE(TextOutA(font.dc(), 50, 100, &notehead, 1));
    const RECT ink = font.Ink(true);
    // The em is 32 pixels and a staff space is a quarter of it, so 8.
    EXPECT_NEAR(ink.bottom - ink.top, 8, 1);
    EXPECT_NEAR(ink.right - ink.left, 10, 2);
    SIZE extent{};
    ASSERT_TRUE(GetTextExtentPoint32A(font.dc(), &notehead, 1, &extent));
    // The advance matches the ink to within a pixel, so the notehead has next to no space at its
    // sides.
    EXPECT_NEAR(extent.cx, ink.right - ink.left, 1);
    // The wide form reaches the same glyph through its byte code, and so does
    // text that went through the 8-bit code page.
    font.Clear();
    const WCHAR wide = 207;
    ASSERT_TRUE(TextOutW(font.dc(), 50, 100, &wide, 1));
    const RECT wideInk = font.Ink(true);
    EXPECT_EQ(wideInk.bottom - wideInk.top, ink.bottom - ink.top);
    const char repeat = char(139);  // a clef whose code the 8-bit code page maps above 0x100
    SIZE direct{};
    ASSERT_TRUE(GetTextExtentPoint32A(font.dc(), &repeat, 1, &direct));
    RECT box{0, 0, 200, 200};
    // DT_CALCRECT only measures and shrinks the box to the text. DT_NOPREFIX keeps an ampersand
    // from being taken as an underline mark.
    ASSERT_GT(DrawTextA(font.dc(), &repeat, 1, &box, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE), 0);
    EXPECT_EQ(box.right - box.left, direct.cx);
    // Two widths of 0 would also be equal, so the glyph must have a real width.
    EXPECT_GT(direct.cx, 10);
}

TEST(MusicFont, EveryCodeTheDrawingUsesHasAGlyph)
{
    FontDc font(MakeLogicalFont("Cambrel", -32));
    const std::vector<unsigned char> cmap = font.Table("cmap");
    const size_t bytes = Subtable(cmap, 1, 0);
    ASSERT_NE(bytes, 0u);
    // Noteheads, accidentals, dot, flags, rests, time signatures, clefs,
    // digits and dynamics.
    const int codes[] = {207, 250, 119, 87, 110, 98,  35,  220, 186, 46,  106, 74,  114, 82,  75,  239, 221,
                         227, 183, 238, 206, 228, 197, 168, 244, 229, 99,  67,  43,  38,  66,  63,  214, 86,
                         116, 139, 160, 230, 48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  112, 102, 184,
                         185, 80,  70,  196, 236};
    // Glyph 0 is the missing glyph, so a code mapped to it would draw no symbol of its own.
    for (int code : codes)
        EXPECT_NE(cmap.at(bytes + 6 + code), 0) << code;
    INT widths[256] = {};
    // The byte subtable shows that a glyph exists; the widths show that the realized font reaches
    // it by the same code and advances past it.
    ASSERT_TRUE(GetCharWidth32A(font.dc(), 0, 255, widths));
    for (int code : codes)
        EXPECT_GT(widths[code], 0) << code;
}

}  // namespace

}  // namespace gdi_font_services_test
