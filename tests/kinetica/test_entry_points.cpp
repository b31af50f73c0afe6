/*
 * Calls the plug-in's entry points in the way a host does and checks their answers, the plug-in
 * state, the records left in the document and the order of calls in the fake host's log. There is
 * no fixture, so tests that read the log or the records reset the host themselves. The dialog
 * hooks are global, and the test that replaces them sets them again at its end.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "kinetica/fake_sx_host.h"
#include "kinetica/model/performance_writer.h"
#include "kinetica/passes/seating.h"
#include "kinetica/run/entry_dispatch.h"
#include "kinetica/run/interpretation_run.h"
#include "kinetica/run/plugin_state.h"

namespace test_entry_points {

int g_dialogRuns = 0;

bool CountDialog(HWND)
{
    ++g_dialogRuns;
    return false;  // cancelled
}

TEST(EntryPoints, TheOneMenuItemIsEnumeratedAtIndexZero)
{
    stvabi::MenuItemRecord record{};
    // A pattern other than zero shows which fields were written: the zeros expected below must
    // come from the call, and for an index past the end the pattern must survive.
    std::memset(&record, 0x55, sizeof record);
    const HWND window = reinterpret_cast<HWND>(uintptr_t(0x1234));
    EXPECT_EQ(kinetica::ExtensionEnumerate(window, 0, &record), 1);
    EXPECT_STREQ(record.name, "Kinetica...");
    EXPECT_STREQ(record.menuText, "Apply Kinetica...");
    EXPECT_STREQ(record.undoText, "Kinetica Settings");
    EXPECT_EQ(record.needsSelection, 0);
    EXPECT_EQ(record.askMenuStatus, 0);
    EXPECT_EQ(kinetica::State().hostWindow, window);
    stvabi::MenuItemRecord untouched{};
    std::memset(&untouched, 0x55, sizeof untouched);
    EXPECT_EQ(kinetica::ExtensionEnumerate(window, 1, &untouched), 0);
    EXPECT_EQ(uint8_t(untouched.name[0]), 0x55);
}

TEST(EntryPoints, VersionAndInitAnswerAsTheHostExpects)
{
    EXPECT_EQ(kinetica::ExtensionVersion(0x10000000), 0x10000000u);
    EXPECT_EQ(kinetica::State().hostVersion, 0x10000000u);
    // Starts nonzero to show that the call clears it.
    int32_t flags = 7;
    EXPECT_EQ(kinetica::ExtensionInit(nullptr, &flags), 1);
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(kinetica::State().messagePermissions, 0xFFFF);
    // The run ends with the writer.
    EXPECT_EQ(kinetica::GetPassHook(kinetica::Pass::WritePerformanceData), &kinetica::WritePerformanceData);
}

TEST(EntryPoints, EachTypeOpensTheEditsItShould)
{
    struct Case {
        int16_t type;
        int32_t edits;
        const char* undoText;
    };
    // Types 1 and 6 open an edit named after the plug-in, 2, 3 and 5 one for its settings. Type 4
    // runs a dialog outside any edit, and 0 and 7 do nothing.
    const Case cases[] = {
        {0, 0, nullptr},
        {1, 1, "start:Kinetica"},
        {2, 1, "start:Kinetica Settings"},
        {3, 1, "start:Kinetica Settings"},
        {4, 0, nullptr},
        {5, 1, "start:Kinetica Settings"},
        {6, 1, "start:Kinetica"},
        {7, 0, nullptr},
    };
    // The three hooks share one counter, so it tells that a dialog ran but not which.
    kinetica::SetCustomStyleDialog(CountDialog);
    kinetica::SetPreferencesDialog(CountDialog);
    kinetica::SetSeatStaves(CountDialog);
    for (const Case& c : cases) {
        fake_sx_host::Host& host = fake_sx_host::Reset(1, 2);
        fake_sx_host::PutStyleRecord(1, 0);  // no run: the edits alone
        g_dialogRuns = 0;
        EXPECT_EQ(kinetica::ExtensionInvoke(nullptr, c.type), 0) << c.type;
        EXPECT_EQ(fake_sx_host::CountLog("start:"), c.edits) << c.type;
        EXPECT_EQ(fake_sx_host::CountLog("end"), c.edits) << c.type;
        if (c.undoText) {
            // The start of the edit has to be the first thing logged, ahead of any change to the
            // document.
            EXPECT_EQ(host.log.front(), c.undoText) << c.type;
        }
        EXPECT_EQ(g_dialogRuns, c.type == 2 || c.type == 4 || c.type == 5 ? 1 : 0) << c.type;
    }
    kinetica::SetCustomStyleDialog(nullptr);
    kinetica::SetPreferencesDialog(nullptr);
    // Seating gets a working function back, whereas the two dialogs are left without one.
    kinetica::SetSeatStaves(kinetica::AutoSeatStaves);
}

TEST(EntryPoints, SettlingTheStyleCreatesTheRecordOnce)
{
    fake_sx_host::Reset(1, 2);
    const fake_sx_host::Key key = fake_sx_host::OtherKey(1, 0);
    const uint32_t tag = kinetica::Tag4('O', 3, 'k', 'n');
    kinetica::ExtensionInvoke(nullptr, 3);
    ASSERT_TRUE(fake_sx_host::HasRecord(tag, key));
    EXPECT_EQ(fake_sx_host::GetRecord(tag, key).size(), 36u);
    EXPECT_EQ(kinetica::State().style.Style(), 18);
    const kinetica::PlaybackStyleRecord standard = kinetica::StylePreset(18);
    EXPECT_EQ(std::memcmp(fake_sx_host::GetRecord(tag, key).data(), standard.bytes, 36), 0);
    kinetica::ExtensionInvoke(nullptr, 3);
    // The second call finds the record of the first and creates no other.
    EXPECT_EQ(fake_sx_host::CountLog("create"), 1);
}

TEST(EntryPoints, TypeSixRunsExactlyAsTypeOne)
{
    std::vector<std::string> logs[2];
    const int16_t types[2] = {1, 6};
    for (int i = 0; i < 2; ++i) {
        fake_sx_host::Reset(2, 3);
        fake_sx_host::PutStyleRecord(2, 0);
        kinetica::ExtensionInvoke(nullptr, types[i]);
        logs[i] = fake_sx_host::Get().log;
    }
    EXPECT_EQ(logs[0], logs[1]);
    // Two empty logs would be equal too, so this makes sure that the runs did something.
    EXPECT_GT(logs[0].size(), 4u);
}

TEST(EntryPoints, EngineBuildsAreToldByTheExecutableName)
{
    // Both paths share a folder, so the program's own name decides; a null path counts as an
    // ordinary host.
    EXPECT_TRUE(kinetica::IsEngineOnlyHost("/opt/x/Corvane"));
    EXPECT_FALSE(kinetica::IsEngineOnlyHost("/opt/x/StavioVistel"));
    EXPECT_FALSE(kinetica::IsEngineOnlyHost(nullptr));
}

}  // namespace test_entry_points
