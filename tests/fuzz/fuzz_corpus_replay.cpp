// Every file of each harness's corpus (tests/fuzz/corpus/<reader>/: the
// seeds and the reproducers of faults found by fuzzing) run through that
// harness's entry point in the regular build, so a mended reader stays
// mended. A reader that crashes ends the test executable; the harnesses
// answer 0 for every input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_harnesses.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> CorpusFiles(const std::string& reader)
{
    std::vector<std::string> files;
    const fs::path folder = fs::path(STV_FUZZ_CORPUS_DIR) / reader;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file())
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

class CorpusReplay : public ::testing::TestWithParam<stv_fuzz::Harness> {};

}  // namespace

TEST_P(CorpusReplay, EveryCorpusFileIsReadWithoutAFault)
{
    const stv_fuzz::Harness& harness = GetParam();
    const std::vector<std::string> files = CorpusFiles(harness.reader);
    ASSERT_FALSE(files.empty()) << "no corpus for " << harness.reader;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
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
