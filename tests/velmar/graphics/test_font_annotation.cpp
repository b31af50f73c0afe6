// Font annotations: their files written and read (damaged ones refused),
// the start-up search of the annotation folder, lookups with the music-font
// fallback, scaling to the realised size, and the file the program ships for
// its own music font.
#include <gtest/gtest.h>

#include <algorithm>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "velmar/options/default_font_table.h"
#include "velmar/util/app_globals.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/settings/settings_access.h"
#include "support/container_blocks.h"
#include "support/graphics_state_guard.h"
#include "velmar/db/record_access_document.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/graphics/font_annotation.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/records/font_table.h"
#include "velmar/util/velmarfile.h"
#include "win32/winuser.h"

namespace font_annotation_test {

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> FileBytes(const fs::path& path)
{
    // Binary mode and stream buffer iterators keep each byte as it is, white space included. A
    // file that can't be opened gives an empty vector.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Low byte first, whatever the byte order of the machine: 0x0107 is stored as 07 01.
void PutWord(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

// Negative values come in as their 32-bit two's complement, so -1 is stored as four FF bytes.
void PutLong(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// Records of an annotation block, built byte by byte.
std::vector<uint8_t> NameRecord(const char* name, uint16_t length = 36)
{
    std::vector<uint8_t> out;
    out.reserve(36);
    PutWord(out, 1);
    // The true size is 36: kind 2, length 2, name field 32. Another length changes just the stated
    // number, not the bytes, which is how a damaged record is made.
    PutWord(out, length);
    // Zero filled, so a shorter name is terminated. A name of 32 letters takes the whole field and
    // leaves no room for a terminator, which one of the damaged cases relies on.
    char field[32] = {};
    std::memcpy(field, name, std::min<size_t>(std::strlen(name), 32));
    out.insert(out.end(), field, field + 32);
    return out;
}

// The true size is 30: kind, length and code of 2 bytes each, then six values of 4. The values
// count up from first, so CharRecord(65, 10) holds 10 to 15 and its vertical offset is 10.
std::vector<uint8_t> CharRecord(uint16_t code, int32_t first, uint16_t length = 30)
{
    std::vector<uint8_t> out;
    out.reserve(30);
    PutWord(out, 2);
    PutWord(out, length);
    PutWord(out, code);
    for (int32_t i = 0; i < 6; ++i)
        PutLong(out, uint32_t(first + i));
    return out;
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// A temporary folder with the program's folder globals pointed into it and
// the program-wide annotation list kept aside.
class FontAnnotations : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        // The base class comes first here and last in TearDown, so the document is there for as
        // long as this fixture works.
        RecordAccessDocument::SetUp();
        ASSERT_TRUE(LoadResourceLibrary());  // folder names and the warning's text
        ClearStringOverflowReported();
        std::string pattern = (fs::path(testing::TempDir()) / "stv_fan_XXXXXX").string();
        // mkdtemp writes the folder's real name over the X's in place, so it needs the string's
        // own writable buffer.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // The list is copied before it is emptied; TearDown assigns the copy back, since the list
        // is shared with other tests.
        keptList = GetFontAnnotations();
        GetFontAnnotations().SetCount(0);
        std::memcpy(keptUser, UserDataFolderPath, sizeof keptUser);
        std::memcpy(keptShared, AllUsersDataFolderPath, sizeof keptShared);
        std::memcpy(keptFolder, FontAnnotationFolderPath, sizeof keptFolder);
        keptMusicFont = DefaultFonts[0];
        // With no folder setting, a test starts from the folder globals alone, and one that wants
        // a folder of the user's own sets it itself.
        SetSettingString(kFolderSetting, nullptr);
        StvClearMessageBoxLog();
    }
    void TearDown() override
    {
        SetSettingString(kFolderSetting, nullptr);
        GetFontAnnotations().Assign(keptList);
        std::memcpy(UserDataFolderPath, keptUser, sizeof keptUser);
        std::memcpy(AllUsersDataFolderPath, keptShared, sizeof keptShared);
        std::memcpy(FontAnnotationFolderPath, keptFolder, sizeof keptFolder);
        DefaultFonts[0] = keptMusicFont;
        StvClearMessageBoxLog();
        std::error_code ignored;
        // The overload with an error code doesn't throw, so a folder that can't be removed doesn't
        // stop the rest of the clean-up.
        fs::remove_all(root, ignored);
        ClearStringOverflowReported();
        FreeResourceLibrary();
        RecordAccessDocument::TearDown();
    }

    // The whole buffer is cleared and at most size - 1 characters are copied, so the path is
    // terminated even when it has to be cut.
    static void SetPathGlobal(char* global, const fs::path& path)
    {
        std::memset(global, 0, kFolderPathSize);
        std::strncpy(global, path.string().c_str(), kFolderPathSize - 1);
    }

    // Writes a container of file kind 23 with the version and the block bytes.
    void WriteContainer(const fs::path& path, uint32_t version, uint16_t blockType, const std::vector<uint8_t>& body,
                        int32_t lengthAdjust = 0)
    {
        // The ASSERT macros return from the enclosing function, which must therefore be void;
        // after a failure in here the calling test goes on.
        VELMARFILE file(path.string().c_str());
        ASSERT_EQ(file.Open(kFileOpenWrite), 0);
        DocumentFileHeader header;
        ASSERT_EQ(header.WriteNew(file, version), 0);
        std::vector<uint8_t> block;
        PutWord(block, blockType);
        // The stated length counts the 6 bytes of type and length too: a body of 36 gives 42.
        // lengthAdjust makes this number disagree with the bytes written, so 40 claims 82 where 42
        // are present, and -1 with an empty body claims 5, less than the block's own header.
        PutLong(block, uint32_t(int32_t(body.size()) + 6 + lengthAdjust));
        block.insert(block.end(), body.begin(), body.end());
        ASSERT_EQ(file.Write(block.data(), int32_t(block.size())), 0);
        ASSERT_EQ(file.Close(), 0);
    }

    // Entries at both ends of the table and one in the middle. They include negative values and,
    // at 255, an entry whose last value alone is not zero, so a writer that tested just the first
    // values for zero would lose it.
    static FontAnnotation Annotated(const char* name)
    {
        FontAnnotation annotation(name);
        annotation.entries[0] = FontCharAnnotation{1, 2, 3, 4, 5, 6};
        annotation.entries[65] = FontCharAnnotation{-640, 0, 640, -1, 0, 7};
        annotation.entries[255] = FontCharAnnotation{0, 0, 0, 0, 0, -9};
        return annotation;
    }

    // Part 0 of the font table record is the FONTINFO and part 1 the name. The font is forgotten
    // afterwards because a definition looked up earlier is kept, and the old name would go on
    // being used.
    static void DefineDocumentFont(int16_t font, const char* name)
    {
        FONTINFO info;
        SaveOtherRecord(kFontTableTag, uint16_t(font), 0, &info);
        SaveOtherString(kFontTableTag, uint16_t(font), 1, name);
        ForgetDocumentFont(font);
    }

    // Counts the message boxes logged since the last StvClearMessageBoxLog whose text holds the
    // phrase. That text comes from the resource library loaded in SetUp.
    static int WarningsShown()
    {
        int shown = 0;
        for (int i = 0; i < StvMessageBoxLogCount(); ++i) {
            StvMessageBoxRecord box{};
            StvGetMessageBoxLog(i, &box);
            if (std::strstr(box.text, "font annotation"))
                ++shown;
        }
        return shown;
    }

    // The setting for an annotation folder of the user's own.
    static constexpr SettingID kFolderSetting = MakeSettingID(kSettingsSectionDirectories, 196);
    fs::path root;

private:
    FontAnnotationList keptList;
    char keptUser[kFolderPathSize] = {};
    char keptShared[kFolderPathSize] = {};
    char keptFolder[kFolderPathSize] = {};
    FONTSPEC keptMusicFont{};
};

}  // namespace

TEST_F(FontAnnotations, WrittenThenReadGivesTheSameEntries)
{
    FontAnnotation written = Annotated("Alcora");
    written.SetFile(VELMARFILE((root / "alcora.fan").string().c_str()));
    ASSERT_EQ(written.Write(), 0);

    // One name record and one record per character that is not all zero.
    const std::vector<uint8_t> bytes = FileBytes(root / "alcora.fan");
    const std::vector<ContainerBlock> blocks = ContainerBlocksOf(bytes);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].type, 14);
    // 6 bytes of block header, 36 for the name and 30 for each of the three characters make 132.
    EXPECT_EQ(blocks[0].length, 6u + 36u + 3u * 30u);
    // The name comes first, then the characters by rising code. Characters 65 and 255 are built by
    // hand because CharRecord can make nothing but values that count up.
    EXPECT_EQ(blocks[0].data, Concat({NameRecord("Alcora"), CharRecord(0, 1),
                                      [] {
                                          std::vector<uint8_t> r;
                                          PutWord(r, 2);
                                          PutWord(r, 30);
                                          PutWord(r, 65);
                                          for (int32_t v : {-640, 0, 640, -1, 0, 7})
                                              PutLong(r, uint32_t(v));
                                          return r;
                                      }(),
                                      [] {
                                          std::vector<uint8_t> r;
                                          PutWord(r, 2);
                                          PutWord(r, 30);
                                          PutWord(r, 255);
                                          for (int32_t v : {0, 0, 0, 0, 0, -9})
                                              PutLong(r, uint32_t(v));
                                          return r;
                                      }()}));

