// The percussion input maps dialog: one map button per MIDI input port,
// started from the driver's INI file; OK stores the ports and writes the
// [MMEDRVR] keys, Cancel leaves the file as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "mfc/afxwin.h"
#include "stv/percussion/percussion_input_maps_dialog.h"
#include "stv/percussion/percussion_menus.h"
#include "stv/ui/sc_menu.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/maps/percussion_note_types.h"
#include "velmar/playback/fake_midi_procs.h"
#include "velmar/playback/percussion_input_maps.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/temp_folder.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace percussion_input_maps_dialog_test {

// The replaced driver call below captures nothing, so it reads the path from here each time it is
// asked. SetUp points it at the test's own folder, and a test can empty it to act as a driver
// without a file.
std::string& DriverIniPath()
{
    static std::string path;
    return path;
}

std::function<void(HWND)> g_driver;

void Drive(HWND dialog, int, void*)
{
    if (g_driver)
        g_driver(dialog);
}

// Chooses the menu value on the button of the port.
void Choose(HWND dialog, int32_t port, UINT value)
{
    // The answer is queued before the click, because the click opens the menu and does not return
    // until a choice has been made. Menu values are the map's index plus one, so 1 chooses map 0
    // and 2 chooses map 1.
    StvPushPopupMenuAnswer(value);
    SendDlgItemMessageA(dialog, kPercussionInputMapFirstButton + port, BM_CLICK, 0, 0);
}

void Press(HWND dialog, int item)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
}

std::string ButtonText(HWND dialog, int32_t port)
{
    char text[128] = {};
    GetDlgItemTextA(dialog, kPercussionInputMapFirstButton + port, text, sizeof text);
    return text;
}

// Every test starts with two maps in the library, no map on any port, a fake driver whose INI file
// lies in a temporary folder, and a script slot that Drive calls once the dialog is open. The
// global state changed for this is put back in TearDown.
class PercussionInputMapsDialog : public TempFolderTest {
protected:
    PercussionInputMapsDialog() : TempFolderTest("perc_input_maps_dialog") {}
    void SetUp() override
    {
        TempFolderTest::SetUp();
        DriverIniPath() = WinPath("STVMIDI.INI");
        // Two settings decide where resources come from, the program's library handle and the MFC
        // resource handle. Both are kept and both are put back.
        keptLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        keptResources = AfxGetResourceHandle();
        AfxSetResourceHandle(ResourceLibraryHandle);
        // A full set of fake driver calls, of which only the one that names the INI file is
        // replaced.
        StvMidiProcTable procs = fake_midi_procs::MakeCompleteFakeMidiProcs();
        procs.StvGetMIDIIniFilePath = [](char* buffer, unsigned size) -> int32_t {
            std::strncpy(buffer, DriverIniPath().c_str(), size - 1);
            // strncpy writes no terminator when the path fills the buffer, so the last byte is set
            // by hand and a longer path is cut at size - 1 characters.
            buffer[size - 1] = 0;
            return int32_t(std::strlen(buffer));
        };
        ASSERT_TRUE(StvMidiBinding::Attach(fake_midi_procs::FakeMidiModule(), procs));
        const std::string types = "0\n12,12,Snare,0,38,0\n";
        ParsePercussionLibraryBytes(types.data(), types.size());
        // The menus are shared by the whole program, so those built by an earlier test are dropped
        // and the next use fills them from this library.
        DiscardSharedPercussionMenus();
        // After the reset the default map General MIDI stands at index 0, so the map added below
        // gets index 1.
        ResetPercussionMIDIMapLibrary(PercussionMIDIMapLibrary());
        PercussionMIDIMap other;
        other.name = u"Schlagwerk \u00DC";
        PercussionMIDIMapLibrary().push_back(other);
        for (int32_t port = 0; port < kPercussionInputPortCount; ++port)
            SetInputPortMapIndex(port, kNoPercussionInputMap);
        StvClearPopupMenuScript();
        StvClearModalDialogLog();
        StvSetModalDialogDriver(Drive, nullptr);
        g_driver = nullptr;
        // The ports' maps are saved relative to the user's map folder.
        std::memcpy(keptMapFolder, UserSubfolderPath, sizeof keptMapFolder);
        std::snprintf(UserSubfolderPath, sizeof UserSubfolderPath, "%s", WinPath("Maps").c_str());
    }
    void TearDown() override
    {
        g_driver = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        StvClearPopupMenuScript();
        for (int32_t port = 0; port < kPercussionInputPortCount; ++port)
            SetInputPortMapIndex(port, kNoPercussionInputMap);
        DiscardSharedPercussionMenus();
        ResetPercussionMIDIMapLibrary(PercussionMIDIMapLibrary());
        ClearPercussionLibraryLists();
        StvMidiBinding::Detach();
        // The folder path is a global buffer, so its full contents are copied back.
        std::memcpy(UserSubfolderPath, keptMapFolder, sizeof keptMapFolder);
        AfxSetResourceHandle(keptResources);
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
        TempFolderTest::TearDown();
    }
    std::string Key(const char* key)
    {
        char text[512] = {};
        // The fallback text tells a missing key, read as "unset", from a key that is present with
        // an empty value.
        GetPrivateProfileStringA("MMEDRVR", key, "unset", text, sizeof text, DriverIniPath().c_str());
        return text;
    }

private:
    HMODULE keptLibrary = nullptr;
    HINSTANCE keptResources = nullptr;
    char keptMapFolder[kFolderPathSize] = {};
};

}  // namespace percussion_input_maps_dialog_test

