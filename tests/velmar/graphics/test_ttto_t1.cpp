// The TrueType to Type 1 converter: which fonts it takes, glyph names,
// outlines turned into charstrings, the /.notdef it always writes, damaged
// tables, and a whole conversion of the program's music font.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "support/charstring_cipher.h"
#include "velmar/graphics/ttto_t1.h"
#include "velmar/placed/type1_writer.h"
#include "win32/wingdi.h"

namespace ttto_t1_test {

namespace {

using Bytes = std::vector<uint8_t>;

// TrueType tables are big-endian: 0x1234 is stored as 0x12, 0x34. Bits above the low 16 are
// dropped, so negative values are passed through uint16_t(int16_t(...)).
void PutU16(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}

void PutU32(Bytes& b, uint32_t v)
{
    PutU16(b, v >> 16);
    PutU16(b, v & 0xFFFF);
}

// One simple glyph: its contours' end points, flags (bit 0 on-curve) and
// absolute coordinates, written with 16-bit deltas.
struct TestGlyph {
    // Each entry is the index of a contour's last point, not a count: {3} is one contour of points
    // 0 to 3. onCurve and points must have the same length, which EncodeGlyph() does not check.
    std::vector<uint16_t> endPoints;
    std::vector<bool> onCurve;
    std::vector<std::pair<int16_t, int16_t>> points;
    Bytes compound;  // raw data of a compound glyph (after the header)
};

// Gives one of three forms: a compound glyph if `compound` holds anything (the other fields are
// then ignored), no bytes at all for a glyph without contours, or a simple glyph. The four zeros
// after the contour count are the bounding box, so the glyph header takes 10 bytes.
Bytes EncodeGlyph(const TestGlyph& g)
{
    Bytes b;
    if (!g.compound.empty()) {
        PutU16(b, 0xFFFF);  // -1 contours
        for (int i = 0; i < 4; ++i)
            PutU16(b, 0);
        b.insert(b.end(), g.compound.begin(), g.compound.end());
        return b;
    }
    if (g.endPoints.empty())
        return b;
    PutU16(b, uint16_t(g.endPoints.size()));
    for (int i = 0; i < 4; ++i)
        PutU16(b, 0);
    for (uint16_t e : g.endPoints)
        PutU16(b, e);
    PutU16(b, 0);  // no instructions
    // Only the on-curve bit is set. With the short and same bits clear, a reader must take every
    // delta as a signed 16-bit value, all x before all y.
    for (bool on : g.onCurve)
        b.push_back(on ? 1 : 0);
    // Deltas start from 0 for each axis. The x values 0, 100, 100, 0 of Square() become 0, 100, 0,
    // -100.
    int16_t last = 0;
    for (const auto& p : g.points) {
        PutU16(b, uint16_t(int16_t(p.first - last)));
        last = p.first;
    }
    last = 0;
    for (const auto& p : g.points) {
        PutU16(b, uint16_t(int16_t(p.second - last)));
        last = p.second;
    }
    return b;
}

// A font made of tables in memory.
struct TestFont {
    std::map<std::string, Bytes> tables;

