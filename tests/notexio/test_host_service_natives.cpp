// Pdk's host-service natives called as the VM calls them: the year gates
// answer their fixed values without binding the host's function, menus go
// to an old host's window as WM_COMMAND, and addresses that come back from
// Java are only used when they name live low blocks.
#include <gtest/gtest.h>

#include "fake_host.h"
#include "notexio/natives/host_service_natives.h"
#include "notexio/plugin/host_forwarders.h"
#include "notexio/plugin/menu_commands.h"
#include "notexio/plugin/plugin_state.h"
#include "stv/plugins/plugin_interface.h"
#include "win32/low_heap.h"
#include "win32/winuser.h"

namespace notexio_host_service_natives_test {
namespace {

using namespace notexio;

// Calls the natives directly, with null for the JNI environment and the class, so they are
// exercised without a Java VM. ExtensionVersion sets the host's year, a native is called, and the
// fake host's counters then show whether the call got through or was answered before it. Module
// state and fake host are shared by the whole process, so SetUp resets both before each test.
class HostServiceNatives : public ::testing::Test {
protected:
    void SetUp() override
    {
        State() = ModuleState();
        notexio_fake_host::Reset();
    }
};

TEST_F(HostServiceNatives, A2003HostGetsFixedAnswersWithoutTheNewerServices)
{
    ExtensionVersion(0x08000000);
    notexio_fake_host::Get().currentDocument = 7;
    // Taken as a baseline, so lookups made earlier in the process don't disturb the comparison.
    const int32_t lookups = HostLookupCount();
    EXPECT_EQ(GetPdkMaxLayersNative(nullptr, nullptr), 4);
    EXPECT_EQ(NewVelmarDocumentNative(nullptr, nullptr), 0);
    EXPECT_FALSE(IsVelmarDocumentDirtyNative(nullptr, nullptr, 1));
    EXPECT_FALSE(InsertMeasuresNative(nullptr, nullptr, 1, 1, JNI_FALSE));
    EXPECT_EQ(GetCurrentPartIdNative(nullptr, nullptr), -1);
    EXPECT_EQ(CountPartsNative(nullptr, nullptr), -1);
    EXPECT_FALSE(SetDefaultMusicFontNative(nullptr, nullptr, 1, 24, 0));
    EXPECT_EQ(GetTextEncodingNative(nullptr, nullptr), -1);
    // Checked before the next native, which does reach the host at this version and could raise
    // the count.
    EXPECT_EQ(HostLookupCount(), lookups) << "no newer service was bound";
    EXPECT_EQ(GetCurrentVelmarDocumentNative(nullptr, nullptr), 7);
    EXPECT_EQ(notexio_fake_host::Get().documentQueries, 1);

    // Document 7 is still set in the fake host, so the 0 below comes from the year gate, and the
    // unchanged query count shows the host was not asked.
    ExtensionVersion(0x07000000);
    EXPECT_EQ(GetCurrentVelmarDocumentNative(nullptr, nullptr), 0);
    EXPECT_EQ(notexio_fake_host::Get().documentQueries, 1);
}

// A window procedure has no access to the test object, so the commands sit in a static. SetUp does
// not empty it; another test using it would have to.
std::vector<WPARAM>& Commands()
{
    static std::vector<WPARAM> commands;
    return commands;
}

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
        Commands().push_back(wParam);
    // Creation messages need the default answers too, or CreateWindowExA would return null.
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(HostServiceNatives, RunMenuSendsAnOldHostsWindowTheCommandAndAnswersTrue)
{
    WNDCLASSA type{};
    type.lpfnWndProc = RecordingProc;
    type.lpszClassName = "NotexioMenuTarget";
    ASSERT_NE(RegisterClassA(&type), 0);
    HWND window = CreateWindowExA(0, "NotexioMenuTarget", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                  nullptr);
    ASSERT_NE(window, nullptr);
    // The handle passes through uint32_t both ways because jint is signed: 0x80000010 widened
    // directly would become 0xFFFFFFFF80000010.
    const jint handle = jint(uint32_t(reinterpret_cast<uintptr_t>(window)));
    ASSERT_EQ(reinterpret_cast<HWND>(uintptr_t(uint32_t(handle))), window) << "window handles fit 32 bits";

    ExtensionVersion(0x07000000);
    EXPECT_TRUE(RunMenuNative(nullptr, nullptr, handle, 33017, 0));
    // No message loop runs here, so the command must have arrived by the time RunMenuNative
    // returns.
    EXPECT_EQ(Commands(), std::vector<WPARAM>{33017});
    EXPECT_TRUE(notexio_fake_host::Get().executedCommands.empty());

    ExtensionVersion(0x10000000);
    // Differs from the old path's fixed true, so the false below is the host's own answer passed
    // on.
    notexio_fake_host::Get().executeAnswer = 0;
    EXPECT_FALSE(RunMenuNative(nullptr, nullptr, handle, 33017, 0));
    EXPECT_EQ(notexio_fake_host::Get().executedCommands, std::vector<int32_t>{33017});
    EXPECT_EQ(Commands().size(), 1u);
    DestroyWindow(window);
}

TEST_F(HostServiceNatives, NoteToMidiUsesOnlyNotesInsideLiveBlocks)
{
    ExtensionVersion(0x10000000);
    auto* entries = static_cast<stvabi::EXENTRY*>(LowHeapAlloc(2 * sizeof(stvabi::EXENTRY)));
    ASSERT_NE(entries, nullptr);
    const auto address = [](const void* p) { return jint(LowHeapAddress(p)); };
    EXPECT_EQ(NoteToMidiNative(nullptr, nullptr, 0, 0), 0);
    // An address in the middle of the block is accepted, not just its start.
    EXPECT_EQ(NoteToMidiNative(nullptr, nullptr, address(&entries[1].notes[11]), 0), 60);
    const auto* end = reinterpret_cast<const char*>(entries + 2);
    // The address itself lies inside the block, but only 4 bytes follow it, so checking the start
    // alone would not do.
    EXPECT_EQ(NoteToMidiNative(nullptr, nullptr, address(end - 4), 0), 0) << "no room for the record";
    EXPECT_EQ(NoteToMidiNative(nullptr, nullptr, 0x1234, 0), 0);
    EXPECT_EQ(notexio_fake_host::Get().noteToMidiCalls, 1);
    LowHeapFree(entries);
    EXPECT_EQ(NoteToMidiNative(nullptr, nullptr, address(&entries[0].notes[0]), 0), 0) << "freed";
    EXPECT_EQ(notexio_fake_host::Get().noteToMidiCalls, 1);
}

TEST_F(HostServiceNatives, AMassEditHandleIsLiveFromStartToEndOnly)
{
    const jint handle = StartMassEditNative(nullptr, nullptr, 0, 0);
    ASSERT_NE(handle, 0);
    EXPECT_TRUE(MassEditProgressNative(nullptr, nullptr, handle, 1, 4, 1, 0));
    // Unlike a note address, a handle must match exactly; the step count of 1 shows this call
    // never reached the host.
    EXPECT_FALSE(MassEditProgressNative(nullptr, nullptr, handle + 8, 1, 4, 1, 0));
    EXPECT_EQ(notexio_fake_host::Get().massEditSteps, 1);
    EndMassEditNative(nullptr, nullptr, handle, JNI_FALSE);
    EndMassEditNative(nullptr, nullptr, handle, JNI_FALSE);
    EXPECT_EQ(notexio_fake_host::Get().massEditsEnded, 1) << "a second end finds no session";
    EXPECT_FALSE(MassEditProgressNative(nullptr, nullptr, handle, 2, 4, 1, 0));
    // Region 0 was accepted above, so only a nonzero address is checked against the live blocks.
    EXPECT_EQ(StartMassEditNative(nullptr, nullptr, 0x4000, 0), 0) << "a region that is no live block";
}

}  // namespace
}  // namespace notexio_host_service_natives_test
