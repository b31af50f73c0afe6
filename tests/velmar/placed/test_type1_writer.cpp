// The Type 1 encoder: charstring numbers, the two encryptions and the
// definition of a glyph.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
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
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        const uint8_t c = uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16));
        plain.push_back(uint8_t(c ^ (key >> 8)));
        key = uint16_t((c + key) * 52845u + 22719u);
    }
    return plain;
}

struct NumberCase {
    int16_t value;
    std::vector<uint8_t> bytes;
};

}  // namespace

TEST(Type1Writer, NumbersTakeTheirShortestForm)
{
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
    EXPECT_EQ(NumberBytes(-32768), (std::vector<uint8_t>{255, 0xFF, 0xFF, 0x80, 0x00}));
}

TEST(Type1Writer, RealNumbersAreTruncatedTowardZero)
{
    std::string unused;
    Type1Writer writer(&unused);
    writer.SetMode(Type1Writer::kCharString);
    writer.PutNumberReal(2.9);
    writer.PutNumberReal(-2.9);
    EXPECT_EQ(DecryptCharString(writer.GetCharStringBuffer()), (std::vector<uint8_t>{141, 137}));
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
    EXPECT_EQ(out, "D9");
}

TEST(Type1Writer, EexecTextDecryptsBackToThePlainText)
{
    std::string out;
    Type1Writer writer(&out);
    writer.SetMode(Type1Writer::kEexec);
    writer.PutText("GGGGdup /Private");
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
    const std::vector<uint8_t> cipher = writer.GetCharStringBuffer();
    writer.WriteCharString("A");
    EXPECT_EQ(writer.GetMode(), Type1Writer::kEexec);
    const std::vector<uint8_t> plain = DecryptEexecHex(out);
    const std::string head = "/A  5 RD ";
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
    writer.SetMode(Type1Writer::kCharString);
    for (int i = 0; i < 12345; ++i)
        writer.PutByte(uint8_t(i));
    writer.WriteCharString("big");
    const std::vector<uint8_t> plain = DecryptEexecHex(out);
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
    writer.SetMode(Type1Writer::kCharString);
    writer.PutByte(1);
    EXPECT_EQ(writer.GetCharStringBuffer(), first);
}

TEST(Type1Writer, WritesIntoTheOutputFile)
{
    VELMARFILE file;
    ASSERT_EQ(file.CreateTempFile(), 0);
    ASSERT_EQ(file.Open(kFileOpenWrite), 0);
    {
        Type1Writer writer(&file);
        writer.PutText("%!\n");
        writer.SetMode(Type1Writer::kEexec);
        writer.PutByte(0);
    }
    file.Close();
    std::ifstream in(file.GetPath(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "%!\nD9");
    file.Delete();
}

}  // namespace type1_writer_test
