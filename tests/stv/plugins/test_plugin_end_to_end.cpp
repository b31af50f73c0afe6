// A plug-in library from the plug-in folder, end to end: loaded through the
// dynamic loader, invoked by command code, it creates a tempo definition and
// an entry detail through the program's exported record functions; the
// document writer keeps both, and one undo takes both away.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "../../velmar/db/undo_edit_document.h"
#include "fixtures/test_extension_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docfile/document_open.h"
#include "velmar/docfile/old_detail_tags.h"
#include "velmar/options/document_options.h"
#include "velmar/plugins/stv_plugin.h"
#include "velmar/util/velmarfile.h"
#include "win32/winbase.h"

namespace plugin_end_to_end_test {
namespace {

namespace fs = std::filesystem;

constexpr uint16_t kTempoTag = 240;
constexpr uint16_t kDetailTag = 1021;
constexpr int16_t kCommandCode = 7;

class PlugInEndToEnd : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        folder = fs::current_path() / "plugin-end-to-end";
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        fs::create_directories(folder);
        library = folder / "Tempo.sxt";
        fs::copy_file(STV_TEST_EXTENSION_PATH, library);
    }
    void TearDown() override
    {
        STVLIST<StvPlugIn>& list = GetPlugInList();
        UnloadPlugInList(list, nullptr);
        list.RemoveRange(before, list.GetCount() - before);
        if (held)
            FreeLibrary(held);
        for (int16_t document : opened)
            CloseDocument(document);
        SetCurrentDocument(1);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        UndoEditDocument::TearDown();
    }
    fs::path folder;
    fs::path library;
    HMODULE held = nullptr;
    int32_t before = 0;
    std::vector<int16_t> opened;
};

}  // namespace

TEST_F(PlugInEndToEnd, APlugInsRecordsAreSavedWithTheScoreAndOneUndoRemovesThem)
{
    const int32_t entry = CreateEntry();
    ASSERT_NE(entry, 0);
    // The option records exist, as in any opened score.
    SaveDocumentOptions();
    GetDocumentList().ClearAllUndoHistories();

    // The test keeps its own hold on the library to reach its state.
    held = LoadLibraryA(library.string().c_str());
    ASSERT_NE(held, nullptr);
    auto stateOf = reinterpret_cast<TestExtensionStateProc>(
        reinterpret_cast<void (*)()>(GetProcAddress(held, "TestExtensionStateOf")));
    ASSERT_NE(stateOf, nullptr);
    TestExtensionState& state = *stateOf();
    state = TestExtensionState{};
    state.action = kTestExtensionCreateRecords;
    state.entryNumber = entry;
    state.detailTag = (uint32_t(0x6564) << 16) | uint16_t(NewDetailTagToOld(kDetailTag));

    before = GetPlugInList().GetCount();
    ASSERT_TRUE(LoadPlugInFolder(nullptr, folder.string().c_str()));
    ASSERT_EQ(GetPlugInList().GetCount(), before + 1);
    EXPECT_EQ(state.initCalls, 1);
    StvPlugIn& plugIn = GetPlugInList().ElementAt(before);
    EXPECT_EQ(plugIn.GetItems().GetCount(), 0) << "folder items get no commands here";

    ASSERT_TRUE(plugIn.Invoke(kCommandCode, nullptr));
    EXPECT_EQ(state.lastItem, kCommandCode);
    ASSERT_EQ(state.createAnswers[0], 1);
    ASSERT_EQ(state.createAnswers[1], 1);
    uint16_t tempoCmper = 0;
    std::memcpy(&tempoCmper, state.tempoKey, sizeof(tempoCmper));
    EXPECT_NE(tempoCmper, 0xFFFF);
    EXPECT_TRUE(OtherRecordExists(kTempoTag, tempoCmper, 0));
    EXPECT_TRUE(EntryDetailRecordExists(kDetailTag, entry, 0));
    EXPECT_EQ(History().size(), 1u) << "the plug-in's two creates form one step";

    // Written and opened again, the document holds both records.
    const std::string path = (folder / "score.stv").string();
    ASSERT_EQ(WriteBinaryDocumentToPath(path.c_str(), "plug-in score"), 0);
    const int32_t reopened = NewDocument();
    ASSERT_GT(reopened, 0);
    opened.push_back(int16_t(reopened));
    VELMARFILE file;
    file.SetPathFrom(path.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, true), 0);
    EXPECT_TRUE(OtherRecordExists(kTempoTag, tempoCmper, 0));
    int16_t payload[5] = {};
    ASSERT_TRUE(LoadEntryDetailRecord(kDetailTag, entry, 0, payload, nullptr));
    EXPECT_EQ(payload[0], 7);
    EXPECT_EQ(payload[4], 11);

    // Back in the first document, one undo removes both.
    ASSERT_GE(SetCurrentDocument(1), 0);
    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_FALSE(OtherRecordExists(kTempoTag, tempoCmper, 0));
    EXPECT_FALSE(EntryDetailRecordExists(kDetailTag, entry, 0));
    EXPECT_TRUE(EntryExists(entry));
}

}  // namespace plugin_end_to_end_test