    FontAnnotation read;
    read.SetFile(VELMARFILE((root / "alcora.fan").string().c_str()));
    // A new annotation counts as not loaded until Read has run, even when its file is already set.
    EXPECT_EQ(read.notLoaded, 1);
    ASSERT_EQ(read.Read(), 0);
    EXPECT_EQ(read.notLoaded, 0);
    EXPECT_STREQ(read.name, "Alcora");
    EXPECT_TRUE(read.EntriesEqual(written));
    EXPECT_EQ(read.file.version, kFontAnnotationFileVersion);
    EXPECT_EQ(read.file.fileKind, kFontAnnotationFileKind);

    // Written again over itself: the old file is replaced whole.
    written.entries[65] = FontCharAnnotation{};
    ASSERT_EQ(written.Write(), 0);
    // Entry 65 is all zero now and has no record in the file, yet this object still holds the
    // values from its first read. Read must therefore empty the entries before filling them.
    ASSERT_EQ(read.Read(), 0);
    EXPECT_TRUE(read.EntriesEqual(written));
    EXPECT_TRUE(read.EntriesDiffer(Annotated("Alcora")));
    // One directory entry means that the rewrite left no second file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 1);
}

TEST_F(FontAnnotations, DamagedAndForeignFilesAreRefusedWithoutHarm)
{
    // The name and entry 65 are checked after a refused read as well, since the records taken
    // before the damage are kept.
    struct Case {
        const char* what;
        uint32_t version;
        uint16_t blockType;
        std::vector<uint8_t> body;
        int32_t lengthAdjust;
        int32_t result;
        const char* name;
        int32_t entry65;  // first value of character 65
    };
    // Too new a version gives -10, a bad length or name inside the block -23, and a block that
    // runs past the end of the file -4. A first block of another type is no error: the result is 0
    // with nothing read. In the record past the block, the length cut by 10 leaves 50 of the 60
    // body bytes, so the first record of 30 is taken and the second finds 20.
    const Case cases[] = {
        {"a good file", 0x06000107, 14, Concat({NameRecord("Good"), CharRecord(65, 10)}), 0, 0, "Good", 10},
        {"the newest version read", 0x07000210, 14, NameRecord("New"), 0, 0, "New", 0},
        {"a newer version", 0x07000211, 14, NameRecord("Newer"), 0, -10, "", 0},
        {"another first block", 0x06000107, 13, NameRecord("Other"), 0, 0, "", 0},
        {"a block shorter than its header", 0x06000107, 14, {}, -1, -23, "", 0},
        {"a record of length 0", 0x06000107, 14, Concat({NameRecord("Zero"), {2, 0, 0, 0}}), 0, -23, "Zero", 0},
        {"a character record shorter than its fields", 0x06000107, 14, CharRecord(65, 10, 20), 0, -23, "", 0},
        {"a name record shorter than its fields", 0x06000107, 14, NameRecord("Short", 30), 0, -23, "", 0},
        {"a record past the block", 0x06000107, 14, Concat({CharRecord(65, 10), CharRecord(66, 1)}), -10, -23, "",
         10},
        {"a code above 255 is passed over", 0x06000107, 14,
         Concat({CharRecord(300, 50), CharRecord(65, 20), NameRecord("Wide")}), 0, 0, "Wide", 20},
        {"an unknown kind is skipped by its length", 0x06000107, 14,
         Concat({{9, 0, 10, 0, 1, 2, 3, 4, 5, 6}, NameRecord("Skip"), CharRecord(65, 30)}), 0, 0, "Skip", 30},
        {"a name without its terminator", 0x06000107, 14, NameRecord("ThirtyTwoCharactersOfNameLetters"), 0, -23,
         "", 0},
        {"a block longer than the file", 0x06000107, 14, NameRecord("Cut"), 40, -4, "Cut", 0},
        {"no name record", 0x06000107, 14, CharRecord(65, 40), 0, 0, "", 40},
    };
    for (const Case& c : cases) {
        const fs::path path = root / "case.fan";
        WriteContainer(path, c.version, c.blockType, c.body, c.lengthAdjust);
        // The old name and the 99 must be gone after the read in all cases, also when the version
        // is refused before any record is looked at.
        FontAnnotation annotation("Before");
        annotation.entries[65].verticalOffset = 99;
        annotation.SetFile(VELMARFILE(path.string().c_str()));
        EXPECT_EQ(annotation.Read(), c.result) << c.what;
        EXPECT_STREQ(annotation.name, c.name) << c.what;
        EXPECT_EQ(annotation.entries[65].verticalOffset, c.entry65) << c.what;
        // The flag tells that a read was tried, not that it succeeded; the result of Read is what
        // tells a refused file.
        EXPECT_EQ(annotation.notLoaded, 0) << c.what;
        // The file is closed again in every case.
        EXPECT_EQ(annotation.file.handle, nullptr) << c.what;
    }
    // The name that fills its field without a terminator is refused without setting off the
    // overflow report.
    EXPECT_FALSE(IsStringOverflowReported());

    FontAnnotation missing;
    missing.SetFile(VELMARFILE((root / "none.fan").string().c_str()));
    EXPECT_EQ(missing.Read(), kFileErrorOpen);
}