    TTTableSource Source() const
    {
        // The source captures this TestFont by address, so the font must stay alive and in place
        // while a converter reads from it. A missing table answers false and leaves `out`
        // untouched.
        return [this](const char tag[4], std::vector<uint8_t>& out) {
            // The tag is four characters without a terminating zero, hence the explicit length.
            const auto it = tables.find(std::string(tag, 4));
            if (it == tables.end())
                return false;
            out = it->second;
            return true;
        };
    }
};

// head, maxp, hhea, hmtx (advance 200, bearing 0), loca and glyf of the
// glyphs; post version 3 (no names) and no cmap unless added.
TestFont MakeFont(const std::vector<TestGlyph>& glyphs)
{
    TestFont font;
    Bytes head;
    PutU32(head, 0x10000);
    PutU32(head, 0x10000);
    PutU32(head, 0);
    PutU32(head, 0x5F0F3CF5);
    PutU16(head, 0);
    PutU16(head, 1000);  // unitsPerEm
    for (int i = 0; i < 4; ++i)
        PutU32(head, 0);
    // The font's bounding box, -10 -20 900 800, which must come out again as /FontBBox.
    PutU16(head, uint16_t(int16_t(-10)));
    PutU16(head, uint16_t(int16_t(-20)));
    PutU16(head, 900);
    PutU16(head, 800);
    PutU16(head, 0);
    PutU16(head, 8);
    PutU16(head, 2);
    PutU16(head, 1);  // long offsets
    PutU16(head, 0);
    font.tables["head"] = head;
    Bytes maxp;
    // This short form of the table is six bytes long, with the glyph count in bytes 4 and 5; the
    // test of glyphs past the metrics overwrites those two.
    PutU32(maxp, 0x5000);
    PutU16(maxp, uint16_t(glyphs.size()));
    font.tables["maxp"] = maxp;
    Bytes hhea;
    PutU32(hhea, 0x10000);
    PutU16(hhea, 800);
    PutU16(hhea, uint16_t(int16_t(-200)));
    for (int i = 0; i < 8; ++i)
        PutU16(hhea, 0);
    for (int i = 0; i < 4; ++i)
        PutU16(hhea, 0);
    PutU16(hhea, 0);
    // The number of whole metrics entries is the last field of the table. It equals the glyph
    // count here; a smaller number leaves later glyphs with a bearing only, or with nothing.
    PutU16(hhea, uint16_t(glyphs.size()));
    font.tables["hhea"] = hhea;
    Bytes hmtx;
    Bytes loca;
    Bytes glyf;
    for (const TestGlyph& g : glyphs) {
        PutU16(hmtx, 200);
        PutU16(hmtx, 0);
        // Each offset is noted before the glyph's bytes are added, and one more follows the loop,
        // since a glyph's length is the next offset minus its own. An empty glyph and a Square()
        // of 34 bytes give 0, 0, 34.
        PutU32(loca, uint32_t(glyf.size()));
        const Bytes data = EncodeGlyph(g);
        glyf.insert(glyf.end(), data.begin(), data.end());
    }
    PutU32(loca, uint32_t(glyf.size()));
    font.tables["hmtx"] = hmtx;
    font.tables["loca"] = loca;
    font.tables["glyf"] = glyf;
    Bytes post;
    PutU32(post, 0x30000);
    for (int i = 0; i < 7; ++i)
        PutU32(post, 0);
    font.tables["post"] = post;
    return font;
}

// A cmap with one subtable of the platform, encoding and body.
Bytes Cmap(uint16_t platform, uint16_t encoding, const Bytes& subtable)
{
    Bytes b;
    PutU16(b, 0);
    PutU16(b, 1);
    PutU16(b, platform);
    PutU16(b, encoding);
    // The subtable starts right after the 4-byte header and the single 8-byte record, at 12.
    PutU32(b, 12);
    b.insert(b.end(), subtable.begin(), subtable.end());
    return b;
}

Bytes Format0(const uint8_t map[256])
{
    Bytes b;
    PutU16(b, 0);
    // The length counts the 6-byte header and the 256 map bytes.
    PutU16(b, 262);
    PutU16(b, 0);
    b.insert(b.end(), map, map + 256);
    return b;
}

// Only the format number matters here: the 24 bytes are a 6-byte header and zeros, enough for the
// map to be recognised by its format.
Bytes Format4Stub()
{
    Bytes b;
    PutU16(b, 4);
    PutU16(b, 24);
    PutU16(b, 0);
    for (int i = 0; i < 9; ++i)
        PutU16(b, 0);
    return b;
}

// A post table of version 2 with the indexes and custom names.
Bytes Post2(const std::vector<uint16_t>& indexes, const std::vector<std::string>& names)
{
    Bytes b;
    PutU32(b, 0x20000);
    for (int i = 0; i < 7; ++i)
        PutU32(b, 0);
    PutU16(b, uint16_t(indexes.size()));
    // Indexes below 258 name glyphs of the standard Macintosh order; 258 is the first string of
    // `names`, 259 the second. Each string is stored behind one length byte, so a name can have at
    // most 255 characters.
    for (uint16_t i : indexes)
        PutU16(b, i);
    for (const std::string& n : names) {
        b.push_back(uint8_t(n.size()));
        b.insert(b.end(), n.begin(), n.end());
    }
    return b;
}

// The plain text of the eexec section of a written font.
std::string EexecPlain(const std::string& font)
{
    const std::string start = "currentfile eexec\n";
    size_t at = font.find(start);
    if (at == std::string::npos)
        return "";
    at += start.size();
    std::string plain;
    uint16_t key = 55665;
    // Takes two hexadecimal digits at a time and stops at the first pair that is not upper-case
    // hexadecimal, so the section must be one run without line breaks. A font with no eexec
    // section gives an empty string.
    for (; at + 1 < font.size(); at += 2) {
        const std::string pair = font.substr(at, 2);
        if (pair.find_first_not_of("0123456789ABCDEF") != std::string::npos)
            break;
        const uint8_t c = uint8_t(std::stoi(pair, nullptr, 16));
        plain.push_back(char(c ^ (key >> 8)));
        // The key moves on with the encrypted byte, not the plain one. From 55665 (0xD971) a first
        // pair 9E gives 0x9E ^ 0xD9 = 0x47, the letter G. The unsigned factors keep the product
        // within 32 bits before it is cut to 16.
        key = uint16_t((c + key) * 52845u + 22719u);
    }
    return plain;
}

// Counts by plain text search, so callers end a glyph name with a space: "/A " does not count a
// longer name that begins with A.
int CountOf(const std::string& text, const std::string& piece)
{
    int n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

TestGlyph Square()
{
    return TestGlyph{{3}, {true, true, true, true}, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {}};
}

// Runs the whole conversion in its required order: source, tables, output, writing. The word
// "refused" stands for tables that ReadTables() would not take, and tests compare against it.
std::string Convert(const TestFont& font)
{
    CTTtoT1 converter;
    converter.SetTableSource(font.Source());
    if (!converter.ReadTables())
        return "refused";
    std::string out;
    Type1Writer writer(&out);
    converter.SetOutputStream(&writer);
    converter.WriteType1Font();
    return out;
}

// A 'name' table of Macintosh Roman English records (id, text). A count of
// `extra` records more than it holds is damage: the list runs on into the
// texts and past the end of the table.
Bytes NameTable(const std::vector<std::pair<uint16_t, std::string>>& records, uint16_t extra = 0)
{
    Bytes b;
    PutU16(b, 0);
    PutU16(b, uint16_t(records.size() + extra));
    // The offset of the texts follows the records really written, whatever `extra` claims. Three
    // records put the texts at 6 + 36 = 42.
    PutU16(b, uint16_t(6 + 12 * records.size()));
    std::string texts;
    for (const auto& record : records) {
        PutU16(b, 1);
        PutU16(b, 0);
        PutU16(b, 0);
        PutU16(b, record.first);
        PutU16(b, uint16_t(record.second.size()));
        PutU16(b, uint16_t(texts.size()));
        texts += record.second;
    }
    b.insert(b.end(), texts.begin(), texts.end());
    return b;
}

// A glyph of packed points: a repeated flag, short
// deltas of both signs and coordinates kept the same as the point before.
Bytes PackedGlyph()
{
    Bytes b;
    PutU16(b, 1);  // one contour
    for (int i = 0; i < 4; ++i)
        PutU16(b, 0);
    PutU16(b, 3);  // end point
    PutU16(b, 2);  // two bytes of instructions
    // Two filler bytes that a reader has to skip; taking them for flags would shift everything
    // after them.
    b.push_back(0xAA);
    b.push_back(0xBB);
    // Point 0 at (0, 0): x and y the same; points 1, 2 from a repeated flag.
    b.push_back(0x01 | 0x10 | 0x20);
    b.push_back(0x01 | 0x02 | 0x10 | 0x08 | 0x20);  // x short positive, y same
    b.push_back(0);                                 // ... not repeated: point 1 only
    b.push_back(0x01 | 0x04 | 0x10 | 0x08 | 0x20);  // x same, y short positive
    b.push_back(1);                                 // ... for points 2 and 3
    // All x bytes come before the y bytes, and only point 1 has one; points 2 and 3 keep x 100.
    // The y bytes 90 and 10 add up, giving the points (0, 0), (100, 0), (100, 90) and (100, 100).
    b.push_back(100);                               // x of point 1: +100
    b.push_back(90);                                // y of point 2: +90
    b.push_back(10);                                // y of point 3: +10
    return b;
}

}  // namespace

TEST(TrueTypeToType1, PackedFlagsAndShortCoordinatesAreReadAndATruncatedGlyphDrawsNothing)
{
    TestFont font = MakeFont({TestGlyph{}, TestGlyph{}});
    const Bytes packed = PackedGlyph();
    font.tables["glyf"] = packed;
    Bytes loca;
    // Glyph 0 is empty and glyph 1 takes the whole of 'glyf', 24 bytes.
    for (uint32_t offset : {0u, 0u, uint32_t(packed.size())})
        PutU32(loca, offset);
    font.tables["loca"] = loca;
    uint8_t map[256] = {};
    map[65] = 1;
    font.tables["cmap"] = Cmap(1, 0, Format0(map));
    const auto charString = [](const TestFont& f) {
        CTTtoT1 converter;
        converter.SetTableSource(f.Source());
        EXPECT_TRUE(converter.ReadTables());
        std::string unused;
        Type1Writer writer(&unused);
        converter.SetOutputStream(&writer);
        writer.SetMode(Type1Writer::kCharString);
        converter.ConvertGlyph(1, nullptr);
        return DecryptCharString(writer.GetCharStringBuffer());
    };
    // (0, 0) (100, 0) (100, 90) (100, 100): a move, a horizontal line, two vertical ones.
    const std::vector<uint8_t> whole = {139, 247, 92, 13, 139, 4, 239, 6, 229, 7, 149, 7, 9};
    // Charstring numbers: a byte from 32 to 246 is itself minus 139, so 139 is 0 and 239 is 100. A
    // byte from 247 to 250 takes a second one: 247, 92 is 92 + 108 = 200. The lower bytes are
    // operators, such as 13 for hsbw and 9 for closepath.
    EXPECT_EQ(charString(font), whole);
    const std::vector<uint8_t> widthOnly = {139, 247, 92, 13};
    // Cuts the glyph at every length from 0 to one byte short. The width still comes out, because
    // it is read from 'hmtx', but no part of the outline may.
    for (size_t length = 0; length < packed.size(); ++length) {
        TestFont cut = font;
        Bytes& glyf = cut.tables["glyf"];
        glyf.resize(length);
        Bytes& cutLoca = cut.tables["loca"];
        // Keeps the first two offsets and ends glyph 1 at the cut, so 'loca' agrees with 'glyf'
        // and only the glyph's own data is too short.
        cutLoca.resize(8);
        PutU32(cutLoca, uint32_t(length));
        EXPECT_EQ(charString(cut), widthOnly) << length;
    }
}

TEST(TrueTypeToType1, TheFontNameNeedsANameTableReadWhole)
{
    const std::vector<std::pair<uint16_t, std::string>> records = {
        {6, "CambrelMusic"}, {5, "Version 1.0"}, {0, "Free"}};
    TestFont font = MakeFont({TestGlyph{}, Square()});
    uint8_t map[256] = {};
    map[65] = 1;
    font.tables["cmap"] = Cmap(1, 0, Format0(map));
    font.tables["name"] = NameTable(records);
    std::string out = Convert(font);
    // rfind with position 0 can match only at the start, so a result of 0 means that the text
    // begins with this line.
    EXPECT_EQ(out.rfind("%!FontType1-1.1: CambrelMusic Version 1.0\n", 0), 0u);
    EXPECT_NE(out.find("%%Copyright: Free\n"), std::string::npos);
    EXPECT_NE(out.find("\n/FontName /CambrelMusic def\n"), std::string::npos);
    // A count past the table's end: the records read still describe the
    // font, but a table that is not whole gives no font name.
    font.tables["name"] = NameTable(records, 3);
    // The table now claims six records, 6 + 72 = 78 bytes, but is only 42 + 27 = 69 bytes long.
    // The fourth record onwards is read out of the texts, and the last ends outside the table.
    out = Convert(font);
    EXPECT_EQ(out.rfind("%!FontType1-1.1: CambrelMusic Version 1.0\n", 0), 0u);
    EXPECT_NE(out.find("%%Copyright: Free\n"), std::string::npos);
    EXPECT_EQ(out.find("/FontName"), std::string::npos);
    CTTtoT1 named;
    named.SetTableSource(font.Source());
    std::string name;
    EXPECT_FALSE(named.GetPostScriptName(&name));
}

TEST(TrueTypeToType1, OnlyAWindowsUnicodeFormat4MapIsRefused)
{
    TestFont font = MakeFont({TestGlyph{}, Square()});
    font.tables["cmap"] = Cmap(3, 1, Format4Stub());
    EXPECT_EQ(Convert(font), "refused");
    // Without 'head' or 'cmap' nothing converts either.
    font.tables.erase("cmap");
    EXPECT_EQ(Convert(font), "refused");
    // With an all-zero map back in place the font converts again, so the refusal after erasing
    // 'head' is due to that table alone.
    uint8_t map[256] = {};
    font.tables["cmap"] = Cmap(1, 0, Format0(map));
    EXPECT_NE(Convert(font), "refused");
    font.tables.erase("head");
    EXPECT_EQ(Convert(font), "refused");
}

TEST(TrueTypeToType1, WithoutPostNamesGlyphsTakeTheMacintoshOrder)
{
    TestFont font = MakeFont({TestGlyph{}, Square()});
    uint8_t map[256] = {};
    font.tables["cmap"] = Cmap(1, 0, Format0(map));
    CTTtoT1 converter;
    converter.SetTableSource(font.Source());
    ASSERT_TRUE(converter.ReadTables());
    EXPECT_EQ(converter.GetGlyphName(0), ".notdef");
    EXPECT_EQ(converter.GetGlyphName(3), "space");
    EXPECT_EQ(converter.GetGlyphName(36), "A");
    EXPECT_EQ(converter.GetGlyphName(257), "dcroat");
    // The name depends on the glyph number alone: this font has two glyphs, yet 257, the last of
    // the Macintosh order, is named. The first number past it gives an empty name.
    EXPECT_EQ(converter.GetGlyphName(258), "");
}

TEST(TrueTypeToType1, PostNamesAndCodesOfGlyphs)
{
    TestFont font = MakeFont({TestGlyph{}, Square(), Square()});
    uint8_t map[256] = {};
    map[65] = 1;
    map[66] = 2;
    font.tables["cmap"] = Cmap(1, 0, Format0(map));
    font.tables["post"] = Post2({0, 258, 259}, {"note", "rest"});
    CTTtoT1 converter;
    converter.SetTableSource(font.Source());
    ASSERT_TRUE(converter.ReadTables());
    EXPECT_EQ(converter.GetGlyphName(1), "note");
    EXPECT_EQ(converter.GetGlyphName(2), "rest");
    // A glyph without an entry in 'post' gets an empty name, while a code outside the map falls
    // back to .notdef.
    EXPECT_EQ(converter.GetGlyphName(3), "");
    EXPECT_EQ(converter.GetCodeOfGlyph(2), 66);
    EXPECT_EQ(converter.GetCodeOfGlyph(0), 0);
    EXPECT_EQ(converter.GetGlyphNameOfCode(65), "note");
    EXPECT_EQ(converter.GetGlyphNameOfCode(300), ".notdef");
}

TEST(TrueTypeToType1, ACodeWithoutAMapTakesTheSingleByteEncodingName)
{
    TestFont font = MakeFont({TestGlyph{}});
    // A Macintosh map of a format this converter does not read: no map.
    Bytes other;
    PutU16(other, 2);
    PutU16(other, 6);
    PutU16(other, 0);
    font.tables["cmap"] = Cmap(1, 0, other);
    CTTtoT1 converter;
    converter.SetTableSource(font.Source());
    ASSERT_TRUE(converter.ReadTables());
    struct Case {
        int32_t code;
        const char* name;
    };
    // The expected names are not plain Latin-1: 233 and 255 agree with it, but 157, 173 and 176
    // are dotlessi, guilsinglright and ring. Codes without a name, such as 31, 128 and 160, give
    // .notdef.
    const Case cases[] = {{233, "eacute"}, {65, "A"}, {128, ".notdef"}, {157, "dotlessi"}, {173, "guilsinglright"},
                          {176, "ring"},   {160, ".notdef"}, {31, ".notdef"}, {255, "ydieresis"}};
    for (const Case& c : cases)
        EXPECT_EQ(converter.GetGlyphNameOfCode(c.code), c.name) << c.code;
}

TEST(TrueTypeToType1, AContourStartingAndEndingOffCurveClosesThroughTheirMidpoint)
{
    // The first on-curve point is number 1, so drawing starts at (100, 100). Both off-curve
    // neighbours, (0, 0) and (0, 100), lie across the contour's end, and the implied on-curve
    // point between them is (0, 50).
    const TestGlyph glyph{{3}, {false, true, true, false}, {{0, 100}, {100, 100}, {100, 0}, {0, 0}}, {}};
    TestFont font = MakeFont({TestGlyph{}, glyph});
    uint8_t map[256] = {};
    font.tables["cmap"] = Cmap(1, 0, Format0(map));
    CTTtoT1 converter;
    converter.SetTableSource(font.Source());
    ASSERT_TRUE(converter.ReadTables());
    std::string unused;
    Type1Writer writer(&unused);
    converter.SetOutputStream(&writer);
    writer.SetMode(Type1Writer::kCharString);
    converter.ConvertGlyph(1, nullptr);
    // Each quadratic curve becomes a cubic whose controls lie two thirds of the way to the
    // off-curve point. From (100, 0) by (0, 0) to (0, 50) the steps are -66.7, -33.3, 16.7 and
    // 33.3, written without their fractions as -66, -33, 16 and 33.
    const std::vector<uint8_t> expected = {
        139, 247, 92, 13,         // hsbw 0 200
        239, 239, 21,             // rmoveto to (100, 100)
        39, 7,                    // vlineto -100
        73, 106, 155, 172, 31,    // hvcurveto to the midpoint (0, 50)
        172, 172, 155, 205, 30,   // vhcurveto on to (100, 100)
        9,                        // closepath
    };
    EXPECT_EQ(DecryptCharString(writer.GetCharStringBuffer()), expected);
}

TEST(TrueTypeToType1, GlyphZeroOfAnotherNameIsWrittenTwice)
{
    TestFont font = MakeFont({Square(), Square()});
    uint8_t map[256] = {};
    map[32] = 0;
    map[65] = 1;
    font.tables["cmap"] = Cmap(1, 0, Format0(map));
    // Glyph 0 is named "space" here, so it is written under that name and once more as /.notdef.
    // With "A" that makes three entries, which is also the glyph count plus one given to the
    // dictionary.
    font.tables["post"] = Post2({3, 36}, {});
    const std::string plain = EexecPlain(Convert(font));
    EXPECT_EQ(CountOf(plain, "/.notdef "), 1);
    EXPECT_EQ(CountOf(plain, "/space "), 1);
    EXPECT_EQ(CountOf(plain, "/A "), 1);
    EXPECT_NE(plain.find("2 index /CharStrings 3 dict dup begin\n"), std::string::npos);
}

TEST(TrueTypeToType1, ANotdefIsWrittenEvenWhenNoCodeReachesGlyphZero)
{
    TestFont font = MakeFont({Square(), Square()});
    uint8_t map[256];
    // Every code leads to glyph 1, which the Macintosh order calls .null, so glyph 0 can only be
    // written because /.notdef is always needed.
    std::memset(map, 1, sizeof map);
    font.tables["cmap"] = Cmap(1, 0, Format0(map));
    const std::string plain = EexecPlain(Convert(font));
    EXPECT_EQ(CountOf(plain, "/.notdef "), 1);
    EXPECT_EQ(CountOf(plain, "/.null "), 1);
}

TEST(TrueTypeToType1, SelfReferringAndOutOfRangeComponentsEnd)
{
    Bytes parts;
    PutU16(parts, 0x0002 | 0x0020);  // byte offsets, more follow
    // The compound is glyph 1, so its first part would draw itself without end if followed. The
    // second part names glyph 40 in a font of two. Both must be passed over and the font still
    // finished.
    PutU16(parts, 1);                // itself
    parts.push_back(5);
    parts.push_back(6);
    PutU16(parts, 0x0002);
    PutU16(parts, 40);  // past the glyph count
    parts.push_back(0);
    parts.push_back(0);
    TestGlyph compound;
    compound.compound = parts;
    TestFont font = MakeFont({TestGlyph{}, compound});
    uint8_t map[256] = {};
    map[65] = 1;
    font.tables["cmap"] = Cmap(1, 0, Format0(map));
    const std::string plain = EexecPlain(Convert(font));
    EXPECT_EQ(CountOf(plain, "/.null "), 1);
    EXPECT_NE(plain.find("mark currentfile closefile\n"), std::string::npos);
}

TEST(TrueTypeToType1, DamagedLocaAndPostStayInsideTheirTables)
{
    TestFont font = MakeFont({TestGlyph{}, Square()});
    uint8_t map[256] = {};
    map[65] = 1;
    font.tables["cmap"] = Cmap(1, 0, Format0(map));
    // The last offset points far past 'glyf'; post names run past the end.
    Bytes& loca = font.tables["loca"];
    // The last offset is 34, or 0x22. Setting the byte above it makes 0x7F22, that is 32546, in a
    // table of 34 bytes.
    loca[loca.size() - 2] = 0x7F;
    // Index 300 asks for custom string 42 where there is only one, and that one is cut to 16
    // characters while its length byte still says 21.
    Bytes post = Post2({0, 300}, {"averyveryverylongname"});
    post.resize(post.size() - 5);
    font.tables["post"] = post;
    const std::string out = Convert(font);
    ASSERT_NE(out, "refused");
    EXPECT_NE(out.find("cleartomark\n"), std::string::npos);
}

TEST(TrueTypeToType1, TheClearPartDescribesTheFont)
{
    TestFont font = MakeFont({TestGlyph{}, Square()});
    uint8_t map[256] = {};
    map[65] = 1;
    font.tables["cmap"] = Cmap(1, 0, Format0(map));
    const std::string out = Convert(font);
    EXPECT_NE(out.find("11 dict begin\n/FontInfo 5 dict dup begin\n"), std::string::npos);
    // The scale is one over the 1000 units per em set in MakeFont().
    EXPECT_NE(out.find("/FontMatrix [0.001 0 0 0.001 0 0] def\n"), std::string::npos);
    EXPECT_NE(out.find("dup 65 /.null put\n"), std::string::npos);
    EXPECT_NE(out.find("/FontBBox {-10 -20 900 800} def\ncurrentdict end\ncurrentfile eexec\n"), std::string::npos);
    EXPECT_EQ(out.find("/FontName"), std::string::npos);  // no 'name' table
    // 525 is 512 zeros plus the 13 characters of the closing line with its two line breaks.
    EXPECT_EQ(out.substr(out.size() - 525), std::string(512, '0') + "\ncleartomark\n");
}

TEST(TrueTypeToType1, TheMusicFontConvertsWhole)
{
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    LOGFONTA logFont{};
    logFont.lfHeight = -24;
    std::strcpy(logFont.lfFaceName, "Cambrel");
    HFONT font = CreateFontIndirectA(&logFont);
    HGDIOBJ previous = SelectObject(dc, font);
    char face[LF_FACESIZE] = {};
    // GDI selects a substitute when a face is not installed. Asking which face was really selected
    // keeps the test from converting another font unnoticed.
    GetTextFaceA(dc, sizeof face, face);
    ASSERT_STREQ(face, "Cambrel");
    CTTtoT1 converter;
    // Here the tables come from the font selected into the device context, so it stays selected
    // until the conversion is done.
    converter.SetDeviceContext(dc);
    std::string name;
    EXPECT_TRUE(converter.GetPostScriptName(&name));
    ASSERT_TRUE(converter.ReadTables());
    std::string out;
    Type1Writer writer(&out);
    converter.SetOutputStream(&writer);
    converter.WriteType1Font();
    EXPECT_EQ(out.rfind("%!FontType1-1.1: " + name + " ", 0), 0u);
    EXPECT_NE(out.find("/FontName /" + name + " def\n"), std::string::npos);
    const std::string plain = EexecPlain(out);
    // The encrypted part opens with four filler characters, which a Type 1 reader throws away
    // before the dictionary text.
    EXPECT_EQ(plain.rfind("GGGGdup /Private 6 dict dup begin\n", 0), 0u);
    EXPECT_EQ(CountOf(plain, "/.notdef "), 1);
    EXPECT_GT(CountOf(plain, " RD "), 10);
    EXPECT_NE(plain.find("dup /FontName get exch definefont pop\nmark currentfile closefile\n"), std::string::npos);
    // The earlier font is selected back first, so that the new one is no longer in use by the
    // device when it is deleted.
    SelectObject(dc, previous);
    DeleteObject(font);
    DeleteDC(dc);
}

TEST(TrueTypeToType1, CompoundPartsAreDrawnAtTheirOffsetsAndPointMatchedPartsKeepThePrevious)
{
    Bytes parts;
    PutU16(parts, 0x0001 | 0x0002 | 0x0020);  // word offsets, more follow
    PutU16(parts, 1);
    PutU16(parts, 300);
    PutU16(parts, 0);
    // With bit 0x0002 clear the two arguments are point numbers rather than an offset, so the part
    // is drawn at (300, 0) like the one before it.
    PutU16(parts, 0x0000);  // point matching: the previous offset stays
    PutU16(parts, 1);
    parts.push_back(0);
    parts.push_back(0);
    TestGlyph compound;
    compound.compound = parts;
    TestFont font = MakeFont({TestGlyph{}, Square(), compound});
    uint8_t map[256] = {};
    font.tables["cmap"] = Cmap(1, 0, Format0(map));
    CTTtoT1 converter;
    converter.SetTableSource(font.Source());
    ASSERT_TRUE(converter.ReadTables());
    std::string unused;
    Type1Writer writer(&unused);
    converter.SetOutputStream(&writer);
    writer.SetMode(Type1Writer::kCharString);
    converter.ConvertGlyph(2, nullptr);
    // closepath does not move the current point: after the first square it is still at (300, 100),
    // the last corner, so the second square begins with a move of -100 upwards, not with another
    // 300 across.
    const std::vector<uint8_t> expected = {
        139, 247, 92, 13,                           // hsbw 0 200
        247, 192, 22,                               // hmoveto 300
        239, 6, 239, 7, 39, 6, 9,                   // the square at (300, 0)
        39, 4,                                      // vmoveto -100 back to its start
        239, 6, 239, 7, 39, 6, 9,                   // the square again at the same offset
    };
    EXPECT_EQ(DecryptCharString(writer.GetCharStringBuffer()), expected);
}

TEST(TrueTypeToType1, AContourCountTheGlyphCannotHoldDrawsOnlyTheWidth)
{
    // 30,000 contours claimed by a glyph of a few bytes.
    TestGlyph damaged = Square();
    TestFont font = MakeFont({TestGlyph{}, damaged, Square()});
    Bytes& glyf = font.tables["glyf"];
    // Glyph 0 is empty, so glyph 1 begins at byte 0 of 'glyf' and its contour count is the first
    // two bytes; 0x7530 is 30,000.
    glyf[0] = 0x75;
    glyf[1] = 0x30;
    uint8_t map[256] = {};
    map[65] = 1;
    font.tables["cmap"] = Cmap(1, 0, Format0(map));
    CTTtoT1 converter;
    converter.SetTableSource(font.Source());
    ASSERT_TRUE(converter.ReadTables());
    std::string unused;
    Type1Writer writer(&unused);
    converter.SetOutputStream(&writer);
    writer.SetMode(Type1Writer::kCharString);
    converter.ConvertGlyph(1, nullptr);
    EXPECT_EQ(DecryptCharString(writer.GetCharStringBuffer()), (std::vector<uint8_t>{139, 247, 92, 13}));
    // The glyph after it is whole.
    writer.SetMode(Type1Writer::kCharString);
    // The result holds the second glyph alone, so choosing the charstring mode again has started a
    // new buffer.
    converter.ConvertGlyph(2, nullptr);
    const std::vector<uint8_t> square = {139, 247, 92, 13, 139, 4, 239, 6, 239, 7, 39, 6, 9};
    EXPECT_EQ(DecryptCharString(writer.GetCharStringBuffer()), square);
    const std::string plain = EexecPlain(Convert(font));
    EXPECT_EQ(CountOf(plain, "/.null "), 1);
    EXPECT_NE(plain.find("mark currentfile closefile\n"), std::string::npos);
}

TEST(TrueTypeToType1, GlyphsPastTheMetricsTableHaveNoWidth)
{
    TestFont font = MakeFont({TestGlyph{}, Square(), Square()});
    // The font claims every glyph number; its metrics reach glyph 1 only:
    // one whole entry, then the bearing of glyph 1.
    Bytes& maxp = font.tables["maxp"];
    maxp[4] = 0xFF;
    maxp[5] = 0xFF;
    Bytes& hhea = font.tables["hhea"];
    // One whole entry: glyph 0 gets advance 300 and bearing 5. Glyph 1 finds only its bearing 7
    // and repeats the last advance; glyph 2 finds nothing.
    hhea[hhea.size() - 2] = 0;
    hhea[hhea.size() - 1] = 1;
    Bytes hmtx;
    PutU16(hmtx, 300);
    PutU16(hmtx, 5);
    PutU16(hmtx, 7);
    font.tables["hmtx"] = hmtx;
    uint8_t map[256] = {};
    map[65] = 1;
    font.tables["cmap"] = Cmap(1, 0, Format0(map));
    CTTtoT1 converter;
    converter.SetTableSource(font.Source());
    ASSERT_TRUE(converter.ReadTables());
    EXPECT_EQ(converter.GetGlyphCount(), 65535);
    std::string unused;
    Type1Writer writer(&unused);
    converter.SetOutputStream(&writer);
    const auto hsbw = [&](uint16_t glyph) {
        writer.SetMode(Type1Writer::kCharString);
        converter.ConvertGlyph(glyph, nullptr);
        const std::vector<uint8_t> plain = DecryptCharString(writer.GetCharStringBuffer());
        // The first four bytes hold the bearing, a two-byte advance and the hsbw operator; a
        // shorter charstring is returned as it is.
        return std::vector<uint8_t>(plain.begin(), plain.begin() + std::min<long>(long(plain.size()), 4));
    };
    EXPECT_EQ(hsbw(0), (std::vector<uint8_t>{144, 247, 192, 13}));  // bearing 5, advance 300
    EXPECT_EQ(hsbw(1), (std::vector<uint8_t>{146, 247, 192, 13}));  // bearing 7, the last advance
    EXPECT_EQ(hsbw(2), (std::vector<uint8_t>{139, 139, 13, 139}));  // none: 0 and 0, then its outline
}

TEST(TrueTypeToType1, WithoutAMapOnlyTheFirst256GlyphsAreWritten)
{
    std::vector<TestGlyph> glyphs(300, Square());
    TestFont font = MakeFont(glyphs);
    // Platform 7 is none that the converter looks for, so the font counts as having no map. The
    // temporary vector lives until the end of this statement, long enough for Format0() to copy
    // it.
    font.tables["cmap"] = Cmap(7, 7, Format0(std::vector<uint8_t>(256, 0).data()));
    const std::string plain = EexecPlain(Convert(font));
    // Names from the Macintosh order: glyphs 0 to 255 (each name once).
    EXPECT_EQ(CountOf(plain, " RD "), 256);
    EXPECT_EQ(CountOf(plain, "/.notdef "), 1);
    EXPECT_EQ(CountOf(plain, "/Ccaron "), 1);  // glyph 255
    EXPECT_EQ(CountOf(plain, "/ccaron "), 0);  // glyph 256
    // The dictionary is sized for all 300 glyphs and one more, although only 256 are written.
    EXPECT_NE(plain.find("2 index /CharStrings 301 dict dup begin\n"), std::string::npos);
}

TEST(TrueTypeToType1, AMapReachesItsGlyphsInGlyphOrder)
{
    std::vector<TestGlyph> glyphs(300, Square());
    TestFont font = MakeFont(glyphs);
    uint8_t map[256] = {};
    // Two codes share glyph 200, which is written once. With glyph 0 for /.notdef that leaves
    // glyphs 0, 7, 200 and 255, four in all.
    map[65] = 200;
    map[66] = 7;
    map[67] = 200;
    map[68] = 255;
    font.tables["cmap"] = Cmap(1, 0, Format0(map));
    const std::string plain = EexecPlain(Convert(font));
    EXPECT_EQ(CountOf(plain, " RD "), 4);
    const size_t notdef = plain.find("/.notdef ");
    const size_t seven = plain.find("/dollar ");
    const size_t twoHundred = plain.find("/Ecircumflex ");
    const size_t last = plain.find("/Ccaron ");
    // npos is the largest size_t, so once the last name is known to be found, the rising order
    // below also proves that the other three were.
    ASSERT_NE(last, std::string::npos);
    EXPECT_LT(notdef, seven);
    EXPECT_LT(seven, twoHundred);
    EXPECT_LT(twoHundred, last);
}

}  // namespace ttto_t1_test
