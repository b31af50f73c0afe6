// Plug-ins walk the open documents, learn their paths and changed state,
// save them, and see the linked part.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "../../velmar/db/fresh_documents.h"
#include "stv/plugins/plugin_documents.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/document_table.h"

namespace plugin_documents_test {

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kVersion = 0x10000000;

class PlugInDocuments : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(OpenFreshDocuments({1, 2, 3})); }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        CloseFreshDocuments({1, 2, 3});
    }
    fs::path folder = fs::current_path() / "plugin-documents";
};

}  // namespace

TEST_F(PlugInDocuments, TheWalkGivesEveryOpenDocumentAndEndsWithZero)
{
    ASSERT_EQ(SX_GetNextVelmarDocument(0, kVersion), 1);
    EXPECT_EQ(SX_GetNextVelmarDocument(1, kVersion), 2);
    EXPECT_EQ(SX_GetNextVelmarDocument(2, kVersion), 3);
    EXPECT_EQ(SX_GetNextVelmarDocument(3, kVersion), 0);
    EXPECT_EQ(SX_GetCurrentVelmarDocument(kVersion), 1);
    EXPECT_GE(SX_SetCurrentVelmarDocument(2, kVersion), 0);
    EXPECT_EQ(SX_GetCurrentVelmarDocument(kVersion), 2);
}

TEST_F(PlugInDocuments, TheChangedStateIsReadAndSetOnlyForOpenDocuments)
{
    SX_SetVelmarDocumentDirty(2, 1, kVersion);
    EXPECT_EQ(SX_IsVelmarDocumentDirty(2, kVersion), 1);
    SX_SetVelmarDocumentDirty(2, 0, kVersion);
    EXPECT_EQ(SX_IsVelmarDocumentDirty(2, kVersion), 0);
    EXPECT_EQ(SX_IsVelmarDocumentDirty(40, kVersion), 0);
    SX_SetVelmarDocumentDirty(40, 1, kVersion);
    char path[260];
    std::memset(path, 'x', sizeof path);
    EXPECT_EQ(SX_GetDocumentPath(40, path, kVersion), 0);
    EXPECT_EQ(path[0], 'x') << "the buffer is left alone";
    EXPECT_EQ(SX_GetDocumentPath(1, path, kVersion), 1);
    EXPECT_EQ(path[0], '\0') << "an unsaved document has no path";
}

TEST_F(PlugInDocuments, SavingUnderANewNameGivesTheDocumentThatPath)
{
    fs::create_directories(folder);
    const std::string name = (folder / "copy.stv").string();
    EXPECT_EQ(SX_SaveDocument(nullptr, 2, 0, kVersion), 0) << "no file of its own yet";
    EXPECT_EQ(SX_SaveDocument(name.c_str(), 40, 0, kVersion), 0);
    EXPECT_EQ(SX_SaveDocument(name.c_str(), 2, 1, kVersion), 0) << "no second file kind is written";
    EXPECT_FALSE(fs::exists(name));

    SX_SetVelmarDocumentDirty(2, 1, kVersion);
    ASSERT_EQ(SX_SaveDocument(name.c_str(), 2, 0, kVersion), 1);
    EXPECT_TRUE(fs::exists(name));
    EXPECT_EQ(SX_GetCurrentVelmarDocument(kVersion), 1) << "the current document stays current";
    char path[260] = {};
    ASSERT_EQ(SX_GetDocumentPath(2, path, kVersion), 1);
    EXPECT_EQ(std::string(path), name);
    EXPECT_EQ(SX_IsVelmarDocumentDirty(2, kVersion), 0);
    EXPECT_EQ(SX_SaveDocument(nullptr, 2, 0, kVersion), 1) << "now to its own file";
}

TEST_F(PlugInDocuments, AScoreWithoutPartsHasNoNextPart)
{
    EXPECT_EQ(SX_GetCurrentPartID(kVersion), 0);
    EXPECT_EQ(SX_CountParts(kVersion), 0);
    EXPECT_EQ(SX_GetNextPartID(-1, kVersion), -1);
}

}  // namespace plugin_documents_test