using percussion_input_maps_dialog_test::Choose;
using percussion_input_maps_dialog_test::g_driver;
using percussion_input_maps_dialog_test::PercussionInputMapsDialog;
using percussion_input_maps_dialog_test::Press;

TEST_F(PercussionInputMapsDialog, OKWritesTheDefaultMapOfPortThreeUnderItsTwoKeys)
{
    std::string shown = "unset";
    g_driver = [&](HWND dialog) {
        // Ports count from 0 in the program and from 1 in the INI keys, so port 2 is written under
        // InPMMPath3 and InPMMName3.
        Choose(dialog, 2, 1);
        shown = percussion_input_maps_dialog_test::ButtonText(dialog, 2);
        Press(dialog, IDOK);
    };
    ShowPercussionInputMapsDialog();
    ASSERT_EQ(StvModalDialogLogCount(), 1);
    StvModalDialogRecord record{};
    ASSERT_TRUE(StvGetModalDialogLog(0, &record));
    EXPECT_EQ(record.templateId, int(kPercussionInputMapsDialogId));
    EXPECT_EQ(record.result, IDOK);
    EXPECT_EQ(shown, "General MIDI");
    EXPECT_EQ(GetInputPortMapIndex(2), 0);
    // The default map is stored by its name alone; its path is written empty.
    EXPECT_EQ(Key("InPMMPath3"), "");
    EXPECT_EQ(Key("InPMMName3"), "General MIDI");
    // Ports without an input map are written with both values empty.
    EXPECT_EQ(Key("InPMMPath1"), "");
    EXPECT_EQ(Key("InPMMName1"), "");
    EXPECT_EQ(Key("InPMMName8"), "");
}

TEST_F(PercussionInputMapsDialog, ANonAsciiMapNameIsWrittenAsUtf8AndReadBackUnchanged)
{
    g_driver = [](HWND dialog) {
        Choose(dialog, 4, 2);
        Press(dialog, IDOK);
    };
    ShowPercussionInputMapsDialog();
    // The letter U+00DC becomes the two bytes C3 9C in UTF-8.
    EXPECT_EQ(Key("InPMMName5"), "Schlagwerk \xC3\x9C");
    // Cleared in memory first, so the index 1 can only come from the name and path read back from
    // the file.
    SetInputPortMapIndex(4, kNoPercussionInputMap);
    LoadPercussionInputMaps();
    EXPECT_EQ(GetInputPortMapIndex(4), 1);

    // The next run starts from the stored settings: the button shows the map.
    std::string shown;
    int32_t startedAt = 0;
    g_driver = [&](HWND dialog) {
        // Both are read while the dialog is open, which shows that the ports were loaded before
        // the user could act and not at the end.
        shown = percussion_input_maps_dialog_test::ButtonText(dialog, 4);
        startedAt = GetInputPortMapIndex(4);
        Press(dialog, IDCANCEL);
    };
    SetInputPortMapIndex(4, kNoPercussionInputMap);
    ShowPercussionInputMapsDialog();
    EXPECT_EQ(startedAt, 1);
    // The button's text is ANSI, where the same letter is the single byte DC, unlike the two bytes
    // in the file.
    EXPECT_EQ(shown, "Schlagwerk \xDC") << "read in the ANSI code page";
}

