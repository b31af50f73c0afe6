// A document's references to outside files: the stored descriptor and path,
// relative paths joined to their base folder, the search for a moved file,
// the movie's fixed number, sections of a file and the line search that the
// EPS reader uses.
#include "velmar/docfile/graphic_file_open.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "../db/record_access_document.h"
#include "velmar/settings/folder_paths.h"
#include "support/placed_image_fixtures.h"
#include "velmar/db/record_access_other.h"
#include "velmar/util/tutorix/char_string.h"

namespace file_references_test {

namespace {

using placed_image_fixtures::WritePlacedFixture;

// The result of mkdir() is not looked at because the folder may be there from an earlier run. A
// folder that is really missing shows up when the test writes its first file.
std::string FileRefFolder(const std::string& name)
{
    const std::string folder = ::testing::TempDir() + "file_refs_" + name;
    mkdir(folder.c_str(), 0755);
    return folder;
}

std::string FileRefPath(XFile& file)
{
    char path[kVelmarPathSize] = {};
    file.GetPath(path, int32_t(sizeof path), false, false);
    return path;
}

// Only asks whether the record is there; what was read into the buffer is dropped.
bool FileRefRecordExists(uint16_t tag, int16_t cmper)
{
    uint8_t record[12] = {};
    return LoadOtherRecord(tag, uint16_t(cmper), 0, record, nullptr);
}

// Keeps the two program folders and puts them back.
struct KeptProgramFolders {
    // The whole arrays are copied, not just the text up to the terminator. The destructor puts
    // them back even when a failed ASSERT leaves the test early.
    KeptProgramFolders()
    {
        std::memcpy(music, MusicFolderPath, sizeof music);
        std::memcpy(library, LibraryFolderPath, sizeof library);
    }
    ~KeptProgramFolders()
    {
        std::memcpy(MusicFolderPath, music, sizeof music);
        std::memcpy(LibraryFolderPath, library, sizeof library);
    }
    char music[kFolderPathSize];
    char library[kFolderPathSize];
};

}  // namespace

class FileReferences : public RecordAccessDocument {};

TEST_F(FileReferences, RelativePathJoinsTheBaseFolderWithOneSeparator)
{
    const std::string folder = FileRefFolder("joined");
    ASSERT_TRUE(WritePlacedFixture(folder + "/pic.eps", placed_image_fixtures::MakeEpsText("%%BoundingBox: 0 0 10 10\r\n")));
    struct Case {
        std::string base;
        std::string expected;
    };
    // The base may end in a backslash, a slash or neither. A separator that is there is kept as it
    // is, and a backslash is added only when there is none.
    const Case cases[] = {
        {folder + "\\", folder + "\\pic.eps"},
        {folder + "/", folder + "/pic.eps"},
        {folder, folder + "\\pic.eps"},
    };
    for (const Case& c : cases) {
        VELMARFILE base(c.base.c_str());
        // Built with the same separator rule as the expected path, so the file lies directly in
        // the base folder and the stored path shrinks to the bare name.
        VELMARFILE spec((c.base + (c.base.back() == '\\' || c.base.back() == '/' ? "" : "\\") + "pic.eps").c_str());
        // The reference is handed over as a plain pointer that the caller must delete, hence the
        // unique_ptr around each one made or opened.
        std::unique_ptr<XFile> made(NewFileReference(0, spec, &base, kFileRefGraphic));
        made->SaveReference(false, false);
        ASSERT_GE(made->refNumber, 1) << c.base;
        Tutorix::CharString stored;
        made->GetStoredPath(stored);
        EXPECT_STREQ(stored.GetText(), "pic.eps") << c.base;
        EXPECT_TRUE(made->IsStoredPathRelative());

        // The stored path is relative, so opening needs the base folder again to rebuild the full
        // path.
        std::unique_ptr<XFile> opened(OpenGraphicFile(made->refNumber, &base, 0, kFileRefGraphic));
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(FileRefPath(*opened), c.expected);
        // The file was written with a slash in its path, so the cases joined by a backslash also
        // show that such a path still reaches the file.
        EXPECT_FALSE(opened->IsMissing()) << c.base;
    }
}

TEST_F(FileReferences, MovedFileIsFoundInTheLibraryFolderLast)
{
    // Declared first, so the two global folder paths are put back on every way out of the test.
    const KeptProgramFolders kept;
    const std::string music = FileRefFolder("music");
    const std::string library = FileRefFolder("library");
    ASSERT_TRUE(WritePlacedFixture(library + "/moved.eps", placed_image_fixtures::MakeEpsText("%%BoundingBox: 0 0 10 10\r\n")));
    std::snprintf(MusicFolderPath, sizeof MusicFolderPath, "%s", music.c_str());
    std::snprintf(LibraryFolderPath, sizeof LibraryFolderPath, "%s", library.c_str());

    // The folder does not exist and the music folder gets no copy, so the search has to go on to
    // the library folder to succeed.
    VELMARFILE spec("/no/such/folder/moved.eps");
    std::unique_ptr<XFile> made(NewFileReference(0, spec, nullptr, kFileRefGraphic));
    made->SaveReference(false, false);
    std::unique_ptr<XFile> opened(OpenGraphicFile(made->refNumber, nullptr, 0, kFileRefGraphic));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->missing, 0);
    EXPECT_EQ(FileRefPath(*opened), library + "\\moved.eps");
    EXPECT_EQ(opened->GetFile().fileKind, 15) << "the probe tells the file's kind";