TEST_F(FontAnnotations, TheFolderSearchReadsEveryFileAndTheLaterOfOneNameWins)
{
    const fs::path folder = root / "annotations";
    fs::create_directory(folder);
    FontAnnotation first = Annotated("Dup");
    first.SetFile(VELMARFILE((folder / "a-first.fan").string().c_str()));
    ASSERT_EQ(first.Write(), 0);
    // The same name as the first in other letters' case, with a different entry, so that the
    // survivor can be told apart.
    FontAnnotation second("DUP");
    second.entries[65].topAdjust = 77;
    second.SetFile(VELMARFILE((folder / "b-second.fan").string().c_str()));
    ASSERT_EQ(second.Write(), 0);
    FontAnnotation other("Tamberly");
    other.SetFile(VELMARFILE((folder / "c.fan").string().c_str()));
    ASSERT_EQ(other.Write(), 0);
    // A folder with the annotation suffix and a file with another suffix; neither may add to the
    // list.
    fs::create_directory(folder / "sub.fan");
    std::ofstream(folder / "notes.txt") << "not an annotation";

    // The folder is the user's own (a setting), so nothing is created.
    SetPathGlobal(UserDataFolderPath, root / "user");
    ASSERT_TRUE(SetSettingString(kFolderSetting, folder.string().c_str()));
    SetPathGlobal(FontAnnotationFolderPath, folder);
    LoadFontAnnotations();

    FontAnnotationList& list = GetFontAnnotations();
    ASSERT_EQ(list.GetCount(), 2);
    // The size is in bytes and leaves no spare room: two annotations, two places.
    EXPECT_EQ(list.GetAllocated(), int32_t(2 * sizeof(FontAnnotation)));
    FontAnnotation found;
    // The argument serves as a key by its name, compared without regard to case. Index 0 shows
    // that the later file replaced the first one in its place rather than being appended behind
    // it.
    EXPECT_EQ(list.FindByName(FontAnnotation("dup"), &found), 0);
    EXPECT_EQ(found.entries[65].topAdjust, 77);
    EXPECT_EQ(found.notLoaded, 0);
    // The path is that of the second file, so the file goes over together with the entries.
    EXPECT_NE(std::string(found.file.GetPath()).find("b-second.fan"), std::string::npos);
    EXPECT_EQ(list.FindByName(FontAnnotation("Tamberly")), 1);
    EXPECT_FALSE(fs::exists(root / "user"));
}