TEST_F(PercussionInputMapsDialog, CancelLeavesTheIniFileAsItWasAndThePortsAsLoaded)
{
    // Key number 2 belongs to port 1, which therefore loads as map 0. Port 6 has no keys here and
    // loads without a map.
    WriteFile("STVMIDI.INI", "[MMEDRVR]\r\nInPMMPath2=\r\nInPMMName2=General MIDI\r\nOther=kept\r\n");
    const std::string before = FileText("STVMIDI.INI");
    g_driver = [](HWND dialog) {
        // Both choices differ from what the file gives, so a choice kept after Cancel would show
        // in the ports or in the file.
        Choose(dialog, 1, 2);
        Choose(dialog, 6, 1);
        Press(dialog, IDCANCEL);
    };
    ShowPercussionInputMapsDialog();
    EXPECT_EQ(FileText("STVMIDI.INI"), before);
    EXPECT_EQ(GetInputPortMapIndex(1), 0);
    EXPECT_EQ(GetInputPortMapIndex(6), kNoPercussionInputMap);
}

TEST_F(PercussionInputMapsDialog, AMapOutsideTheLibraryShowsAnEmptyItalicTextAndComesBackOnOK)
{
    // The dialog object is run directly here. ShowPercussionInputMapsDialog loads the ports from
    // the INI file first and would replace the value set on this line.
    SetInputPortMapIndex(3, kNoPercussionMapAtAll);
    SCPercussionInputMapsDialog dialog;
    // The starting values are the opposite of those expected, so they fail if the script does not
    // run.
    bool italic = false;
    bool otherItalic = true;
    std::string shown = "unset";
    g_driver = [&](HWND window) {
        italic = dialog.Button(3).IsItalic();
        otherItalic = dialog.Button(0).IsItalic();
        shown = percussion_input_maps_dialog_test::ButtonText(window, 3);
        // The two constants for a missing map are kept apart: one gives an italic empty text and
        // the other does not, and OK must hand each back unchanged instead of merging them.
        EXPECT_EQ(dialog.Button(3).GetSelectedMap(), kNoPercussionMapAtAll);
        EXPECT_EQ(dialog.Button(0).GetSelectedMap(), kNoPercussionInputMap);
        Press(window, IDOK);
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(italic);
    EXPECT_FALSE(otherItalic);
    EXPECT_EQ(shown, "");
    EXPECT_EQ(GetInputPortMapIndex(3), kNoPercussionMapAtAll);
    EXPECT_EQ(GetInputPortMapIndex(0), kNoPercussionInputMap);
}

TEST_F(PercussionInputMapsDialog, WithoutADriverNothingIsReadOrWrittenButTheDialogStillWorks)
{
    // With an empty path the driver names no file, so saving reports false.
    percussion_input_maps_dialog_test::DriverIniPath().clear();
    EXPECT_FALSE(SavePercussionInputMaps());
    g_driver = [](HWND dialog) {
        Choose(dialog, 7, 1);
        Press(dialog, IDOK);
    };
    ShowPercussionInputMapsDialog();
    // OK still stores the choice in memory: value 1 becomes map 0 on port 7, even though nothing
    // can be written.
    EXPECT_EQ(GetInputPortMapIndex(7), 0);
    EXPECT_FALSE(std::filesystem::exists(PosixPath("STVMIDI.INI")));
}

TEST_F(PercussionInputMapsDialog, TheMenuListsTheLibraryMapsByIndexPlusOne)
{
    SCMenu* menu = FilledPercInputMapMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetItemCount(), 2);
    char text[64] = {};
    // The item is looked up by its command value and not its position, so 2 is the map at index 1.
    GetMenuStringA(menu->GetHandle(), 2, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "Schlagwerk \xDC");
    // The menu is shared, so a second fill that appended the maps again would make four items.
    EXPECT_EQ(FilledPercInputMapMenu()->GetItemCount(), 2) << "filled once";
}