    // Found nowhere: missing, and the path names the file asked for.
    std::remove((library + "/moved.eps").c_str());
    // Opens the same record as before. The path it names is still the original one, so finding the
    // file in the library folder earlier did not rewrite the reference.
    std::unique_ptr<XFile> lost(OpenGraphicFile(made->refNumber, nullptr, 0, kFileRefGraphic));
    ASSERT_NE(lost, nullptr);
    EXPECT_TRUE(lost->IsMissing());
    EXPECT_EQ(FileRefPath(*lost), "/no/such/folder/moved.eps");
    EXPECT_FALSE(lost->BeginAccess());

    // A number without a record gives a null pointer, unlike a lost file, which gives a reference
    // marked missing. Callers have to tell the two apart.
    EXPECT_EQ(OpenGraphicFile(int16_t(made->refNumber + 50), nullptr, 0, kFileRefGraphic), nullptr)
        << "no record, no reference";
}

TEST_F(FileReferences, TheMovieIsAlwaysNumberZero)
{
    EXPECT_FALSE(DocumentHasMovieReference());
    VELMARFILE spec("/somewhere/film.mov");
    std::unique_ptr<XFile> movie(NewMovieReference(spec));
    movie->SaveReference(false, false);
    // Saving again must reuse number 0 and not take the next one; the check for record 1 below
    // would find a second entry.
    movie->SaveReference(false, false);
    EXPECT_EQ(movie->refNumber, 0);
    EXPECT_TRUE(DocumentHasMovieReference());
    EXPECT_TRUE(FileRefRecordExists(284, 0));
    EXPECT_FALSE(FileRefRecordExists(284, 1));

    // Each new audio reference takes fresh numbers; deleting one removes its records.
    std::unique_ptr<XFile> first(NewAudioReference(VELMARFILE("/a/one.wav"), 1));
    // Both references are made before either is saved, so their numbers are compared only after
    // both saves.
    std::unique_ptr<XFile> second(NewAudioReference(VELMARFILE("/a/two.wav"), 1));
    first->SaveReference(false, false);
    second->SaveReference(false, false);
    EXPECT_NE(first->refNumber, second->refNumber);
    // Removes the stored record but not the object, which still supplies the number for the next
    // check.
    DeleteFileReference(kFileRefAudio, first->refNumber);
    EXPECT_FALSE(FileRefRecordExists(293, first->refNumber));
    EXPECT_TRUE(FileRefRecordExists(293, second->refNumber));
}