TEST_F(FontAnnotations, WithoutAFolderNothingIsRead)
{
    // No user data folder and no setting: no folder can be had.
    UserDataFolderPath[0] = 0;
    FontAnnotationFolderPath[0] = 0;
    LoadFontAnnotations();
    EXPECT_EQ(GetFontAnnotations().GetCount(), 0);

    // A user folder without a shared copy is not made from nothing.
    SetPathGlobal(UserDataFolderPath, root);
    // The shared folder named here does not exist, so there is nothing to copy into the user's
    // folder.
    SetPathGlobal(AllUsersDataFolderPath, root / "no shared data");
    LoadFontAnnotations();
    EXPECT_EQ(GetFontAnnotations().GetCount(), 0);
    EXPECT_FALSE(fs::exists(root / "Font Annotations"));
}

TEST_F(FontAnnotations, TheMusicFontFallsBackToTheProgramsOwnAnnotation)
{
    DefineDocumentFont(3, "Sonata");
    DefineDocumentFont(4, "Arial");
    // Entry 0 of the default fonts is the music font; font 3 there makes Sonata the one that gets
    // the fallback.
    DefaultFonts[0] = FONTSPEC{3, 24, 0};
    FontAnnotationList& list = GetFontAnnotations();

    // The music font without a file: the fallback's annotation, appended empty.
    const int32_t fallback = list.FindOrAddByFontId(3);
    ASSERT_GE(fallback, 0);
    EXPECT_STREQ(list.GetItems()[fallback].name, "Cambrel");
    // The music font's name leads to the same fallback as its number, so no annotation named
    // Sonata is added.
    EXPECT_EQ(list.FindOrAddByName("Sonata"), fallback);
    EXPECT_EQ(list.GetCount(), 1);
    // Another font gets an empty annotation of its own name.
    const int32_t arial = list.FindOrAddByFontId(4);
    EXPECT_STREQ(list.GetItems()[arial].name, "Arial");
    EXPECT_EQ(list.FindOrAddByName("ARIAL"), arial);
    // A face the document does not know is added to its font table.
    EXPECT_LT(FontNameToNumIfPresent("Bopline", 0), 0);
    const int32_t bopline = list.FindOrAddByName("Bopline");
    EXPECT_GE(bopline, 0);
    EXPECT_GE(FontNameToNumIfPresent("Bopline", 0), 0);

    FontCharAnnotation entry{};
    // The last argument is an index already known; -1 has the annotation looked up by its font.
    EXPECT_TRUE(list.GetCharAnnotationByFontId(4, 65, &entry, -1));
    // With neither a name nor an index there is nothing to look up, and none is added.
    EXPECT_FALSE(list.GetCharAnnotationByName("", 65, &entry, -1));

    // The warning says when the music font has nothing read from a file.
    list.LoadAll();
    // Cambrel is in the list by now, but it was merely appended empty and never read, so the
    // warning is due.
    EXPECT_EQ(WarningsShown(), 1);
    FontAnnotation cambrel = Annotated("Cambrel");
    // Marked as read by hand, which is what keeps the second LoadAll quiet.
    cambrel.notLoaded = 0;
    list.AddOrReplace(cambrel);
    // Still Cambrel, Arial and Bopline: the new Cambrel took the place of the empty one.
    EXPECT_EQ(list.GetCount(), 3);
    StvClearMessageBoxLog();
    list.LoadAll();
    EXPECT_EQ(WarningsShown(), 0);
    // The entry of a character's low byte.
    ASSERT_TRUE(list.GetCharAnnotationByFontId(3, 0x141, &entry, -1));
    // 0x141 has the low byte 0x41, which is 65, and entry 65 has the vertical offset -640.
    EXPECT_EQ(entry.verticalOffset, -640);
    // With a valid index the name is not looked up, so any name will do.
    ASSERT_TRUE(list.GetCharAnnotationByName("whatever", 0, &entry, fallback));
    EXPECT_EQ(entry.leftAdjust, 6);
    // The list holds three annotations, so index 7 is refused.
    EXPECT_FALSE(list.ReplaceAt(7, cambrel));
}

