// Every file of each harness's corpus (tests/fuzz/corpus/<reader>/: the
// seeds and the reproducers of faults found by fuzzing) run through that
// harness's entry point in the regular build, so a mended reader stays
// mended. A reader that crashes ends the test executable; the harnesses
// answer 0 for every input. With STV_FUZZ_RUNS_DIR set (scripts/fuzz sets
// it for the checking build) the files that fuzzing runs added,
// $STV_FUZZ_RUNS_DIR/<reader>/corpus/, are run too, and after them the
// crashes the runs found ($STV_FUZZ_RUNS_DIR/<reader>/findings/crash-*): the
// search reports a crash with the few stack frames it keeps, and its run
// here gives the report of every check with whole stacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_harnesses.h"
#include "fuzz_support.h"
#include "velmar/docload/document_open.h"
#include "velmar/options/default_font_table.h"
#include "velmar/records/fontspec.h"
#include "velmar/util/velmarfile.h"

namespace fs = std::filesystem;

namespace {

void AddFolderFiles(const fs::path& folder, std::vector<std::string>& files, const char* prefix = "")
{
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file() && entry.path().filename().string().rfind(prefix, 0) == 0)
            files.push_back(entry.path().string());
}

std::vector<std::string> CorpusFiles(const std::string& reader)
{
    std::vector<std::string> files;
    AddFolderFiles(fs::path(STV_FUZZ_CORPUS_DIR) / reader, files);
    std::sort(files.begin(), files.end());
    const char* runs = std::getenv("STV_FUZZ_RUNS_DIR");
    if (runs != nullptr && runs[0] != '\0') {
        const size_t committed = files.size();
        AddFolderFiles(fs::path(runs) / reader / "corpus", files);
        std::sort(files.begin() + std::ptrdiff_t(committed), files.end());
        // Last, so that a crash that still crashes does not keep the corpus
        // from its run; timeouts and out-of-memory stops are left out, as
        // the replay has no time or memory limit to stop them.
        const size_t added = files.size();
        AddFolderFiles(fs::path(runs) / reader / "findings", files, "crash-");
        std::sort(files.begin() + std::ptrdiff_t(added), files.end());
    }
    return files;
}

std::vector<uint8_t> CorpusBytes(const std::string& reader, const char* name)
{
    std::ifstream in(fs::path(STV_FUZZ_CORPUS_DIR) / reader / name, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Opens the bytes into the scratch document as the document open harness does.
void OpenBytes(const std::vector<uint8_t>& bytes)
{
    const std::string path = stv_fuzz::WriteInputFile("replay_open.stv", bytes.data(), bytes.size());
    ASSERT_FALSE(path.empty());
    VELMARFILE file;
    file.SetPathFrom(path.c_str());
    int32_t kind = 0;
    OpenDocumentFile(nullptr, file, &kind, false, false, false);
}

using FontTable = std::vector<FONTSPEC>;

FontTable CurrentFontTable()
{
    return FontTable(std::begin(DefaultFonts), std::end(DefaultFonts));
}

bool SameTables(const FontTable& a, const FontTable& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(FONTSPEC)) == 0;
}

class CorpusReplay : public ::testing::TestWithParam<stv_fuzz::Harness> {};

}  // namespace

TEST_P(CorpusReplay, EveryCorpusFileIsReadWithoutAFault)
{
    const stv_fuzz::Harness& harness = GetParam();
    const std::vector<std::string> files = CorpusFiles(harness.reader);
    ASSERT_FALSE(files.empty()) << "no corpus for " << harness.reader;
    // A fault stops the process before any trace is shown: where the files
    // of fuzzing runs are replayed too, each one is named before it runs,
    // so the last name in the log is the file that stopped it.
    const bool nameEach = std::getenv("STV_FUZZ_RUNS_DIR") != nullptr;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        if (nameEach)
            std::fprintf(stderr, "replaying %s\n", file.c_str());
        std::ifstream in(file, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Never a null pointer, even for an empty file, as libFuzzer hands them.
        const uint8_t none = 0;
        EXPECT_EQ(harness.entry(bytes.empty() ? &none : bytes.data(), bytes.size()), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Harnesses, CorpusReplay, ::testing::ValuesIn(stv_fuzz::kHarnesses),
                         [](const ::testing::TestParamInfo<stv_fuzz::Harness>& info) {
                             return std::string(info.param.reader);
                         });

// The default-font table outlives the documents: an input that is refused, or
// a document without a table of its own, must not find the one the input
// before it opened, or the same input gives other records after other inputs.
TEST(ScratchDocumentStart, TheDefaultFontTableIsTheSameWhateverWasOpenedBefore)
{
    FontTable atStart;
    {
        stv_fuzz::ScratchDocument document;
        ASSERT_TRUE(document.IsOpen());
        atStart = CurrentFontTable();
    }
    const std::vector<uint8_t> refused = {'n', 'o', 't', ' ', 'a', ' ', 'd', 'o', 'c', 'u', 'm', 'e', 'n', 't'};
    FontTable refusedAlone;
    {
        stv_fuzz::ScratchDocument document;
        OpenBytes(refused);
        refusedAlone = CurrentFontTable();
    }
    EXPECT_TRUE(SameTables(refusedAlone, atStart));
    {
        stv_fuzz::ScratchDocument document;
        OpenBytes(CorpusBytes("document_open", "old_format.stv"));
        // The document's own fonts: otherwise there is nothing to carry over.
        ASSERT_FALSE(SameTables(CurrentFontTable(), atStart));
    }
    {
        stv_fuzz::ScratchDocument document;
        EXPECT_TRUE(SameTables(CurrentFontTable(), atStart));
        OpenBytes(refused);
        EXPECT_TRUE(SameTables(CurrentFontTable(), refusedAlone));
    }
}

// A document without a default-font table of its own opens to the same
// default fonts (which the open stores in its records) first and after a
// document that has one.
TEST(ScratchDocumentStart, ADocumentWithoutAFontTableOpensTheSameAfterOneWithIt)
{
    const std::vector<uint8_t> transport = CorpusBytes("document_open", "transport.txt");
    const std::vector<uint8_t> oldFormat = CorpusBytes("document_open", "old_format.stv");
    ASSERT_FALSE(transport.empty());
    FontTable alone;
    {
        stv_fuzz::ScratchDocument document;
        OpenBytes(transport);
        alone = CurrentFontTable();
    }
    FontTable oldFormatTable;
    {
        stv_fuzz::ScratchDocument document;
        OpenBytes(oldFormat);
        oldFormatTable = CurrentFontTable();
    }
    ASSERT_FALSE(SameTables(oldFormatTable, alone));
    {
        stv_fuzz::ScratchDocument document;
        OpenBytes(transport);
        EXPECT_TRUE(SameTables(CurrentFontTable(), alone));
    }
}
