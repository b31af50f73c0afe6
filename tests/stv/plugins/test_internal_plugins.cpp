// The internal plug-ins load at start from their own folder and run by key:
// an empty slot answers true at once, a missing or refused library shows its
// not-found message with the file name, and slot 8 leaves an undo step.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../../velmar/db/undo_edit_document.h"
#include "fixtures/test_extension_state.h"
#include "velmar/plugins/internal_plugins.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace internal_plugins_test {

namespace {

namespace fs = std::filesystem;

// The texts of the message boxes shown since the log was cleared.
std::vector<std::string> Messages()
{
    std::vector<std::string> out;
    for (int i = 0; i < StvMessageBoxLogCount(); ++i) {
        StvMessageBoxRecord box{};
        // A record that cannot be fetched is left out, so the result may be shorter than the count
        // of the log.
        if (StvGetMessageBoxLog(i, &box)) {
            out.emplace_back(box.text);
        }
    }
    return out;
}

class InternalPlugIns : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        // The loaded plug-ins are kept outside the fixture and would outlive the test before, so
        // they are dropped before the folder and the message log are made ready.
        UnloadInternalPlugins(nullptr);
        // The folder carries the name of the running test, which keeps the libraries of one test
        // out of the next one's way.
        folder = fs::current_path() /
                 (std::string("internal-plugins-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The error code overload does not throw, so a folder that cannot be removed does not end
        // the set-up here. Creating the folder, in contrast, does throw on failure.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        fs::create_directories(folder);
        StvClearMessageBoxLog();
    }
    void TearDown() override
    {
        // The plug-ins are unloaded while the fixture still holds the library, then the fixture's
        // own hold is given up, and the folder with the file goes last.
        UnloadInternalPlugins(nullptr);
        if (held) {
            FreeLibrary(held);
        }
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        StvClearMessageBoxLog();
        UndoEditDocument::TearDown();
    }
    // The test plug-in as the interpretation plug-in's library, answering
    // the version given.
    TestExtensionState& TestPlugInAsKinetica(uint32_t version)
    {
        // This has to run before InitializeInternalPlugins, which looks for the library under this
        // name in the folder. copy_file throws if the file is there already, so a test can call
        // the helper once.
        const fs::path library = folder / "KN.so";
        fs::copy_file(STV_TEST_EXTENSION_PATH, library);
        // The fixture's own hold keeps the library in memory after the plug-ins are unloaded.
        // Tests can therefore still read the counters through the returned reference until
        // TearDown.
        held = LoadLibraryA(library.string().c_str());
        EXPECT_NE(held, nullptr);
        auto stateOf = reinterpret_cast<TestExtensionStateProc>(
            reinterpret_cast<void (*)()>(GetProcAddress(held, "TestExtensionStateOf")));
        // The function has to return a reference even when the lookup fails; this object stands in
        // after the failure has been recorded.
        static TestExtensionState none;
        if (!stateOf) {
            ADD_FAILURE() << "no state in the test plug-in";
            return none;
        }
        TestExtensionState& state = *stateOf();
        // The state lives in the library and not in the fixture, so counters are put back before
        // the version answer is set.
        state = TestExtensionState{};
        state.versionAnswer = version;
        return state;
    }

    fs::path folder;
    HMODULE held = nullptr;
};

}  // namespace

TEST_F(InternalPlugIns, EmptySlotsAndKeysOutsideTheListAnswerTrueWithoutAMessage)
{
    // No plug-ins are loaded at this point, so the true answers do not depend on a library.
    for (const int32_t key : {5, 0, 14, 15, -1}) {
        EXPECT_TRUE(InvokeInternalPlugin(key, 1, nullptr)) << key;
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(InternalPlugIns, AMissingMusicXmlPlugInIsReportedOnlyWhenItIsAskedFor)
{
    // The folder is empty, so both libraries are absent, yet the start reports one of them and
    // stays silent about the other.
    InitializeInternalPlugins(nullptr, folder.string().c_str());
    ASSERT_EQ(Messages().size(), 1u) << "only the interpretation plug-in warns at start";
    EXPECT_NE(Messages()[0].find("KN.so"), std::string::npos) << Messages()[0];
    StvClearMessageBoxLog();
    // Together the lookup and the call leave one message, so asking for the plug-in and then
    // running it does not report the same loss twice.
    EXPECT_EQ(GetInternalPlugin(kXmlPluginKey), nullptr);
    EXPECT_FALSE(InvokeInternalPlugin(kXmlPluginKey, 1, nullptr));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("Notexio.so"), std::string::npos) << Messages()[0];
}

TEST_F(InternalPlugIns, AnInterpretationPlugInOfAnOldVersionIsRefusedAtStartAndOnEveryCall)
{
    TestExtensionState& state = TestPlugInAsKinetica(0x07000000);
    InitializeInternalPlugins(nullptr, folder.string().c_str());
    // The version is checked before the plug-in is initialised, so a refused library has seen
    // neither a start nor, at the end, a call.
    EXPECT_EQ(state.initCalls, 0);
    EXPECT_EQ(GetInternalPlugin(kKineticaPluginKey), nullptr);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("KN.so"), std::string::npos);
    for (int call = 0; call < 2; ++call) {
        EXPECT_FALSE(InvokeInternalPlugin(kKineticaPluginKey, 2, nullptr));
    }
    // One message came from the start and one from each of the two calls, so a refusal is reported
    // again and not just remembered.
    EXPECT_EQ(Messages().size(), 3u);
    EXPECT_EQ(state.invokeCalls, 0);
}

TEST_F(InternalPlugIns, AnAcceptedInterpretationPlugInRunsByKeyAndCode)
{
    TestExtensionState& state = TestPlugInAsKinetica(0x10000000);
    InitializeInternalPlugins(nullptr, folder.string().c_str());
    ASSERT_NE(GetInternalPlugin(kKineticaPluginKey), nullptr);
    EXPECT_EQ(state.initCalls, 1);
    EXPECT_EQ(state.enumerateCalls, 0) << "internal plug-ins list no items";
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(InvokeInternalPlugin(kKineticaPluginKey, 4, nullptr));
    EXPECT_EQ(state.invokeCalls, 1);
    // The second argument of the call reaches the plug-in unchanged as its item, while the key
    // serves to find the plug-in.
    EXPECT_EQ(state.lastItem, 4);
    UnloadInternalPlugins(nullptr);
    // The counter can be read after the unload because the fixture still holds the library.
    EXPECT_EQ(state.terminateCalls, 1);
    EXPECT_EQ(GetInternalPlugin(kKineticaPluginKey), nullptr);
}

TEST_F(InternalPlugIns, TheBuiltInterpretationPlugInLoadsWithoutAMessage)
{
    InitializeInternalPlugins(nullptr, STV_INTERNAL_PLUGIN_FOLDER);
    EXPECT_NE(GetInternalPlugin(kKineticaPluginKey), nullptr);
    // Messages about other libraries are allowed here; what fails the test is one that names
    // KN.so.
    for (const std::string& text : Messages()) {
        EXPECT_EQ(text.find("KN.so"), std::string::npos) << text;
    }
}

TEST_F(InternalPlugIns, SlotEightLeavesOneUndoStepEvenThoughNothingChanged)
{
    const size_t before = History().size();
    InvokeInternalPlugin8();
    EXPECT_EQ(History().size(), before + 1);
    // A depth of 0 shows that the edit was closed again, so the step is complete and later edits
    // do not fall into it.
    EXPECT_EQ(Depth(), 0);
}

}  // namespace internal_plugins_test