TEST(FontCharAnnotationScaling, ValuesAreScaledToThePointSizeAndTheView)
{
    // SetScale changes the global drawing state; the guard puts it back when the test ends.
    GraphicsStateGuard guard;
    struct Case {
        float scale;
        int32_t hundredths;
        int32_t value;
        int32_t scaled;
    };
    // The scaled value is value * points / 96 * 100 / scale, rounded to the nearest whole number:
    // 640 * 12 / 96 = 80, and twice that at 50 percent. 4 gives 0.5 and becomes 1, while -3 gives
    // -0.375 and becomes 0.
    const Case cases[] = {
        {100.0f, 9600, 640, 640},  // 96 points at 100 %: unchanged
        {100.0f, 1200, 640, 80},   // 12 points
        {100.0f, 1200, 4, 1},      // 0.5 away from zero
        {100.0f, 1200, -4, -1},
        {100.0f, 1200, -3, 0},
        {50.0f, 1200, 640, 160},   // half the view: twice the share
    };
    for (const Case& c : cases) {
        GlobalGState.SetScale(c.scale, true, false);
        FontCharAnnotation entry{c.value, c.value, c.value, c.value, c.value, c.value};
        entry.ScaleToPointSize(c.hundredths);
        EXPECT_EQ(entry.verticalOffset, c.scaled) << c.scale << " " << c.hundredths << " " << c.value;
        EXPECT_EQ(entry.leftAdjust, c.scaled);
    }
}

