// A plug-in library from the plug-in folder, end to end: loaded through the
// dynamic loader, invoked by command code, it creates a tempo definition and
// an entry detail through the program's exported record functions; the
// document writer keeps both, and one undo takes both away. Invoked for its
// other command, it raises the notes of a measure through the entry frame
// exports and saves the score under a new name, which opens with the
// raised notes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "../../velmar/db/undo_edit_document.h"
#include "../../velmar/entry/score_slots.h"
#include "fixtures/test_extension_state.h"
#include "support/score_building.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/document_table.h"
#include "velmar/entry/tgraf.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docload/document_open.h"
#include "velmar/db/old_detail_tags.h"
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
        // A folder of each test's own: ctest runs the tests side by side.
        folder = fs::current_path() /
                 (std::string("plugin-end-to-end-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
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

TEST_F(PlugInEndToEnd, APlugInRaisesAMeasuresNotesThroughItsFrameAndSavesTheScoreUnderANewName)
{
    MakeScoreSlots({1});
    AppendCommonTimeMeasures(2);
    const std::vector<ScoreNote> steps = {{0}, {2}, {4}};
    StoreScoreLayer(1, 1, {{1024, {steps[0]}}, {1024, {steps[1]}}, {2048, {steps[2], {6}}}});
    StoreScoreLayer(1, 2, {{4096, {{1}}}});
    SaveDocumentOptions();

    held = LoadLibraryA(library.string().c_str());
    ASSERT_NE(held, nullptr);
    auto stateOf = reinterpret_cast<TestExtensionStateProc>(
        reinterpret_cast<void (*)()>(GetProcAddress(held, "TestExtensionStateOf")));
    ASSERT_NE(stateOf, nullptr);
    TestExtensionState& state = *stateOf();
    state = TestExtensionState{};
    state.action = kTestExtensionRaiseAndSave;
    const std::string path = (folder / "raised.stv").string();
    std::snprintf(state.savePath, sizeof state.savePath, "%s", path.c_str());

    before = GetPlugInList().GetCount();
    ASSERT_TRUE(LoadPlugInFolder(nullptr, folder.string().c_str()));
    ASSERT_EQ(GetPlugInList().GetCount(), before + 1);
    ASSERT_TRUE(GetPlugInList().ElementAt(before).Invoke(kCommandCode, nullptr));
    EXPECT_EQ(state.notesRaised, 4);
    EXPECT_EQ(state.saveFrameAnswer, 1);
    ASSERT_EQ(state.saveDocumentAnswer, 1);
    ASSERT_TRUE(fs::exists(path));
    EDOCREC row;
    ASSERT_TRUE(GetDocumentRecord(row, 1));
    EXPECT_EQ(std::string(row.file.GetPath()), path) << "the score takes its new name";

    // Opened again from the new file, measure 1 holds the raised notes and
    // measure 2 what it held.
    const int32_t reopened = NewDocument();
    ASSERT_GT(reopened, 0);
    opened.push_back(int16_t(reopened));
    VELMARFILE file;
    file.SetPathFrom(path.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, true), 0);
    TGRAF first;
    ASSERT_TRUE(first.LoadLayer(1, 1, 0));
    ASSERT_EQ(first.GetEntryCount(), 3);
    EXPECT_EQ(first.GetEntry(0)->notes[0].pitchWord, ScorePitchWord({1}));
    EXPECT_EQ(first.GetEntry(1)->notes[0].pitchWord, ScorePitchWord({3}));
    ASSERT_EQ(first.GetEntry(2)->noteCount, 2);
    EXPECT_EQ(first.GetEntry(2)->notes[0].pitchWord, ScorePitchWord({5}));
    EXPECT_EQ(first.GetEntry(2)->notes[1].pitchWord, ScorePitchWord({7}));
    TGRAF second;
    ASSERT_TRUE(second.LoadLayer(1, 2, 0));
    ASSERT_EQ(second.GetEntryCount(), 1);
    EXPECT_EQ(second.GetEntry(0)->notes[0].pitchWord, ScorePitchWord({1}));
}

}  // namespace plugin_end_to_end_test
