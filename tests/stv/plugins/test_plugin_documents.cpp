// Plug-ins walk the open documents, learn their paths and changed state,
// save them, and see the linked part.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../../velmar/db/fresh_documents.h"
#include "stv/plugins/plugin_documents.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/document_table.h"
#include "velmar/util/app_globals.h"
#include "win32/winuser.h"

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
    fs::path folder = fs::current_path() / (std::string("plugin-documents-") +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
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

TEST(PlugInPaths, KnownKindsAreCopiedWholeAndOthersLeaveTheBufferAlone)
{
    char path[260];
    for (const int16_t kind : {int16_t(0), int16_t(16), int16_t(-1)}) {
        std::memset(path, 'x', sizeof path);
        EXPECT_EQ(SX_GetStavioPath(kind, path, kVersion), 0) << kind;
        EXPECT_EQ(path[0], 'x');
    }
    ASSERT_EQ(SX_GetStavioPath(12, path, kVersion), 1);
    EXPECT_EQ(fs::path(path), fs::canonical("/proc/self/exe")) << "the program file itself";
    ASSERT_EQ(SX_GetStavioPath(14, path, kVersion), 1);
    EXPECT_EQ(fs::path(path).filename(), "Resources");
    for (int16_t kind = 1; kind <= 15; ++kind) {
        EXPECT_EQ(SX_GetStavioPath(kind, path, kVersion), 1) << kind;
    }
}

namespace {

std::vector<WPARAM> commandsSent;

LRESULT CALLBACK RecordingFrame(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        commandsSent.push_back(wParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

TEST(PlugInMenuCommands, OnlyEnabledItemsAndTheFewCommandsWithoutItemAreSent)
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = RecordingFrame;
    windowClass.lpszClassName = "PlugInMenuCommandFrame";
    RegisterClassA(&windowClass);
    HWND frame = CreateWindowExA(0, windowClass.lpszClassName, "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    HMENU bar = CreateMenu();
    HMENU view = CreatePopupMenu();
    AppendMenuA(view, MF_STRING, 33000, "Score");
    AppendMenuA(view, MF_STRING | MF_GRAYED, 40001, "Greyed");
    AppendMenuA(view, MF_STRING, 40003, "Enabled");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(view), "View");
    SetMenu(frame, bar);
    HWND kept = MainWindowHandle;
    MainWindowHandle = frame;
    commandsSent.clear();

    struct Case {
        int32_t command;
        int16_t answer;
        WPARAM sent;  // 0: nothing
    };
    const Case cases[] = {
        {33017, 1, 33000}, {58531, 0, 0}, {40001, 0, 0}, {40002, 0, 0}, {40003, 1, 40003}, {12106, 1, 12106}, {0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        commandsSent.clear();
        EXPECT_EQ(SX_ExecuteMenuItem(c.command, kVersion), c.answer);
        EXPECT_EQ(commandsSent, c.sent ? std::vector<WPARAM>{c.sent} : std::vector<WPARAM>{});
    }
    MainWindowHandle = kept;
    DestroyWindow(frame);
}

}  // namespace plugin_documents_test