TEST_F(FontAnnotations, EnsureFileAsksForAPathOnlyWhenThereIsNone)
{
    static std::string chosen;
    static int asked = 0;
    VelmarFileServices services;
    services.saveFileDialog = [](HWND, VELMARFILE* file, int32_t kind, int32_t) {
        ++asked;
        EXPECT_EQ(kind, kFontAnnotationSaveDialogKind);
        // The annotation's name is offered as the file name when the dialog opens.
        EXPECT_STREQ(file->GetPath(), "Linden Inkhand");
        if (chosen.empty())
            return false;
        file->SetPath(chosen.c_str());
        return true;
    };
    SetVelmarFileServices(services);
    FontAnnotation annotation("Linden Inkhand");
    // Cleared so that the kind checked later must have been set by EnsureFile.
    annotation.file.fileKind = 0;
    chosen.clear();
    EXPECT_FALSE(annotation.EnsureFile(nullptr));
    // On cancel the offered name must be taken out of the path again. If it stayed, the next call
    // would find a path and not ask.
    EXPECT_EQ(annotation.file.GetPathLength(), 0);
    chosen = (root / "linden.fan").string();
    EXPECT_TRUE(annotation.EnsureFile(nullptr));
    EXPECT_EQ(annotation.file.GetPath(), chosen);
    EXPECT_EQ(annotation.file.fileKind, kFontAnnotationFileKind);
    EXPECT_TRUE(annotation.EnsureFile(nullptr));
    // Three calls but two dialogs: the last call found the path chosen before.
    EXPECT_EQ(asked, 2);
    // Default services again, or later tests would get this dialog.
    SetVelmarFileServices(VelmarFileServices());
}