TEST_F(FileReferences, LineSearchRestartsAfterAMismatchAndSkipsLineEnds)
{
    const std::string path = FileRefFolder("lines") + "/lines.eps";
    struct Case {
        const char* what;
        std::string text;
        int32_t size;
        bool found;
        const char* rest;
    };
    // A line end inside the tag is passed over, so the split tag matches. In "%%%" the third sign
    // breaks the match and the search does not step back to the second, so the tag is not found. A
    // rest of 10 characters does not fit a size of 4, and a last line without a line end counts as
    // not found.
    const Case cases[] = {
        {"plain", "x\n%%BoundingBox: 1 2 3 4\nmore", 512, true, " 1 2 3 4"},
        {"third percent", "%%%BoundingBox: 1 2 3 4\n", 512, false, ""},
        {"split by a line break", "%%Bound\r\ningBox: 5 6 7 8\r\n", 512, true, " 5 6 7 8"},
        {"line too long", "%%BoundingBox: 123456789\n", 4, false, ""},
        {"end of file first", "%%BoundingBox: 1 2", 512, false, ""},
        {"absent", "nothing here\n", 512, false, ""},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WritePlacedFixture(path, c.text));
        std::unique_ptr<XFile> file(NewFileReference(0, VELMARFILE(path.c_str()), nullptr, kFileRefGraphic));
        ASSERT_TRUE(file->BeginAccess()) << c.what;
        // One byte more than the largest size passed below, for the terminator.
        char line[513] = {};
        EXPECT_EQ(file->FindLine("%%BoundingBox:", line, c.size), c.found) << c.what;
        if (c.found) {
            EXPECT_STREQ(line, c.rest) << c.what;
            // The line end itself is not consumed, so the next read begins with it.
            uint8_t next = 0;
            ASSERT_TRUE(file->Read(1, &next));
            EXPECT_TRUE(next == '\r' || next == '\n') << c.what << ": left at the line end";
        } else {
            EXPECT_EQ(file->Tell(), 0) << c.what << ": left where the search began";
        }
        // Closes the file before the next case writes new text to the same path.
        file->EndAccess();
    }
}

TEST_F(FileReferences, SectionReadsStayInsideItsBytes)
{
    const std::string path = FileRefFolder("section") + "/section.bin";
    ASSERT_TRUE(WritePlacedFixture(path, std::string("0123456789ABCDEF")));
    std::unique_ptr<XFile> file(NewFileReference(0, VELMARFILE(path.c_str()), nullptr, kFileRefGraphic));
    // Six bytes from offset 4, that is "456789". The section is declared after the file and so is
    // destroyed before the file it was made from.
    std::unique_ptr<XSubFile> section(NewSubFile(*file, 4, 6));
    char bytes[8] = {};
    EXPECT_FALSE(section->Read(2, bytes)) << "not open";
    EXPECT_EQ(section->Tell(), -1);
    ASSERT_TRUE(section->BeginAccess());
    EXPECT_EQ(section->GetLength(), 6);
    EXPECT_EQ(section->Tell(), 0);
    ASSERT_TRUE(section->Read(4, bytes));
    EXPECT_EQ(std::string(bytes, 4), "4567");
    // Cleared so that the "89" found afterwards must come from this read. Two of the six bytes are
    // left: the read delivers them and still reports failure.
    std::memset(bytes, 0, sizeof bytes);
    EXPECT_FALSE(section->Read(4, bytes)) << "past the section's end";
    EXPECT_EQ(std::string(bytes, 2), "89") << "what there is was read";
    // Positions count from the start of the section, so 7 is beyond its 6 bytes although the file
    // itself goes on to 16.
    EXPECT_FALSE(section->Seek(7));
    EXPECT_TRUE(section->Seek(1));
    EXPECT_FALSE(section->Write(1, "x"));
    // A section cannot delete the file it lies in; opening the whole file right after this
    // confirms that it is still there.
    EXPECT_FALSE(section->DeleteFile());
    section->EndAccess();

    ASSERT_TRUE(file->BeginAccess());
    EXPECT_FALSE(file->Write(1, "x")) << "opened for reading";
    EXPECT_FALSE(file->Seek(17)) << "past the end of a read reference";
    // A negative count is refused and not taken as a very large size.
    EXPECT_FALSE(file->Read(-1, bytes));
    file->EndAccess();
}

}  // namespace file_references_test
