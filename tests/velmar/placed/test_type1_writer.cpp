// The Type 1 encoder: charstring numbers, the two encryptions and the
// definition of a glyph.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "support/charstring_cipher.h"
#include "velmar/placed/type1_writer.h"
#include "velmar/util/velmarfile.h"

namespace type1_writer_test {

namespace {

// The plain bytes of a number, through the charstring buffer.
std::vector<uint8_t> NumberBytes(int16_t value)
{
    // The constructor needs a destination, but in charstring mode the bytes gather in the writer's
    // own buffer, which is what gets decrypted here.
    std::string unused;
    Type1Writer writer(&unused);
    writer.SetMode(Type1Writer::kCharString);
    writer.PutNumber(value);
    return DecryptCharString(writer.GetCharStringBuffer());
}

// Hex text back to the bytes, then the eexec decryption (key 55665).
std::vector<uint8_t> DecryptEexecHex(const std::string& hex)
{
    std::vector<uint8_t> plain;
    uint16_t key = 55665;
    // Two hex digits make one byte; a lone last digit is dropped.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        const uint8_t c = uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16));
        plain.push_back(uint8_t(c ^ (key >> 8)));
        // The next key depends on the cipher byte, not the plain one, so one wrong byte also
        // upsets what follows. The unsigned factors matter: the product can pass the range of a
        // signed int, and the cast then keeps its low 16 bits.
        key = uint16_t((c + key) * 52845u + 22719u);
    }
    return plain;
}

int CountOf(const std::string& text, const std::string& piece)
{
    int n = 0;
    // The search resumes one character after each hit, so overlapping matches count too.
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

struct NumberCase {
    int16_t value;
    std::vector<uint8_t> bytes;
};

}  // namespace

TEST(Type1Writer, NumbersTakeTheirShortestForm)
{
    // The cases sit on both sides of each change of form. One byte holds -107 to 107 as value +
    // 139. Two bytes reach 1131 either way: 1131 - 108 = 1023, which is 3 * 256 + 255, giving 247
    // + 3 and 255. Beyond that comes 255 and a big-endian 32-bit value, so 1132 ends in 4, 108 (4
    // * 256 + 108).
    const NumberCase cases[] = {
        {0, {139}},
        {107, {246}},
        {-107, {32}},
        {108, {247, 0}},
        {1131, {250, 255}},
        {-108, {251, 0}},
        {-1131, {254, 255}},
        {1132, {255, 0, 0, 4, 108}},
        {-1132, {255, 255, 255, 251, 148}},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(NumberBytes(c.value), c.bytes) << c.value;
}

TEST(Type1Writer, TheSixteenBitExtremesTakeTheFiveByteFormRatherThanVanish)
{
    EXPECT_EQ(NumberBytes(32767), (std::vector<uint8_t>{255, 0, 0, 0x7F, 0xFF}));
    EXPECT_EQ(NumberBytes(-32767), (std::vector<uint8_t>{255, 0xFF, 0xFF, 0x80, 0x01}));
    // -32768 has no positive counterpart in 16 bits, so a range test that negates the value in
    // that width would miss it.
    EXPECT_EQ(NumberBytes(-32768), (std::vector<uint8_t>{255, 0xFF, 0xFF, 0x80, 0x00}));
}

TEST(Type1Writer, RealNumbersAreTruncatedTowardZero)
{
    std::string unused;
    Type1Writer writer(&unused);
    writer.SetMode(Type1Writer::kCharString);
    writer.PutNumberReal(2.9);
    writer.PutNumberReal(-2.9);
    // 2 + 139 = 141 and -2 + 139 = 137; rounding to nearest would give 142 and 136 instead.
    EXPECT_EQ(DecryptCharString(writer.GetCharStringBuffer()), (std::vector<uint8_t>{141, 137}));
}

TEST(Type1Writer, ARealTakesTheFormOfItsTruncationAtEveryRangeEdge)
{
    // EncodeReal must agree with RealToNumber followed by EncodeNumber. The listed values cover
    // the edges of each form, the 16-bit limits, a value that wraps, and inputs that are not
    // finite.
    std::vector<double> values = {-0.0,
                                  0.5,
                                  -0.5,
                                  107.99,
                                  108.0,
                                  -107.99,
                                  -108.0,
                                  1131.99,
                                  1132.0,
                                  -1131.99,
                                  -1132.0,
                                  32767.5,
                                  -32768.5,
                                  70000.25,
                                  std::numeric_limits<double>::quiet_NaN(),
                                  -std::numeric_limits<double>::infinity()};
    // A step of 0.25 is exact in binary, so the sum never drifts and the loop lands on each whole
    // number and on the fractions around it.
    for (double v = -1200.0; v <= 1200.0; v += 0.25)
        values.push_back(v);
    for (const double value : values) {
        uint8_t real[5] = {};
        uint8_t number[5] = {};
        // The encoder returns the position after its last byte, so the difference is the length.
        // Five bytes is the longest form.
        const size_t realLength = size_t(Type1Writer::EncodeReal(value, real) - real);
        const size_t numberLength =
            size_t(Type1Writer::EncodeNumber(Type1Writer::RealToNumber(value), number) - number);
        // The lengths must match before the contents are compared, so a mismatch ends the test
        // here.
        ASSERT_EQ(realLength, numberLength) << value;
        EXPECT_EQ(std::vector<uint8_t>(real, real + realLength), std::vector<uint8_t>(number, number + numberLength))
            << value;
    }
}

TEST(Type1Writer, PlainModeWritesBytesUnchanged)
{
    std::string out;
    Type1Writer writer(&out);
    writer.PutText("abc");
    writer.PutText("xyz", 2);
    EXPECT_EQ(out, "abcxy");
}

TEST(Type1Writer, TheFirstEexecByteZeroIsD9)
{
    std::string out;
    Type1Writer writer(&out);
    writer.SetMode(Type1Writer::kEexec);
    writer.PutByte(0);
    // The starting key 55665 is 0xD971, and a zero byte XORed with its high byte is D9, written as
    // two uppercase hex digits.
    EXPECT_EQ(out, "D9");
}

TEST(Type1Writer, EexecTextDecryptsBackToThePlainText)
{
    std::string out;
    Type1Writer writer(&out);
    writer.SetMode(Type1Writer::kEexec);
    writer.PutText("GGGGdup /Private");
    // Sixteen characters become 32 hex digits, with no line breaks added.
    ASSERT_EQ(out.size(), 32u);
    EXPECT_EQ(out.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    const std::vector<uint8_t> plain = DecryptEexecHex(out);
    EXPECT_EQ(std::string(plain.begin(), plain.end()), "GGGGdup /Private");
}

TEST(Type1Writer, ACharStringIsOneDefinitionWithItsLength)
{
    std::string out;
    Type1Writer writer(&out);
    writer.SetMode(Type1Writer::kEexec);
    writer.SetMode(Type1Writer::kCharString);
    writer.PutText("9603");
    writer.PutByte(14);
    ASSERT_EQ(writer.GetCharStringBuffer().size(), 5u);
    // The buffer is copied before WriteCharString, so that its encrypted bytes can be compared
    // with those found in the output.
    const std::vector<uint8_t> cipher = writer.GetCharStringBuffer();
    writer.WriteCharString("A");
    EXPECT_EQ(writer.GetMode(), Type1Writer::kEexec);
    // The glyph's bytes are encrypted twice: undoing the eexec layer bares the name, the length
    // and the still encrypted charstring, which then needs its own decryption.
    const std::vector<uint8_t> plain = DecryptEexecHex(out);
    const std::string head = "/A  5 RD ";
    // The 5 is the charstring's length and the 4 is the length of the closing " ND\n".
    ASSERT_EQ(plain.size(), head.size() + 5 + 4);
    EXPECT_EQ(std::string(plain.begin(), plain.begin() + long(head.size())), head);
    EXPECT_EQ(std::vector<uint8_t>(plain.begin() + long(head.size()), plain.begin() + long(head.size()) + 5), cipher);
    EXPECT_EQ(std::string(plain.end() - 4, plain.end()), " ND\n");
    EXPECT_EQ(DecryptCharString(cipher), (std::vector<uint8_t>{'9', '6', '0', '3', 14}));
}

TEST(Type1Writer, ALongCharStringGetsItsWholeLength)
{
    std::string out;
    Type1Writer writer(&out);
    // Eexec mode is never set here, yet the definition decrypts from the starting eexec key, so
    // WriteCharString itself goes over to that encryption.
    writer.SetMode(Type1Writer::kCharString);
    for (int i = 0; i < 12345; ++i)
        writer.PutByte(uint8_t(i));
    writer.WriteCharString("big");
    const std::vector<uint8_t> plain = DecryptEexecHex(out);
    // The length must appear with all five digits; a number cut short would make a reader of the
    // font lose its place in the binary bytes.
    EXPECT_EQ(std::string(plain.begin(), plain.begin() + 15), "/big  12345 RD ");
}

TEST(Type1Writer, SettingCharStringModeStartsAFreshCharString)
{
    std::string out;
    Type1Writer writer(&out);
    writer.SetMode(Type1Writer::kCharString);
    writer.PutByte(1);
    const std::vector<uint8_t> first = writer.GetCharStringBuffer();
    writer.PutByte(2);
    // Setting the mode again must both empty the buffer and restart the key. With the old key
    // running on, the same byte 1 would encrypt differently.
    writer.SetMode(Type1Writer::kCharString);
    writer.PutByte(1);
    EXPECT_EQ(writer.GetCharStringBuffer(), first);
}

TEST(Type1Writer, ACharStringAskedForMidwayIsWrittenWithEachByteEncryptedOnce)
{
    // Builds the same program with or without a look at the buffer after 11 of its 17 bytes. The
    // look must neither encrypt those bytes again nor disturb the key for the six that follow.
    const auto program = [](bool askMidway) {
        std::string out;
        Type1Writer writer(&out);
        writer.SetMode(Type1Writer::kEexec);
        writer.PutText("GGGG");
        writer.SetMode(Type1Writer::kCharString);
        for (int i = 0; i < 11; ++i)
            writer.PutByte(uint8_t(3 * i));
        if (askMidway)
            EXPECT_EQ(writer.GetCharStringBuffer().size(), 11u);
        for (int i = 0; i < 6; ++i)
            writer.PutByte(uint8_t(200 + i));
        writer.WriteCharString("m");
        writer.PutText(" more");
        return out;
    };
    const std::string whole = program(false);
    EXPECT_EQ(program(true), whole);
    const std::vector<uint8_t> plain = DecryptEexecHex(whole);
    const std::string head = "GGGG/m  17 RD ";
    // 17 charstring bytes, 4 for " ND\n" and 5 for " more", which shows that eexec text carries on
    // after the definition.
    ASSERT_EQ(plain.size(), head.size() + 17 + 4 + 5);
    std::vector<uint8_t> expected;
    for (int i = 0; i < 11; ++i)
        expected.push_back(uint8_t(3 * i));
    for (int i = 0; i < 6; ++i)
        expected.push_back(uint8_t(200 + i));
    const std::vector<uint8_t> cipher(plain.begin() + long(head.size()), plain.begin() + long(head.size()) + 17);
    EXPECT_EQ(DecryptCharString(cipher), expected);
    EXPECT_EQ(std::string(plain.end() - 9, plain.end()), " ND\n more");
}

TEST(Type1Writer, WritesIntoTheOutputFile)
{
    VELMARFILE file;
    ASSERT_EQ(file.CreateTempFile(), 0);
    ASSERT_EQ(file.Open(kFileOpenWrite), 0);
    {
        // The block ends the writer's life before the file is closed and read back.
        Type1Writer writer(&file);
        writer.PutText("%!\n");
        writer.SetMode(Type1Writer::kEexec);
        writer.PutByte(0);
    }
    file.Close();
    // Binary mode keeps the newline from being translated, so the bytes compare exactly.
    std::ifstream in(file.GetPath(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "%!\nD9");
    file.Delete();
}

TEST(Type1Writer, RealNumbersWrapAsSixteenBitsAtAnySize)
{
    std::string unused;
    Type1Writer writer(&unused);
    writer.SetMode(Type1Writer::kCharString);
    // The fraction is dropped first and the rest is taken modulo 65536: 65541 becomes 5, written
    // as 144. Converting an out-of-range double straight to an integer type is undefined in C++,
    // so the wrap has to be worked out another way.
    writer.PutNumberReal(65536.0 + 5.7);  // 5
    writer.PutNumberReal(-65537.2);       // -1
    // 40000 - 65536 = -25536, whose low 16 bits are 0x9C40, with FF FF before them as the sign.
    writer.PutNumberReal(40000.0);        // -25536, the five-byte form
    // Beyond every whole number a double holds exactly, the wrap is kept.
    writer.PutNumberReal(9007199254740994.0);   // 2^53 + 2: 2
    writer.PutNumberReal(-9007199254740994.0);  // -2
    writer.PutNumberReal(std::numeric_limits<double>::infinity());  // 0
    const std::vector<uint8_t> expected = {144, 138, 255, 0xFF, 0xFF, 0x9C, 0x40, 141, 137, 139};
    EXPECT_EQ(DecryptCharString(writer.GetCharStringBuffer()), expected);
}

TEST(Type1Writer, EexecTextAndSingleBytesRunOnOneKey)
{
    // The key must run on across calls: text written in pieces has to match the same text written
    // byte by byte. A key restarted or kept apart for either kind of write would change the digits
    // after the first switch.
    std::string byBytes;
    {
        Type1Writer writer(&byBytes);
        writer.SetMode(Type1Writer::kEexec);
        for (const char c : std::string("dup /Private 6 dict"))
            writer.PutByte(uint8_t(c));
    }
    std::string mixed;
    {
        Type1Writer writer(&mixed);
        writer.SetMode(Type1Writer::kEexec);
        writer.PutText("dup ");
        writer.PutByte('/');
        // The length of 13 stops after "Private 6 dic", and the single byte further down supplies
        // the final t.
        writer.PutText("Private 6 dictionary", 13);
        writer.PutText("");
        writer.PutByte('t');
    }
    EXPECT_EQ(mixed, byBytes);
    EXPECT_EQ(mixed.size(), 38u);
}

TEST(Type1Writer, AFileAndAStringGetTheSameProgram)
{
    // Every mode and every kind of write, once into each output.
    const auto write = [](Type1Writer& writer) {
        writer.PutText("%!FontType1\n");
        writer.PutByte('x');
        writer.SetMode(Type1Writer::kEexec);
        writer.PutText("GGGG");
        writer.PutByte('\n');
        for (int glyph = 0; glyph < 3; ++glyph) {
            writer.SetMode(Type1Writer::kCharString);
            writer.PutText("9603");
            // The values -1200, -1100 and -1000 use both the five-byte and the two-byte form.
            writer.PutNumber(int16_t(100 * glyph - 1200));
            writer.PutNumberReal(77.5 * glyph);
            writer.PutByte(14);
            writer.WriteCharString(glyph == 1 ? "" : "g");
        }
        writer.PutText("end\n");
        // Back in plain mode, the trailer must come out as readable text and not as hex.
        writer.SetMode(Type1Writer::kPlain);
        writer.PutText("0000\ncleartomark\n");
    };
    std::string inString;
    {
        Type1Writer writer(&inString);
        write(writer);
    }
    VELMARFILE file;
    ASSERT_EQ(file.CreateTempFile(), 0);
    ASSERT_EQ(file.Open(kFileOpenWrite), 0);
    {
        Type1Writer writer(&file);
        write(writer);
    }
    // Closing comes before reading, so that the whole output is on disk when it is compared.
    file.Close();
    std::ifstream in(file.GetPath(), std::ios::binary);
    const std::string inFile((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    file.Delete();
    EXPECT_EQ(inString, inFile);
    ASSERT_GT(inString.size(), 12u);
    EXPECT_EQ(inString.substr(0, 13), "%!FontType1\nx");
    const std::string tail = "0000\ncleartomark\n";
    EXPECT_EQ(inString.substr(inString.size() - tail.size()), tail);
    // The first 13 characters are the 12 of the header line and the x. Without them and the
    // trailer, only the eexec digits remain, which decrypt as one run from the starting key.
    const std::string hex = inString.substr(13, inString.size() - 13 - tail.size());
    const std::vector<uint8_t> plain = DecryptEexecHex(hex);
    const std::string text(plain.begin(), plain.end());
    EXPECT_EQ(text.substr(0, 5), "GGGG\n");
    // One " RD " for each of the three glyphs shows that every definition was written under the
    // one continuing eexec key.
    EXPECT_EQ(CountOf(text, " RD "), 3);
    EXPECT_EQ(text.substr(text.size() - 4), "end\n");
}

}  // namespace type1_writer_test
