/*
 * Checks a VST bank against images built independently, byte by byte, in big-endian file order.
 * Helpers write and read single big-endian fields and assemble regular and chunk images, which the
 * tests load intact or damaged in one place. The bank keeps its fields in machine order until
 * TakeFileImage turns its own memory into file order, so tests that read fields through the
 * program structure do so before that call. A refused load or creation must leave the earlier
 * contents in place.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "velmar/vihost/fx_bank.h"

// The VST bank image: regular and chunk banks made, loaded, checked and
// turned into file order.
namespace fx_bank_test {

using Bytes = std::vector<uint8_t>;

// Writes the highest byte first by shifting, so the result does not depend on the machine's byte
// order. The caller must make sure that four bytes from at lie inside b.
void PutBig(Bytes& b, size_t at, uint32_t v)
{
    b[at] = uint8_t(v >> 24);
    b[at + 1] = uint8_t(v >> 16);
    b[at + 2] = uint8_t(v >> 8);
    b[at + 3] = uint8_t(v);
}

uint32_t GetBig(const uint8_t* at)
{
    // Each byte is widened before its shift, because a plain uint8_t would be promoted to signed
    // int and a high first byte would shift into the sign bit.
    return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | uint32_t(at[3]);
}

// Copies the bits of the float rather than converting its value: 0.25f is stored as 0x3E800000.
void PutBigFloat(Bytes& b, size_t at, float f)
{
    uint32_t v;
    std::memcpy(&v, &f, 4);
    PutBig(b, at, v);
}

// A regular bank image in file order, built byte by byte: `programs`
// programs of `parameters` parameters, parameter j of program i = (i + 1) / (j + 2).
Bytes RegularImage(int32_t programs, int32_t parameters, int32_t id = 0x53746176)
{
    // A program is a 56-byte head followed by 4 bytes a parameter, so 3 parameters make 68. The
    // bank's own head takes 156.
    const size_t step = 56 + 4 * size_t(parameters);
    // Starting from zeros terminates the names and leaves the byteSize fields at 0, which loading
    // accepts.
    Bytes b(156 + step * size_t(programs), 0);
    PutBig(b, 0, uint32_t(kFxChunkMagic));
    PutBig(b, 8, uint32_t(kFxBankMagic));
    PutBig(b, 12, 1);
    PutBig(b, 16, uint32_t(id));
    PutBig(b, 20, 7);
    PutBig(b, 24, uint32_t(programs));
    for (int32_t i = 0; i < programs; ++i) {
        const size_t at = 156 + step * size_t(i);
        PutBig(b, at, uint32_t(kFxChunkMagic));
        PutBig(b, at + 8, uint32_t(kFxProgramMagic));
        PutBig(b, at + 12, 1);
        PutBig(b, at + 16, uint32_t(id));
        PutBig(b, at + 24, uint32_t(parameters));
        const std::string name = "Program " + std::to_string(i);
        std::memcpy(&b[at + 28], name.data(), name.size());
        for (int32_t j = 0; j < parameters; ++j)
            PutBigFloat(b, at + 56 + 4 * size_t(j), float(i + 1) / float(j + 2));
    }
    return b;
}

Bytes ChunkImage(const Bytes& chunk)
{
    // The chunk follows a 156-byte head and a 4-byte size field, so its data starts at 160.
    Bytes b(160 + chunk.size(), 0);
    PutBig(b, 0, uint32_t(kFxChunkMagic));
    PutBig(b, 8, uint32_t(kFxChunkBankMagic));
    PutBig(b, 12, 1);
    PutBig(b, 24, 1);
    PutBig(b, 156, uint32_t(chunk.size()));
    std::memcpy(b.data() + 160, chunk.data(), chunk.size());
    return b;
}

TEST(FxBank, RegularBankOfTwoProgramsOfThreeParametersHasItsProgramsAt156And224)
{
    CFxBank bank(2, 3);
    ASSERT_FALSE(bank.IsEmpty());
    // 156 + 2 * 68 = 292, which puts program 1 at 156 + 68 = 224.
    EXPECT_EQ(bank.GetSize(), 292);
    EXPECT_FALSE(bank.IsChunk());
    EXPECT_EQ(reinterpret_cast<uint8_t*>(bank.GetProgram(0)) - bank.GetData(), 156);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(bank.GetProgram(1)) - bank.GetData(), 224);
    // Both ends of the index range are refused with null instead of a pointer outside the
    // programs.
    EXPECT_EQ(bank.GetProgram(2), nullptr);
    EXPECT_EQ(bank.GetProgram(-1), nullptr);
    const fxProgram* p = bank.GetProgram(1);
    EXPECT_EQ(p->chunkMagic, kFxChunkMagic);
    EXPECT_EQ(p->fxMagic, kFxProgramMagic);
    EXPECT_EQ(p->version, 1);
    EXPECT_EQ(p->numParams, 3);
    EXPECT_EQ(bank.GetNumPrograms(), 2);
    EXPECT_EQ(bank.GetNumParams(), 3);
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ(p->Params()[j], 0.0f);
}

TEST(FxBank, ChunkBankOfAThousandBytesIs1160BytesWithItsSizeField)
{
    // A single count selects the chunk form, where two counts make a regular bank.
    CFxBank bank(int32_t(1000));
    ASSERT_TRUE(bank.IsChunk());
    EXPECT_EQ(bank.GetSize(), 1160);
    EXPECT_EQ(bank.GetChunkSize(), 1000);
    EXPECT_EQ(bank.GetChunk() - bank.GetData(), 160);
    // A chunk bank has no program records to point at, so even index 0 gives null.
    EXPECT_EQ(bank.GetProgram(0), nullptr);
    uint8_t* image = nullptr;
    int32_t size = 0;
    ASSERT_TRUE(bank.TakeFileImage(&image, &size));
    EXPECT_EQ(size, 1160);
    // The size field is turned into big-endian along with the head.
    EXPECT_EQ(GetBig(image + 156), 1000u);
    EXPECT_EQ(GetBig(image + 8), uint32_t(kFxChunkBankMagic));
    EXPECT_EQ(GetBig(image + 24), 1u);
}

TEST(FxBank, LoadsARegularImageIntoMachineOrder)
{
    // The id has four different bytes, so a missing or partial byte swap shows up in GetFxID.
    const Bytes image = RegularImage(3, 4, 0x11223344);
    CFxBank bank;
    ASSERT_TRUE(bank.LoadFromMemory(image.data(), int32_t(image.size())));
    EXPECT_EQ(bank.GetSize(), int32_t(image.size()));
    EXPECT_EQ(bank.GetFxID(), 0x11223344);
    EXPECT_EQ(bank.GetFxVersion(), 7);
    EXPECT_EQ(bank.GetNumPrograms(), 3);
    const fxProgram* p = bank.GetProgram(2);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->prgName, "Program 2");
    // By the rule of RegularImage, program 2 holds (2 + 1) / (0 + 2) for parameter 0 and 3 / 5 for
    // parameter 3.
    EXPECT_FLOAT_EQ(p->Params()[0], 3.0f / 2.0f);
    EXPECT_FLOAT_EQ(p->Params()[3], 3.0f / 5.0f);
}

TEST(FxBank, AChunkImageIsLoadedWithItsBytesUnswapped)
{
    // Seven bytes are not a multiple of four, so swapping the chunk as 32-bit words would change
    // the contents or run past the end.
    const Bytes chunk = {1, 2, 3, 4, 5, 6, 7};
    const Bytes image = ChunkImage(chunk);
    CFxBank bank;
    ASSERT_TRUE(bank.LoadFromMemory(image.data(), int32_t(image.size())));
    EXPECT_TRUE(bank.IsChunk());
    EXPECT_EQ(bank.GetChunkSize(), 7);
    EXPECT_EQ(Bytes(bank.GetChunk(), bank.GetChunk() + 7), chunk);
}

// Damaged and foreign images, each refused or taken as the bank rules say.
TEST(FxBank, ImagesAreRefusedOrAcceptedByTheirHeaders)
{
    struct Case {
        const char* what;
        Bytes image;
        bool accepted;
    };
    std::vector<Case> cases;
    Bytes versionTwo = RegularImage(2, 3);
    PutBig(versionTwo, 12, 2);
    cases.push_back({"version 2", versionTwo, false});
    Bytes wrongSize = RegularImage(2, 3);
    // The byteSize field is not held against the image's length, so a wrong value is accepted.
    PutBig(wrongSize, 4, 12345);
    cases.push_back({"wrong byteSize", wrongSize, true});
    Bytes shortImage = RegularImage(2, 3);
    shortImage.resize(shortImage.size() - 4);
    cases.push_back({"4 bytes short", shortImage, false});
    Bytes program = RegularImage(2, 3);
    PutBig(program, 8, uint32_t(kFxProgramMagic));
    cases.push_back({"single program", program, false});
    Bytes badMagic = RegularImage(1, 1);
    PutBig(badMagic, 0, 0x52494646);
    cases.push_back({"not CcnK", badMagic, false});
    Bytes badProgram = RegularImage(2, 3);
    // Offset 156 + 68 + 8 is the second program's type field. Checking the first program alone
    // would let this image through.
    PutBig(badProgram, 156 + 68 + 8, uint32_t(kFxBankMagic));
    cases.push_back({"second program not FxCk", badProgram, false});
    // No programs at all: a bare 156-byte head is a valid bank. The case after it is one byte
    // below that minimum.
    cases.push_back({"head only", Bytes(RegularImage(0, 0)), true});
    Bytes truncatedHead = RegularImage(1, 1);
    truncatedHead.resize(155);
    cases.push_back({"155 bytes", truncatedHead, false});
    Bytes chunkShort = ChunkImage(Bytes(10, 9));
    // The size field still says 10 while 9 bytes follow.
    chunkShort.resize(chunkShort.size() - 1);
    cases.push_back({"chunk one byte short", chunkShort, false});
    Bytes chunkHeadOnly = ChunkImage(Bytes());
    // Cuts the image inside the size field, which takes bytes 156 to 159, so the length has to be
    // checked before the field is read.
    chunkHeadOnly.resize(158);
    cases.push_back({"chunk size cut off", chunkHeadOnly, false});
    Bytes negativeChunk = ChunkImage(Bytes(4, 0));
    // Read as signed this is -256. A test that merely asks whether the chunk ends within the image
    // would accept it.
    PutBig(negativeChunk, 156, 0xFFFFFF00u);
    cases.push_back({"negative chunk size", negativeChunk, false});
    // A parameter count whose bytes pass 4 GB in 32 bits: 0x40000001 × 4 wraps to 4.
    Bytes wrapping = RegularImage(1, 1);
    // The wrapped size would fit exactly, because the one real parameter takes 4 bytes.
    PutBig(wrapping, 156 + 24, 0x40000001u);
    cases.push_back({"parameter count that wraps", wrapping, false});
    Bytes negativeParams = RegularImage(1, 1);
    PutBig(negativeParams, 156 + 24, 0xFFFFFFFFu);
    cases.push_back({"negative parameter count", negativeParams, false});
    // Program 1 says 2 parameters where program 0 has 3; the image is as
    // long as that makes it, but programs are found by program 0's size.
    Bytes mixed = RegularImage(2, 3);
    PutBig(mixed, 156 + 68 + 24, 2);
    // Removing 4 bytes gives 156 + 68 + 64 = 288, the true total of the two programs, so the
    // length alone does not betray the mismatch.
    mixed.resize(mixed.size() - 4);
    cases.push_back({"programs of different sizes", mixed, false});
    Bytes manyPrograms = RegularImage(1, 1);
    // At 60 bytes a program this count goes far beyond 32 bits, so the size must be worked out in
    // a wider type or bounded by the image's length.
    PutBig(manyPrograms, 24, 0x7FFFFFFFu);
    cases.push_back({"more programs than bytes", manyPrograms, false});

    for (const Case& c : cases) {
        // A bank of one program with one parameter, 216 bytes, is in place beforehand so that a
        // refused load can be seen to change nothing.
        CFxBank bank(1, 1);
        const bool loaded = bank.LoadFromMemory(c.image.data(), int32_t(c.image.size()));
        EXPECT_EQ(loaded, c.accepted) << c.what;
        if (!c.accepted) {
            // A refused image leaves the bank as it was.
            EXPECT_EQ(bank.GetSize(), 156 + 60) << c.what;
            EXPECT_EQ(bank.GetNumPrograms(), 1) << c.what;
        }
    }
    CFxBank bank;
    EXPECT_FALSE(bank.LoadFromMemory(nullptr, 200));
    EXPECT_TRUE(bank.IsEmpty());
}

TEST(FxBank, ANameThatFillsItsFieldIsTerminatedOnLoad)
{
    Bytes image = RegularImage(1, 2);
    // Fills the whole 28-byte name field and leaves no terminator. Loading gives up the last
    // character for one, hence a length of 27.
    std::memset(&image[156 + 28], 'x', 28);
    CFxBank bank;
    ASSERT_TRUE(bank.LoadFromMemory(image.data(), int32_t(image.size())));
    EXPECT_EQ(std::strlen(bank.GetProgram(0)->prgName), 27u);
}

TEST(FxBank, FileImageIsBigEndianAndLoadsBackToTheSameBank)
{
    CFxBank bank(2, 3);
    // The id and version set on the bank also reach the program heads, as the checks on program 1
    // show.
    bank.SetFxID(0x41424344);
    bank.SetFxVersion(5);
    std::strcpy(bank.GetProgram(1)->prgName, "Warm");
    bank.GetProgram(1)->Params()[2] = 0.25f;
    EXPECT_TRUE(bank.CheckFileImage());
    EXPECT_EQ(bank.GetProgram(1)->fxID, 0x41424344);  // the check leaves the bank as it is

    uint8_t* image = nullptr;
    int32_t size = 0;
    ASSERT_TRUE(bank.TakeFileImage(&image, &size));
    ASSERT_EQ(size, 292);
    // The conversion happens in place and the caller gets the bank's own memory, not a copy. The
    // pointer must not be freed and is good only while the bank keeps that data.
    EXPECT_EQ(image, bank.GetData());
    EXPECT_EQ(GetBig(image), uint32_t(kFxChunkMagic));
    EXPECT_EQ(GetBig(image + 16), 0x41424344u);
    EXPECT_EQ(GetBig(image + 24), 2u);
    EXPECT_EQ(GetBig(image + 224 + 20), 5u);
    EXPECT_EQ(GetBig(image + 224 + 24), 3u);
    // Program 1 starts at 224, its parameters 56 bytes later, and parameter 2 another 8 bytes on.
    EXPECT_EQ(GetBig(image + 224 + 56 + 8), 0x3E800000u);  // 0.25f
    // The bank now holds the file image: program 0 points at big-endian data.
    const fxProgram* p = bank.GetProgram(0);
    ASSERT_NE(p, nullptr);
    // Programs are still found after the conversion, but on a little-endian machine their fields
    // would read reversed through the structure, so the count is read as bytes.
    EXPECT_EQ(GetBig(reinterpret_cast<const uint8_t*>(p) + 24), 3u);
    // A second image hands out the same bytes, not reversed again.
    uint8_t* again = nullptr;
    ASSERT_TRUE(bank.TakeFileImage(&again, &size));
    EXPECT_EQ(GetBig(again + 24), 2u);

    CFxBank reloaded;
    // The image still lies inside the first bank, which has to stay alive and unchanged during
    // this load.
    ASSERT_TRUE(reloaded.LoadFromMemory(image, size));
    EXPECT_EQ(reloaded.GetFxID(), 0x41424344);
    EXPECT_STREQ(reloaded.GetProgram(1)->prgName, "Warm");
    EXPECT_EQ(reloaded.GetProgram(1)->Params()[2], 0.25f);
}

// With no data, the calls answer false or null instead of working out addresses from a missing
// head.
TEST(FxBank, EmptyBankHasNoImage)
{
    CFxBank bank;
    uint8_t* image = reinterpret_cast<uint8_t*>(1);
    int32_t size = -1;
    EXPECT_FALSE(bank.TakeFileImage(&image, &size));
    EXPECT_FALSE(bank.CheckFileImage());
    EXPECT_EQ(bank.GetProgram(0), nullptr);
    EXPECT_EQ(bank.GetChunk(), nullptr);
}

TEST(FxBank, CreationRefusesCountsWhoseImagePasses2GB)
{
    CFxBank bank(1, 1);
    EXPECT_FALSE(bank.CreateRegularBank(-1, 3));
    EXPECT_FALSE(bank.CreateRegularBank(2, -3));
    // 65536 programs of 56 + 4 * 65536 bytes are about 17 GB. In 32 bits the product would wrap to
    // 3670016, a size that looks reasonable, so the check cannot rely on 32-bit arithmetic.
    EXPECT_FALSE(bank.CreateRegularBank(0x10000, 0x10000));
    EXPECT_FALSE(bank.CreateChunkBank(-5));
    // Adding the 160 bytes before the chunk data takes this size past the largest int32_t.
    EXPECT_FALSE(bank.CreateChunkBank(0x7FFFFFF0));
    EXPECT_EQ(bank.GetSize(), 216);  // unchanged
}

TEST(FxBank, CopyHoldsItsOwnData)
{
    CFxBank bank(1, 2);
    bank.GetProgram(0)->Params()[1] = 0.5f;
    CFxBank copy(bank);
    // The source is cleared before the copy is read, so a copy that shared its memory would fail
    // here.
    bank.Clear();
    ASSERT_EQ(copy.GetSize(), 156 + 64);
    EXPECT_EQ(copy.GetProgram(0)->Params()[1], 0.5f);
    EXPECT_TRUE(bank.IsEmpty());
}

TEST(FxBank, LoadsABankFileAndRefusesAMissingOne)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "stv_fx_bank_test";
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / "Strings.fxb";
    const Bytes image = RegularImage(2, 3);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the bank opens the file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    CFxBank bank(path.string().c_str());
    EXPECT_EQ(bank.GetSize(), 292);
    // A failed file load keeps the bank read before it, as the unchanged size shows.
    EXPECT_FALSE(bank.LoadFromFile((folder / "missing.fxb").string().c_str()));
    EXPECT_EQ(bank.GetSize(), 292);
    std::filesystem::remove_all(folder);
}

}  // namespace fx_bank_test