TEST_F(FontAnnotations, TheShippedMusicFontAnnotationIsReadFromTheUserFolder)
{
    // The program's default annotation files lie beside it, as the shared
    // copy of the annotation folder.
    const fs::path shipped = fs::current_path() / "Font Annotations" / "Cambrel.fan";
    ASSERT_TRUE(fs::exists(shipped)) << shipped;
    FontAnnotation read;
    read.SetFile(VELMARFILE(shipped.string().c_str()));
    ASSERT_EQ(read.Read(), 0);
    EXPECT_STREQ(read.name, "Cambrel");
    // It holds the ink of the font's characters (kept in step with the font
    // by the shipped-data tests).
    EXPECT_FALSE(read.EntriesEqual(FontAnnotation("Cambrel")));
    EXPECT_EQ(read.file.version, kFontAnnotationFileVersion);
    // It is what the writer makes of an annotation of that name and ink.
    FontAnnotation made("Cambrel");
    // Just the entries are copied; the version and the file of the new annotation are its own.
    std::copy(std::begin(read.entries), std::end(read.entries), std::begin(made.entries));
    made.SetFile(VELMARFILE((root / "made.fan").string().c_str()));
    ASSERT_EQ(made.Write(), 0);
    // The data of the first block is compared, not the whole files, so a difference in the file
    // header does not matter.
    EXPECT_EQ(ContainerBlocksOf(FileBytes(shipped))[0].data, ContainerBlocksOf(FileBytes(root / "made.fan"))[0].data);

    // The first run copies the shared folder into the user's folder and
    // reads it: a document whose music font has no annotation of its own
    // opens without the warning.
    SetPathGlobal(UserDataFolderPath, root / "user");
    fs::create_directory(root / "user");
    // The current directory plays the shared data folder, as it contains the shipped annotation
    // folder.
    SetPathGlobal(AllUsersDataFolderPath, fs::current_path());
    // Emptied so that loading has to work out the folder from the user's data folder.
    FontAnnotationFolderPath[0] = 0;
    LoadFontAnnotations();
    EXPECT_TRUE(fs::exists(root / "user" / "Font Annotations" / "Cambrel.fan"));
    FontAnnotation found;
    ASSERT_GE(GetFontAnnotations().FindByName(FontAnnotation("Cambrel"), &found), 0);
    EXPECT_EQ(found.notLoaded, 0);
    // Alcora becomes the music font and has no annotation of its own. LoadAll falls back to
    // Cambrel, which was read from the copied file, so no warning comes.
    DefineDocumentFont(2, "Alcora");
    DefaultFonts[0] = FONTSPEC{2, 24, 0};
    GetFontAnnotations().LoadAll();
    EXPECT_EQ(WarningsShown(), 0);
}

}  // namespace font_annotation_test
